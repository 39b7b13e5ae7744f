/*
 * Calls the floating button dialog from script and checks where its buttons stand, what it replies
 * and what it refuses. The fixture replaces the layout tables with small ones, from which the
 * expected positions can be worked out by hand. A Select call stays open until a button is pressed
 * or the script calls Close, and its number is used to fetch the reply. The buttons are gone a
 * frame after that reply, so tests run one before they look.
 */
#include "StoryDialogFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace storytest {
namespace {

using namespace engine;

class FloatingButtonDialogTest : public StoryDialogTest {
 protected:
  void SetUp() override {
    StoryDialogTest::SetUp();
    auto* d = dialogs.floatButton;
    // Row counts per number of buttons; spans per number of columns and of rows.
    d->layoutItemCount = {{{0}}, {{1, 0}}, {{2, 0}}, {{2, 1, 0}}, {{2, 2}}, {{1, 1, 1, 1, 1, 1}}};
    // The count itself is the index: two columns use entry 2, {-300, 300}. A single column or row
    // stands in the middle of entry 1, for example (-50 + 50) / 2 = 0.
    d->layoutXpositions = {{0, 0}, {-50, 50}, {-300, 300}, {-400, 400}};
    d->layoutYpositions = {{0, 0}, {-100, 100}, {-200, 200}, {-210, 210}, {-240, 240}, {-250, 250}};
  }
  // Anchored positions in the order of the buttons, which is also the order of the values given by
  // the script.
  std::vector<Vector2> Positions() {
    std::vector<Vector2> out;
    for (auto& h : dialogs.floatButton->Items())
      out.push_back(static_cast<RectTransform*>(h->transform())->anchoredPosition());
    return out;
  }
};

TEST_F(FloatingButtonDialogTest, ButtonsStandWhereTheRowCountsPutThem) {
  struct Case {
    std::string values;
    std::vector<Vector2> expected;
  };
  const Case cases[] = {
      // [2, 0]: one row at the centre of the 1-row span, at the ends of the 2-column span.
      {R"(["a","b"])", {{-300, 0}, {300, 0}}},
      // [2, 1, 0]: the top row at both ends, the bottom row in the middle, the rows at the 2-row span's edges.
      {R"(["a","b","c"])", {{-300, 200}, {300, 200}, {0, -200}}},
      // One button: at the centre of the rectangle.
      {R"(["a"])", {{0, 0}}},
  };
  for (const auto& c : cases) {
    const int n = Call("FloatButton", "Select", "{values:" + c.values + "}");
    scene.Seconds(0.3);
    EXPECT_EQ(Positions(), c.expected) << c.values;
    for (std::size_t i = 0; i < dialogs.floatButton->Items().size(); ++i)
      EXPECT_EQ(dialogs.floatButton->Items()[i]->name(), std::to_string(i));
    // Close ends the pending Select, so the reply is read under the number of the Select call; -1
    // says that no button was chosen.
    Call("FloatButton", "Close");
    ASSERT_TRUE(RunUntilReplied(n));
    EXPECT_EQ(Reply(n), R"({"select":-1})");
    // Lets the old buttons go before the next case opens its own.
    scene.Frames(1);
  }
  EXPECT_FALSE(Played("maru")) << "a cancel is silent";
  // Entry 5 of the row spans runs from 250 down to -250; five rows leave four gaps, 500 / 4 = 125
  // each.
  EXPECT_EQ(dialogs.floatButton->getLayoutPosition(5),
            (std::vector<Vector2>{{0, 250}, {0, 125}, {0, 0}, {0, -125}, {0, -250}}))
      << "five rows end the row counts without a closing 0";
}

TEST_F(FloatingButtonDialogTest, TappingAButtonAnswersItsIndexAndRemovesTheButtons) {
  // A value may be a plain text or an object with a text; both become a button.
  const int n = Call("FloatButton", "Select", R"({values:["left",{text:"right"}]})");
  scene.Seconds(0.3);
  // Copies the list of handles, so they can still be tested after the dialog has emptied its own
  // list.
  auto items = dialogs.floatButton->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->GetComponentInChildren<Text>()->text(), "right");
  scene.PressBack();
  // "-" is what Reply gives while the call has no answer yet.
  EXPECT_EQ(Reply(n), "-") << "the back key does not end the wait";
  items[1]->GetComponent<Button>()->Press();
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"select":1})");
  EXPECT_TRUE(Played("maru"));
  scene.Frames(1);
  EXPECT_TRUE(dialogs.floatButton->Items().empty());
  EXPECT_FALSE(items[0]) << "destroyed after the out-transition";
}

TEST_F(FloatingButtonDialogTest, RefusedCallsShowNothing) {
  struct Case {
    std::string args;
    std::string error;
  };
  // Seven buttons have no entry in the table, which ends at five, and entry 4, {2, 2}, lacks its
  // closing 0. In the last case the first value is good and the second fails, and still no button
  // may remain.
  const Case cases[] = {
      {"{}", R"({"err":"values is empty."})"},
      {R"({values:["1","2","3","4","5","6","7"]})", R"({"err":"FloatButton: no layout for 7 buttons"})"},
      {R"({values:["1","2","3","4"]})", R"({"err":"FloatButton: the row counts end without a closing 0"})"},
      {R"({values:["ok",{text:null}]})", R"({"err":"JsonNode holds no value."})"},
  };
  for (const auto& c : cases) {
    const int n = Call("FloatButton", "Select", c.args);
    // Read without running a frame: a refusal is answered during the call itself.
    EXPECT_EQ(Reply(n), c.error) << c.args;
    scene.Frames(1);
    EXPECT_TRUE(dialogs.floatButton->Items().empty()) << c.args;
    EXPECT_FALSE(dialogs.floatButton->gameObject()->activeSelf());
    // A refused call must not leave the dialog waiting, or it would still seem busy to the next
    // one.
    EXPECT_FALSE(dialogs.floatButton->IsWaiting());
  }
}

TEST_F(FloatingButtonDialogTest, MoreButtonsThanPlacesStandAtTheOrigin) {
  // Leaves one place for two buttons. That place is the centre of both spans, so the first button
  // stands at the origin by calculation and the second because it has no place.
  dialogs.floatButton->layoutItemCount[2] = {{1, 0}};
  const int n = Call("FloatButton", "Select", R"({values:["a","b"]})");
  scene.Seconds(0.3);
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{0, 0}, {0, 0}}));
  // Ends the open call, so the test does not finish with a Select still waiting.
  Call("FloatButton", "Close");
  ASSERT_TRUE(RunUntilReplied(n));
}

}  // namespace
}  // namespace storytest
