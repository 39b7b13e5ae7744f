// The colour sweep: which pieces it takes, the two-bomb sweep, the dimming filter and its owner's life.
#include <gtest/gtest.h>

#include <set>

#include "puzzle/board/NormalPiece.h"
#include "puzzle/gimmicks/ColorSweepBomb.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::ColorLabel;
using board::PieceType;

// Helpers over the board's slots. Pieces are compared by pointer, so a test can follow one
// particular piece through a sweep, whatever its colour or cell.
class ColorSweepTest : public GimmickFixture {
 protected:
  ColorSweepBomb* SweepBomb(int x, int y) { return dynamic_cast<ColorSweepBomb*>(Place(x, y, PieceType::ColorSweepBomb)); }
  std::vector<board::Piece*> PiecesOfColor(ColorLabel c) {
    std::vector<board::Piece*> out;
    for (board::Slot* s : Board().SlotList)
      if (auto* n = dynamic_cast<board::NormalPiece*>(s->GetPiece()); n && n->GetColor() == c) out.push_back(n);
    return out;
  }
  bool OnBoard(board::Piece* p) {
    for (board::Slot* s : Board().SlotList)
      if (s->GetPiece() == p) return true;
    return false;
  }
  // The cast to a reference throws if the installed filter is not the counting one. Each running
  // sweep adds one to the count, and the count is back at zero when the last one has ended.
  int FilterCount() { return dynamic_cast<CountingBlackFilter&>(GimmickServices::BlackFilter()).Count; }
};

// Three pieces of the swept colour survive, each for its own reason: the box keeps its piece from
// being targeted at all, the tape takes the hit for its piece, and the third is part of a match.
TEST_F(ColorSweepTest, OneColourSweepSparesBoxedAndMatchedPiecesAndHitsTape) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* bomb = SweepBomb(4, 4);
  board::Slot* partner = Board().GetSlot({5, 4});
  const ColorLabel c = dynamic_cast<board::NormalPiece*>(partner->GetPiece())->GetColor();
  auto pieces = PiecesOfColor(c);
  // Three of these pieces are spared, so at least four are needed for the sweep to destroy
  // something.
  ASSERT_GE(pieces.size(), 4u);
  board::Piece* boxed = PieceOn(1, 0);
  board::Piece* taped = PieceOn(1, 2);
  board::Piece* matched = PieceOn(3, 5);
  ASSERT_EQ(dynamic_cast<board::NormalPiece*>(boxed)->GetColor(), c);
  ASSERT_EQ(dynamic_cast<board::NormalPiece*>(taped)->GetColor(), c);
  ASSERT_EQ(dynamic_cast<board::NormalPiece*>(matched)->GetColor(), c);
  auto* box = Cover<TestBoxLayer>(1, 0);
  auto* tape = Cover<TestFrontLayer>(1, 2);
  // Reports (3,5) as a matched cell, which is enough for the sweep to pass over its piece.
  play->inMatch = {{3, 5}};
  // The target is set by hand here so that the collecting step can be checked alone, before a
  // sweep starts.
  bomb->TargetPieceType = PieceType::NormalPiece;
  bomb->TargetColor = c;
  auto collected = bomb->CollectOneColorTargets();
  EXPECT_EQ(std::count(collected.begin(), collected.end(), Board().GetSlot({1, 0})), 0);
  EXPECT_EQ(std::count(collected.begin(), collected.end(), Board().GetSlot({1, 2})), 1);

  // Clears the hand-set target, so the colour checked after arming can only come from the
  // partner's piece.
  bomb->TargetPieceType = PieceType::None;
  bomb->TargetColor = ColorLabel::None;
  ASSERT_TRUE(gimmicks->ArmColorSweep(bomb, partner));
  EXPECT_EQ(bomb->TargetColor, c);
  ASSERT_TRUE(Settle());
  for (board::Piece* p : pieces) {
    const bool kept = p == boxed || p == taped || p == matched;
    EXPECT_EQ(OnBoard(p), kept);
  }
  // No hit on the box, unlike in the two-bomb sweep, where a boxed piece's box is hit once.
  EXPECT_EQ(box->hits, 0);
  EXPECT_EQ(tape->hits, 1);
  EXPECT_FALSE(bomb->gameObject()->activeSelf());
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("ColorSweepBomb"), 1);
  EXPECT_EQ(FilterCount(), 0);
}

TEST_F(ColorSweepTest, UnarmedBombDoesNothing) {
  ASSERT_TRUE(Build(PlainBoard(5, 5)));
  auto* bomb = SweepBomb(2, 2);
  dynamic_cast<Bomb*>(Place(3, 2, PieceType::HorizontalBomb));
  // A line bomb is no valid partner, so arming is refused and the sweep bomb gets no target.
  // StartDestroy must then leave it stable and not sweeping.
  EXPECT_FALSE(gimmicks->ArmColorSweep(bomb, Board().GetSlot({3, 2})));
  bomb->StartDestroy();
  EXPECT_FALSE(bomb->IsSweeping());
  EXPECT_EQ(bomb->StateType(), board::PieceStateType::Stable);
}

