// The developer panel: values clamped and reported, groups reused and collapsed, empty containers going one
// level a frame, and its readiness callbacks.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/DateTimePicker.h"
#include "ui/operator/UIOperator.h"

namespace {

using namespace engine;
using ui::UIOperator;

// Builds the panel from its template under the scene's canvas for every test. Both pointers are
// raw and refer to that first panel, so a test that destroys it must not use them afterwards.
class UIOperatorTest : public ::testing::Test, public uitest::DialogScene {
 protected:
  void SetUp() override {
    // Registration comes first because Instantiate asks for the template by its name.
    ui::RegisterOperatorTemplate();
    engine.Instantiate("UI/UIOperator", canvas->transform());
    op = UIOperator::Instance();
    // A fatal assertion leaves SetUp here, so m_content is not read through a null panel, and
    // gtest then skips the test body.
    ASSERT_NE(op, nullptr);
    content = op->m_content.Get();
  }
  UIOperator* op = nullptr;
  Transform* content = nullptr;
};

// The starting value 15 lies above the maximum, so 10 is reported. No frame runs before the first
// check, which means the callback is called inside AddSlider.
TEST_F(UIOperatorTest, ASliderIsClampedAndReportsItsFirstValue) {
  std::vector<float> reported;
  auto reg = UIOperator::AddSlider("speed", 15, 0, 10, false, [&](float v) { reported.push_back(v); });
  ASSERT_EQ(reported, std::vector<float>{10});
  // The newest row is the last child of the content, and the control is the last child of its row.
  auto* row = content->children().back();
  auto* entry = row->children().back()->gameObject()->GetComponent<ui::UIOperatorEntry>();
  EXPECT_EQ(entry->Title(), "speed[10]");
  auto* slider = entry->gameObject()->GetComponent<Slider>();
  // Setting the slider is not checked at once: one frame runs first, after which both the report
  // and the number in the title have followed.
  slider->SetValue(0.5f);
  Frames(1);
  EXPECT_EQ(reported.back(), 0.5f);
  EXPECT_EQ(entry->Title(), "speed[0.5]");
  Frames(2);
  EXPECT_EQ(reported.size(), 2u);  // no change, no report
}

TEST_F(UIOperatorTest, ADateTimePickerReportsNoneUntilItsSubmitThenTheSpinnersTime) {
  std::vector<std::optional<foundation::DateTime>> reported;
  auto reg = UIOperator::AddDateTime([&](const std::optional<foundation::DateTime>& v) { reported.push_back(v); });
  // The single early report is an empty optional, so a caller can tell "nothing submitted" from a
  // real time.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0].has_value());
  auto* picker = engine.FindObjectOfType<foundation::DateTimePicker>();
  ASSERT_NE(picker, nullptr);
  Frames(2);
  using Kind = foundation::DateTimePicker::ItemKind;
  // The two spinner changes and the press together add one report, taking the count from 1 to 2.
  picker->Entry(Kind::Year)->SetValue(2030);
  picker->Entry(Kind::Month)->SetValue(2);
  picker->m_submitButton->Press();
  Frames(2);
  ASSERT_EQ(reported.size(), 2u);
  ASSERT_TRUE(reported[1].has_value());
  // ToCivil fills all six numbers, but only the two set through the spinners are compared; the
  // others depend on what the picker held before.
  int y, mo, d, h, mi, sec;
  reported[1]->ToCivil(y, mo, d, h, mi, sec);
  EXPECT_EQ(y, 2030);
  EXPECT_EQ(mo, 2);
  reg.Dispose();
  Frames(1);
  EXPECT_EQ(engine.FindObjectOfType<foundation::DateTimePicker>(), nullptr) << "the registration takes it away";
}

// With three options the valid indexes are 0 to 2, so -3 becomes 0, 7 becomes 2 and 1 stays. With
// no options there is no last index to clamp to, and 4 is reported as 0.
TEST_F(UIOperatorTest, DropdownsClampTheirIndexAndEmptyOnesReportZero) {
  struct Case {
    int value;
    std::vector<std::string> options;
    int reported;
  };
  for (const auto& c : {Case{-3, {"a", "b", "c"}, 0}, Case{7, {"a", "b", "c"}, 2}, Case{1, {"a", "b", "c"}, 1},
                        Case{4, {}, 0}}) {
    // -99 is outside every expected result, so a callback that did not run during AddDropdown
    // fails the check.
    int got = -99;
    auto reg = UIOperator::AddDropdown("list", c.value, c.options, [&](int v) { got = v; });
    EXPECT_EQ(got, c.reported) << c.value;
  }
}

TEST_F(UIOperatorTest, AGroupOpenedTwiceIsOneGroupAndItsTitleCollapsesIt) {
  // Declared outside both scopes, so the registrations outlast the group objects and the rows are
  // still there to be counted.
  std::vector<Subscription> regs;
  {
    UIOperator::VerticalGroup g("System");
    regs.push_back(UIOperator::AddToggle("a", true, nullptr));
  }
  {
    UIOperator::VerticalGroup g("System");
    regs.push_back(UIOperator::AddButton("b", nullptr));
    EXPECT_EQ(g.Current->Title(), "System");
  }
  // The second opening found the first group by its title; a second container would make this 2.
  ASSERT_EQ(content->childCount(), 1);
  Transform* group = content->GetChild(0);
  EXPECT_EQ(UIOperator::GetEntryCount(group), 2);  // two rows
  // The group's own object carries the title button. Collapsing only deactivates the rows, so a
  // second press brings the same two back.
  group->gameObject()->GetComponent<Button>()->Press();
  EXPECT_EQ(UIOperator::GetActiveEntryCount(group), 0);
  group->gameObject()->GetComponent<Button>()->Press();
  EXPECT_EQ(UIOperator::GetActiveEntryCount(group), 2);
}

TEST_F(UIOperatorTest, EmptyRowsAndGroupsGoOneLevelAFrame) {
  Subscription only, first, second;
  {
    UIOperator::VerticalGroup g("Debug");
    only = UIOperator::AddToggle("only", false, nullptr);
  }
  {
    UIOperator::HorizontalGroup row("pair");
    first = UIOperator::AddToggle("one", false, nullptr);
    second = UIOperator::AddToggle("two", false, nullptr);
  }
  // The content holds the group at 0 and the pair's row at 1. The group's last child is the row
  // made for its only toggle.
  Transform* group = content->GetChild(0);
  Transform* row = group->GetChild(group->childCount() - 1);
  second.Dispose();
  Frames(2);
  EXPECT_EQ(UIOperator::GetEntryCount(content->GetChild(1)), 1);  // a row with one control left stays
  // The chain starts here: the control goes, which empties the row, which in turn empties the
  // group, each container being removed by a later test.
  only.Dispose();
  EXPECT_EQ(UIOperator::GetEntryCount(row), 0);  // the control goes at once
  // The pointer to the row is not read after this frame, since the group has dropped it.
  Frames(1);
  EXPECT_EQ(UIOperator::GetEntryCount(group), 0);  // its row at the next test
  EXPECT_EQ(content->childCount(), 2);
  Frames(1);
  Frames(1);
  EXPECT_EQ(UIOperator::GetEntryCount(content), 1);  // the group at the test after; the pair's row remains
  // The pair's row was at index 1 and moves up to 0 once the group is gone.
  EXPECT_EQ(content->GetChild(0)->gameObject()->name(), "pair");
}

TEST_F(UIOperatorTest, ReadinessCallbacksRunAtOnceOrAreWithdrawnWithTheirOwner) {
  int calls = 0;
  UIOperator::OnCompleted([&] { ++calls; });
  EXPECT_EQ(calls, 1);  // ready: called before the add returns
  // From here op and content are stale. With no panel present, callbacks added below have to wait
  // for the next one.
  Destroy(op->gameObject());
  Frames(1);
  EXPECT_FALSE(UIOperator::Initialized());
  // Any component can own a callback; an entry is used only because the type is at hand.
  auto* owner = GameObject::Create("Owner")->AddComponent<ui::UIOperatorEntry>();
  int owned = 0, free = 0;
  UIOperator::OnCompleted([&] { ++owned; }, owner);
  UIOperator::OnCompleted([&] { ++free; });
  // The owner goes before the new panel exists, so its waiting callback is dropped, while the one
  // without an owner stays.
  Destroy(owner->gameObject());
  Frames(1);
  engine.Instantiate("UI/UIOperator", canvas->transform());
  EXPECT_TRUE(UIOperator::Initialized());
  // No frame runs after Instantiate, so the waiting callback was called while the panel was being
  // created.
  EXPECT_EQ(free, 1);
  EXPECT_EQ(owned, 0);
}

}  // namespace
