// The skip view of the board: the match search reads only skip views from a skip base, and each lookup
// returns the view of the kind it was given.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/SkipSlot.h"

namespace puzzle::board {
namespace {

class SkipSlotTest : public PlayFixture {};

TEST_F(SkipSlotTest, SameTypeLookupFollowsTheKind) {
  ASSERT_TRUE(Build("R G B\nG B R\n"));
  Slot* s = At(1, 0);
  EXPECT_EQ(Board().GetSameTypeSlot(s, {2, 0}), At(2, 0));
  EXPECT_EQ(Board().GetSameTypeSlot(&s->Prediction(), {2, 0}), &At(2, 0)->Prediction());
  EXPECT_EQ(Board().GetSameTypeSlot(&s->Skip(), {2, 0}), &At(2, 0)->Skip());
  EXPECT_EQ(Board().GetSkipSlot({5, 5}), nullptr);
  EXPECT_EQ(Board().GetSameTypeSlot(nullptr, {2, 0}), nullptr);
}

// The board has no line; the skip views are given one (the real pieces moved in the shadow only).
TEST_F(SkipSlotTest, MatchSearchRunsOnTheShadow) {
  ASSERT_TRUE(Build("R G B\nG R R\n"));
  for (Slot* s : Board().SlotList) s->Skip().Initialize();
  EXPECT_EQ(play.matches->SearchMatch(&At(0, 0)->Skip(), false, nullptr), nullptr);
  At(0, 0)->Skip().m_piece = At(1, 0)->GetPiece();  // R into (0,0) in the shadow: R R R on the bottom row
  auto m = play.matches->SearchMatch(&At(0, 0)->Skip(), false, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->SlotPositions.size(), 3u);
  EXPECT_EQ(play.matches->SearchMatch(At(0, 0), false, nullptr), nullptr) << "the board itself is unchanged";
  // An empty shadow slot holds nothing to match.
  At(0, 0)->Skip().m_piece = nullptr;
  EXPECT_FALSE(At(0, 0)->Skip().IsMatchable());
  EXPECT_TRUE(At(0, 0)->Skip().IsFallable());
}

}  // namespace
}  // namespace puzzle::board
