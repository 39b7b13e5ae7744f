#pragma once
// A headless board with its play side (matches, reaches, swaps, input, stalemate, suggestion) in place.
#include "BoardFixture.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/SlotCursorIndicator.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/board/SwapManager.h"

namespace puzzle::board {

// A 5x5 board of plain pieces that settles at once and then lies still (the resting tests).
inline const char* const kRestfulBoard =
    "G B Y G B\n"
    "B Y G B Y\n"
    "Y R B G B\n"
    "B R G B Y\n"
    "R Y R Y G\n";

class PlayFixture : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    play = BoardPlayScene::Add(scene);
    engine.StepFrames(1);  // Start runs (swap manager wires itself to the input)
  }
  Slot* At(int x, int y) { return Board().GetSlot({x, y}); }
  NullBoardSound& Sound() { return static_cast<NullBoardSound&>(Services::Sound()); }
  // Steps until the board has rested and no swap runs.
  bool Settle(int maxFrames = 1200) {
    return engine.StepUntil([this] { return Board().IsBoardStable() && !play.swap->IsSwapping(); }, maxFrames);
  }
  BoardPlayScene play;
};

}  // namespace puzzle::board
