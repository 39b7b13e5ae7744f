#pragma once
// A headless level scene for tests: its own engine with a seeded random source and a manual clock, the
// board with its play side and the level flow with the recording default script.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/LevelSession.h"

namespace puzzle::flow {

// A bomb of any kind for the flow's tests: detonating takes it off the board.
class TestBomb : public board::Piece, public board::IBomb, public board::ISwappable {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectPoolManager::ConvertPieceType(type); }
  board::PieceType GetPieceType() const override { return type; }
  int GetComboID() const override { return combo; }
  void SetComboID(int id) override { combo = id; }
  void Detonate() override {
    ++detonations;
    auto* b = board::BoardManager::Instance();
    for (auto* s : b->SlotList)
      if (s->GetPiece() == this) s->ReleasePiece();
    b->RemoveBoardElement(this, false);
  }
  int BombPriority() const override { return 1; }
  const std::vector<engine::Vector2Int>& TargetPositions() const override { return range; }
  board::PieceType type = board::PieceType::HorizontalBomb;
  int combo = 0;
  int detonations = 0;
  std::vector<engine::Vector2Int> range{{1, 0}, {-1, 0}};
};

class FlowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    E().random.InitState(4321);
    session = std::make_unique<LevelSession>();
  }
  void TearDown() override { session.reset(); }

  // Gives the board a pool of test bombs of the kind.
  void AddBombPool(board::PieceType type) {
    const std::string name = "Test.Bomb." + std::to_string(static_cast<int>(type));
    E().RegisterTemplate(name, [type, name](engine::Transform* parent) {
      auto* go = engine::GameObject::Create(name, parent);
      go->AddComponent<TestBomb>()->type = type;
      return go;
    });
    session->scene.pools->CreatePoolNow({board::ObjectPoolManager::ConvertPieceType(type), name});
  }
  int Lock() { return board::PlayerControl::Instance()->LockCount(); }
  board::NormalPiece* PieceAt(int x, int y) {
    auto* s = Board().GetSlot({x, y});
    return s ? dynamic_cast<board::NormalPiece*>(s->GetPiece()) : nullptr;
  }
  int CountPieces(board::PieceType type) {
    int n = 0;
    for (auto* s : Board().SlotList) n += s->GetPiece() && s->GetPiece()->GetPieceType() == type ? 1 : 0;
    return n;
  }
  engine::Engine& E() { return engine; }
  LevelFlow& Flow() { return *session->flow; }
  board::BoardManager& Board() { return *session->scene.board; }
  const std::vector<std::string>& Sent() { return session->script->sent; }
  int CountSent(const std::string& line) {
    return static_cast<int>(std::count(Sent().begin(), Sent().end(), line));
  }
  // A level from board text with moves and goals added.
  bool Make(const std::string& text, int moves) {
    auto parsed = board::ParseBoardText(text);
    if (!parsed) return false;
    level = *parsed;
    level.m_moves = moves;
    return true;
  }
  void Start() { session->Start(level); }
  bool StepUntil(const std::function<bool()>& pred, int frames = 3000) {
    return E().StepUntil(pred, frames, 1.0 / 30.0);
  }
  bool Playable() {
    return StepUntil([this] { return !Flow().startScreen.IsShown && Board().IsBoardStable() && !Flow().waves.IsCameraMoving(); });
  }

  engine::Engine engine;
  std::unique_ptr<LevelSession> session;
  board::LevelData level;
};

// A level whose bonus time makes horizontal bombs, with one red piece to destroy.
class BonusFixture : public FlowFixture {
 protected:
  void BeginBonus(const std::string& text, int moves) {
    ASSERT_TRUE(Make(text, moves));
    Flow().ctx.settings.bonusBombs = {{board::PieceType::HorizontalBomb, 1}};
    AddBombPool(board::PieceType::HorizontalBomb);
    level.m_goalDatas.push_back({0, board::TargetType::DestroyColoredPiece, 1, board::ColorLabel::Red});
    Start();
    ASSERT_TRUE(Playable());
  }
};

// Swapping (1,0) with (1,1) makes R R R R on the bottom row and G G G above it.
inline const char* const kTwoLines =
    "?* ?* ?* ?*\n"
    "Y B Y B\n"
    "G R G R\n"
    "R G R R\n";

}  // namespace puzzle::flow
