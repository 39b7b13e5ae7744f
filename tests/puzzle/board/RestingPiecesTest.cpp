// Pieces lying still leave the frame loop and come back on any change of state, and the reach scan reads
// a colour snapshot of the board: neither may change what the board does.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"

namespace puzzle::board {
namespace {

TEST_F(PlayFixture, SettledPiecesRestUntilTheirStateChanges) {
  ASSERT_TRUE(Build(kRestfulBoard));
  engine.StepFrames(3);
  for (Piece* p : Board().Pieces) EXPECT_TRUE(p->IsResting()) << "a still piece costs the loop nothing";
  NormalPiece* falling = PieceAt(0, 0);
  falling->State().TryChangeState(PieceStateType::Falling);
  EXPECT_FALSE(falling->IsResting());
  // A destroyed piece leaves its slot and the column refills: all of it runs and rests again after.
  PieceAt(4, 4)->StartDestroy();
  ASSERT_TRUE(StepUntilStable());
  engine.StepFrames(3);
  for (Piece* p : Board().Pieces) {
    EXPECT_TRUE(p->IsResting());
    EXPECT_EQ(p->StateType(), PieceStateType::Stable);
    EXPECT_EQ(p->transform()->localPosition().magnitude(), 0.0f) << "every fall ran to its end";
  }
}

// Every slot's reach, found with and without the snapshot from the same random state, is the same.
TEST_F(PlayFixture, ReachScanWithSnapshotFindsTheSameReaches) {
  ASSERT_TRUE(Build(kRestfulBoard));
  engine.StepFrames(3);
  auto scan = [&](bool snapshot) {
    engine.random.InitState(11);
    std::string out;
    ColorSnapshotScope scope(snapshot ? play.matches : nullptr);
    for (Slot* s : Board().SlotList) {
      auto r = play.reach->DetectReach(s);
      out += std::to_string(s->Position.x) + "," + std::to_string(s->Position.y) + ":";
      if (!r) {
        out += "-\n";
        continue;
      }
      out += std::to_string(r->Priority) + " d" + std::to_string(static_cast<int>(r->SwapDirection)) + " b" +
             std::to_string(static_cast<int>(r->GenerateBombType));
      for (Slot* x : r->Slots) out += " " + std::to_string(x->Position.x) + "," + std::to_string(x->Position.y);
      out += "\n";
    }
    out += "next draw " + std::to_string(engine.random.NextUInt64());
    return out;
  };
  const std::string before = Text();
  const std::string live = scan(false);
  EXPECT_NE(live.find(" d"), std::string::npos) << "the board has reaches";
  EXPECT_EQ(scan(true), live);
  EXPECT_EQ(Text(), before) << "trial swaps leave the board as it was";
}

}  // namespace
}  // namespace puzzle::board
