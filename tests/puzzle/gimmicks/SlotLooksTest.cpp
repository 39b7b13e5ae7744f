// What a bomb shows on the slots: the highlight of its range while it is selected, and the shine a blast
// leaves on every slot it passes over.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/anim/Animator.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/SlotCursorIndicator.h"
#include "puzzle/board/SlotEffects.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::PieceType;
using board::Slot;

class SlotLooksTest : public GimmickFixture {
 protected:
  // Reads each slot's own range effect instead of asking the cursor, so a test can hold what is
  // shown against what the cursor reports. The set makes the order of SlotList irrelevant.
  std::set<std::pair<int, int>> LitSlots() {
    std::set<std::pair<int, int>> lit;
    for (Slot* s : Board().SlotList)
      if (s->ExplosionRangeEffect()->activeSelf()) lit.insert({s->Position.x, s->Position.y});
    return lit;
  }
};

// One cursor and one board serve all the cases, so a light that HideCursor left on would also
// upset the next case: LitSlots looks at the whole board.
TEST_F(SlotLooksTest, ASelectedBombLightsTheSlotsOfItsRangeOnTheBoardAndHidingSwitchesThemOff) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* cursor = scene.root->AddComponent<board::SlotCursorIndicator>();
  struct Case {
    const char* name;
    PieceType type;
    int x, y;
  };
  const Case cases[] = {{"middle bomb, centre", PieceType::MiddleBomb, 4, 4},
                        {"middle bomb, corner (offsets off the board light nothing)", PieceType::MiddleBomb, 0, 0},
                        {"horizontal bomb", PieceType::HorizontalBomb, 2, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* bomb = dynamic_cast<board::IBomb*>(Place(c.x, c.y, c.type));
    ASSERT_NE(bomb, nullptr);
    std::set<std::pair<int, int>> expected;
    // The expected range comes from the bomb's own offsets, clipped to 0..8 on both axes. An
    // offset of (-1, 0) would give (3, 4) for the bomb at (4, 4), but x = -1 for the one at (0,
    // 0), which is left out.
    for (auto o : bomb->TargetPositions()) {
      const int x = c.x + o.x, y = c.y + o.y;
      if (x >= 0 && x < 9 && y >= 0 && y < 9) expected.insert({x, y});
    }
    cursor->ShowCursor(Board().GetSlot({c.x, c.y}), true);
    EXPECT_EQ(LitSlots(), expected);
    // LitSlots would hide a slot listed twice, so the size is compared as well.
    EXPECT_EQ(cursor->RangeSlots().size(), expected.size());
    EXPECT_TRUE(cursor->IsShowing());
    cursor->HideCursor();
    EXPECT_TRUE(LitSlots().empty());
    EXPECT_FALSE(cursor->IsShowing());
  }
  // A plain piece shows only the cursor.
  cursor->ShowCursor(Board().GetSlot({5, 5}), true);
  EXPECT_TRUE(LitSlots().empty());
  EXPECT_FALSE(cursor->IsShowing());
  // The cursor keeps its slot while IsShowing is false: IsShowing tells of the range highlight,
  // not of the cursor itself.
  EXPECT_EQ(cursor->CursorSlot(), Board().GetSlot({5, 5}));
}

TEST_F(SlotLooksTest, ABlastShinesOnEverySlotItPassesOverAndNowhereElse) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  std::set<std::pair<int, int>> shone;
  // Declared after shone and so destroyed before it, since the handlers hold shone by reference.
  std::vector<engine::Subscription> subs;
  for (Slot* s : Board().SlotList) {
    auto* animator = s->GetSlotShine()->m_animator;
    ASSERT_NE(animator, nullptr);
    // The animator also enters other states, such as Idle, so the state's name is checked. The
    // slot pointer is captured by value because the loop variable ends with each pass.
    subs.push_back(animator->stateEntered().Subscribe([&shone, s](const engine::AnimatorStateEvent& e) {
      if (e.state.IsName(board::AnimationState::SlotShine)) shone.insert({s->Position.x, s->Position.y});
    }));
  }
  dynamic_cast<Bomb*>(Place(4, 4, PieceType::HorizontalBomb))->Detonate();
  ASSERT_TRUE(Settle());
  std::set<std::pair<int, int>> row;
  for (int x = 0; x < 9; ++x) row.insert({x, 4});
  EXPECT_EQ(shone, row);
  // Each shine has ended and rests again.
  for (Slot* s : Board().SlotList)
    EXPECT_TRUE(s->GetSlotShine()->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Only the picture reads a shine: an engine that draws no frame makes none, and the blast passes as ever.
TEST_F(SlotLooksTest, WhereNoFrameIsDrawnABlastMakesNoShine) {
  engine.framesDrawn = false;
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  dynamic_cast<Bomb*>(Place(4, 4, PieceType::HorizontalBomb))->Detonate();
  ASSERT_TRUE(Settle());
  for (Slot* s : Board().SlotList) {
    // Looked up by name before GetSlotShine is called, because that call can make a shine where
    // frames are drawn.
    EXPECT_EQ(s->transform()->Find("SlotShine"), nullptr) << s->Position.x << "," << s->Position.y;
    EXPECT_EQ(s->GetSlotShine(), nullptr);
  }
}

TEST_F(SlotLooksTest, ABlastMakesTheShinesOfTheSlotsItPassesOverOnly) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Finds the child by name and leaves GetSlotShine alone, which makes a missing shine on demand
  // and would add to the very set being counted.
  auto shining = [&] {
    std::set<std::pair<int, int>> made;
    for (Slot* s : Board().SlotList)
      if (s->transform()->Find("SlotShine")) made.insert({s->Position.x, s->Position.y});
    return made;
  };
  EXPECT_TRUE(shining().empty());
  dynamic_cast<Bomb*>(Place(2, 6, PieceType::VerticalBomb))->Detonate();
  ASSERT_TRUE(Settle());
  std::set<std::pair<int, int>> column;
  for (int y = 0; y < 9; ++y) column.insert({2, y});
  EXPECT_EQ(shining(), column);
  for (Slot* s : Board().SlotList) {
    // The other columns have no shine, and asking them for one would create it.
    if (s->Position.x != 2) continue;
    EXPECT_TRUE(s->GetSlotShine()->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  }
}

}  // namespace
}  // namespace puzzle::gimmicks
