/*
 * Starts one level and then overwrites its live state row by row to find out when the scissors are
 * suggested. No move is played; the suggester is asked directly after each change.
 */
#include "PlayerSideFixture.h"

namespace puzzle::flow {
namespace {

class HelpItemSuggesterTest : public PlayerSideFixture {};

TEST_F(HelpItemSuggesterTest, SuggestsTheScissorsOnlyWhenOneCutCanFinishTheLevel) {
  // One red piece to go; a second (blue) goal that a case may leave open.
  ASSERT_TRUE(Make("?* ?* ?* ?* ?* ?*\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n", 10));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Blue});
  Start();
  ASSERT_TRUE(Playable());
  auto& targets = Flow().waves.CurrentWave->MainTargets;
  ASSERT_EQ(targets.size(), 2u);
  struct Case {
    const char* name;
    int remain;
    int scissors;
    bool button;
    int required;
    bool secondOpen;
    board::ResultType result;
    bool expect;
  };
  using R = board::ResultType;
  // Apart from the second, each later row differs from the first in one value, so a failing row
  // points to one condition. Moves are bounded from above: 1 and 3 left allow the suggestion, 4 do
  // not.
  const Case cases[] = {
      {"all hold", 3, 1, true, 1, false, R::Undecided, true},
      {"one move left", 1, 2, true, 1, false, R::Undecided, true},
      {"four moves left", 4, 1, true, 1, false, R::Undecided, false},
      {"no scissors", 3, 0, true, 1, false, R::Undecided, false},
      {"button off", 3, 1, false, 1, false, R::Undecided, false},
      {"two still needed", 3, 1, true, 2, false, R::Undecided, false},
      {"two targets open", 3, 1, true, 1, true, R::Undecided, false},
      {"cleared", 3, 1, true, 1, false, R::Clear, false},
  };
  // Every condition is written anew for each row, so nothing carries over from the row before.
  for (const auto& c : cases) {
    Flow().moves.SetRemainMove(c.remain);
    foundation::Inventory::Items().Set("Help_scissors", c.scissors);
    side->helpItems.IsWindowButtonInteractable = c.button;
    targets[0]->Required = c.required;
    targets[0]->IsAchieved = false;
    targets[1]->IsAchieved = !c.secondOpen;
    Flow().result.ResultType = c.result;
    EXPECT_EQ(side->suggester.IsSuggest(), c.expect) << c.name;
  }
  // The last row leaves the level marked as cleared; the fixture ends with an undecided one.
  Flow().result.ResultType = R::Undecided;
}

}  // namespace
}  // namespace puzzle::flow
