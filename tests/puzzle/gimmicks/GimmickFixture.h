#pragma once
// A headless board with the bombs installed: the board fixture's engine, manual clock and seeded random
// source, a play service that only answers which cells are in a pending match (so no cascade runs behind a
// test's back), and helpers to put bombs and covering layers on cells.
#include <string>
#include <vector>

#include "puzzle/board/Layers.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/Bomb.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/DetonateCounter.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "tests/puzzle/board/BoardFixture.h"

namespace puzzle::gimmicks {

class PendingMatchPlay : public board::IBoardPlay {
 public:
  bool IsInMatch(engine::Vector2Int p) const override {
    for (auto q : inMatch)
      if (q == p) return true;
    return false;
  }
  std::vector<engine::Vector2Int> inMatch;
};

// Stand-ins for covering layers: a box stops matching and hides its piece, tape does not; both take hits.
class TestFrontLayer : public board::FrontLayer, public board::IDamageable, public board::IReactiveToExplosion {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::TapeFrontLayer; }
  bool IsDamageable() const override { return true; }
  void Damage() override { ++hits; }
  void ReactToExplosion() override { ++hits; }
  board::UnitSubject& OnDamageObserver() override { return m_damage; }
  board::UnitSubject& OnDamagingEndObserver() override { return m_damageEnd; }
  int hits = 0;

 private:
  board::UnitSubject m_damage, m_damageEnd;
};
class TestBoxLayer : public TestFrontLayer, public board::IDisableMatch {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::BoxFrontLayer; }
};
class TestBackLayer : public board::BackLayer, public board::IDamageable, public board::IReactiveToExplosion {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::WeedBackLayer; }
  bool IsDamageable() const override { return true; }
  void Damage() override { ++hits; }
  void ReactToExplosion() override { ++hits; }
  board::UnitSubject& OnDamageObserver() override { return m_damage; }
  board::UnitSubject& OnDamagingEndObserver() override { return m_damageEnd; }
  int hits = 0;

 private:
  board::UnitSubject m_damage, m_damageEnd;
};

class GimmickFixture : public board::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    auto fake = std::make_shared<PendingMatchPlay>();
    play = fake.get();
    engine.SetService<board::IBoardPlay>(fake);
    gimmicks = &InstallGimmicks(scene);
  }

  // A w x h board without a match and without refill: colour (x + 2y) mod 4 of R G B Y.
  static std::string PlainBoard(int w, int h) {
    const char* colors = "RGBY";
    std::string text;
    for (int row = 0; row < h; ++row) {
      const int y = h - 1 - row;
      for (int x = 0; x < w; ++x) {
        if (x) text += ' ';
        text += colors[(x + 2 * y) % 4];
      }
      text += '\n';
    }
    return text;
  }

  board::Piece* PieceOn(int x, int y) {
    board::Slot* s = Board().GetSlot({x, y});
    return s ? s->GetPiece() : nullptr;
  }
  // Replaces the piece of a cell by a fresh one of `type`.
  board::Piece* Place(int x, int y, board::PieceType type) {
    board::Slot* slot = Board().GetSlot({x, y});
    if (!slot) return nullptr;
    if (board::Piece* old = slot->GetPiece()) {
      slot->ReleasePiece();
      Board().RemoveBoardElement(old, false);
    }
    board::PieceInfo info;
    info.pieceType = type;
    Board().GenerateAndSetPiece(slot, info, false);
    return slot->GetPiece();
  }
  template <typename L>
  L* Cover(int x, int y) {
    auto* go = engine::GameObject::Create("layer");
    auto* layer = go->AddComponent<L>();
    PieceOn(x, y)->SetFrontLayer(layer);
    return layer;
  }
  TestBackLayer* Under(int x, int y) {
    auto* go = engine::GameObject::Create("back");
    auto* layer = go->AddComponent<TestBackLayer>();
    Board().GetSlot({x, y})->SetBackLayer(layer);
    return layer;
  }
  int CountPieces() {
    int n = 0;
    for (board::Slot* s : Board().SlotList) n += s->GetPiece() ? 1 : 0;
    return n;
  }
  bool Settle(int maxFrames = 900) {
    stableCount = 0;
    return StepUntilStable(maxFrames);
  }

  PendingMatchPlay* play = nullptr;
  BoardGimmicks* gimmicks = nullptr;
};

}  // namespace puzzle::gimmicks
