#pragma once
// A headless board for tests: its own engine with a seeded random source and a manual clock, the board's
// scene objects, and helpers to build a level from text and step until the board rests.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    engine::Log::ResetCounts();
    engine.random.InitState(1234);
    scene = BoardScene::Create();
    stableSub = scene.board->OnBoardStableObservable().Subscribe([this](const engine::Unit&) { ++stableCount; });
  }

  BoardManager& Board() { return *scene.board; }
  NormalPiece* PieceAt(int x, int y) {
    Slot* s = Board().GetSlot({x, y});
    return s ? dynamic_cast<NormalPiece*>(s->GetPiece()) : nullptr;
  }
  bool Build(const std::string& text) {
    auto parsed = ParseBoardText(text);
    if (!parsed) return false;
    level = *parsed;
    return scene.StartLevel(level);
  }
  void Destroy(int x, int y) {
    if (auto* p = PieceAt(x, y)) p->StartDestroy();
  }
  // Steps 60 Hz frames until the board has rested after something moved; false after `maxFrames`.
  bool StepUntilStable(int maxFrames = 600) {
    return engine.StepUntil([this] { return stableCount > 0 && Board().IsBoardStable(); }, maxFrames);
  }
  std::string Text() { return BoardToText(Board()); }

  engine::Engine engine;
  BoardScene scene;
  LevelData level;
  int stableCount = 0;
  engine::Subscription stableSub;
};

}  // namespace puzzle::board