// Two sweep bombs take the whole board whatever the colours. The box is hit but still shields its
// piece, which is the one piece left of the 6x6 board, and the weed is reached although its slot
// is empty.
TEST_F(ColorSweepTest, TwoBombSweepHitsEverythingAndEndsBothBombs) {
  ASSERT_TRUE(Build(PlainBoard(6, 6)));
  auto* first = SweepBomb(2, 2);
  auto* second = SweepBomb(3, 2);
  board::Piece* boxed = PieceOn(0, 0);
  auto* box = Cover<TestBoxLayer>(0, 0);
  // An empty slot with a weed under it.
  board::Slot* hole = Board().GetSlot({5, 5});
  board::Piece* gone = hole->GetPiece();
  hole->ReleasePiece();
  Board().RemoveBoardElement(gone, false);
  auto* weed = Under(5, 5);
  ASSERT_TRUE(gimmicks->ArmColorSweep(first, Board().GetSlot({3, 2})));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountPieces(), 1);
  EXPECT_TRUE(OnBoard(boxed));
  EXPECT_EQ(box->hits, 1);
  EXPECT_GE(weed->hits, 1);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->activeSelf());
  // The pair counts as one RainbowMix, and neither bomb adds to the ColorSweepBomb count.
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("RainbowMix"), 1);
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("ColorSweepBomb"), 0);
  EXPECT_EQ(FilterCount(), 0);
}

// The second sweep starts while the first still runs, so the filter needs a count. A plain on/off
// flag would be cleared by whichever sweep ended first.
TEST_F(ColorSweepTest, OverlappingSweepsKeepTheFilterUntilTheLastEnds) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* a = SweepBomb(1, 1);
  auto* b = SweepBomb(6, 6);
  ASSERT_TRUE(gimmicks->ArmColorSweep(a, Board().GetSlot({2, 1})));
  engine.StepFrames(3);
  ASSERT_TRUE(gimmicks->ArmColorSweep(b, Board().GetSlot({7, 6})));
  engine.StepFrames(2);
  EXPECT_EQ(FilterCount(), 2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(FilterCount(), 0);
}

TEST_F(ColorSweepTest, ClearingTheBoardStopsARunningSweep) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* bomb = SweepBomb(4, 4);
  ASSERT_TRUE(gimmicks->ArmColorSweep(bomb, Board().GetSlot({5, 4})));
  engine.StepFrames(5);
  EXPECT_EQ(FilterCount(), 1);
  // A retry: the level is set up again while the comets fly.
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Gives anything left over from the old sweep time to act on the new board. All 9 x 9 = 81
  // pieces must still be there. The bomb pointer belongs to the old board and is not used after
  // the rebuild.
  engine.StepFrames(120);
  EXPECT_EQ(FilterCount(), 0);
  EXPECT_EQ(CountPieces(), 81);
  EXPECT_TRUE(Board().IsBoardStable());
}

// A sweep locks pieces, not cells. The newcomer has the same colour and stands in the same slot,
// so neither colour nor position can tell it from the locked piece.
TEST_F(ColorSweepTest, APieceThatTookALockedSlotIsLeftAlone) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* bomb = SweepBomb(4, 4);
  board::Slot* partner = Board().GetSlot({5, 4});
  const ColorLabel c = dynamic_cast<board::NormalPiece*>(partner->GetPiece())->GetColor();
  ASSERT_TRUE(gimmicks->ArmColorSweep(bomb, partner));
  engine.StepFrames(2);
  // A locked target leaves its slot and a fresh piece of the same colour takes its place.
  board::Slot* slot = Board().GetSlot({1, 0});
  ASSERT_EQ(dynamic_cast<board::NormalPiece*>(slot->GetPiece())->GetColor(), c);
  // Two frames after arming the piece is already locked; without this check the swap below could
  // happen before the lock and prove nothing.
  ASSERT_EQ(slot->GetPiece()->StateType(), board::PieceStateType::ColorSweepTarget);
  // Kept before the release, since the slot no longer gives this piece afterwards.
  board::Piece* locked = slot->GetPiece();
  slot->ReleasePiece();
  Board().RemoveBoardElement(locked, false);
  board::PieceInfo info;
  info.pieceType = PieceType::NormalPiece;
  info.pieceColor = c;
  Board().GenerateAndSetPiece(slot, info, false);
  board::Piece* newcomer = slot->GetPiece();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(OnBoard(newcomer));
}

TEST_F(ColorSweepTest, ReplaceTargetsAreNormalPiecesBesideASweepTarget) {
  ASSERT_TRUE(Build(PlainBoard(3, 1)));
  Cover<TestFrontLayer>(0, 0);
  SweepBomb(2, 0);
  // (0,0) is covered, (2,0) is a bomb; (1,0) has no uncovered sweep target beside it.
  EXPECT_TRUE(ColorSweepBomb::SearchReplaceTarget(Board().SlotList, 3).empty());
  ASSERT_TRUE(Build(PlainBoard(4, 4)));
  // The second argument is an upper limit. On a plain 4x4 board every piece qualifies, so asking
  // for 3 gives 3, while asking for 99 gives the 16 there are.
  EXPECT_EQ(ColorSweepBomb::SearchReplaceTarget(Board().SlotList, 3).size(), 3u);
  EXPECT_EQ(ColorSweepBomb::SearchReplaceTarget(Board().SlotList, 99).size(), 16u);
}

}  // namespace
}  // namespace puzzle::gimmicks
