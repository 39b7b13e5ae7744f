/*
 * Drives the generic dialog through its openings and checks what each way of ending it answers: a
 * slot's position, -1 for closing, or a cancelled task. Each test builds a scene, starts a task on
 * the dialog, steps time past the input lock, presses something and steps on until the task ends.
 * OpenTask covers a whole opening, while ShowTask, SelectTask and HideTask run its stages one by
 * one, which lets a test choose several times in one showing. The later tests cover check boxes,
 * message text and what is left behind when the dialog or its caller is destroyed.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"

namespace {

using namespace engine;

// Slot numbers count all built slots, hidden ones too, so they can differ from the answer the
// dialog gives. The index is not checked.
Component* Slot(ui::GenericDialog* d, int i) { return d->m_buttons[static_cast<std::size_t>(i)].Get(); }
void Click(ui::GenericDialog* d, int slot) { Slot(d, slot)->gameObject()->GetComponent<Button>()->Press(); }

TEST(GenericDialog, AnswersThePositionAmongTheShownSlots) {
  struct Case {
    std::vector<std::string> labels;
    int clickedSlot;
    int expected;
  };
  // The answer is the number of shown slots before the clicked one: with "A", "" and "C", slot 2
  // has one shown slot before it and answers 1.
  const Case cases[] = {
      {{"Yes", "No"}, 0, 0},
      {{"Yes", "No"}, 1, 1},
      {{"", "No"}, 1, 0},
      {{"A", "", "C"}, 2, 1},
  };
  for (const Case& c : cases) {
    uitest::DialogScene s;
    auto* d = s.MakeDialog("Ask", 3);
    auto labels = c.labels;
    auto open = d->OpenTask("Question", labels);
    // Waits out the half second in which the dialog takes no input; an earlier click would be
    // lost.
    s.Seconds(0.7);
    // Three slots are built each time. Those with an empty label and those beyond the end of the
    // labels must be inactive.
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(Slot(d, static_cast<int>(i))->gameObject()->activeSelf(), i < c.labels.size() && !c.labels[i].empty());
    Click(d, c.clickedSlot);
    ASSERT_TRUE(s.Finish(open));
    EXPECT_EQ(open.GetResult(), c.expected) << "slot " << c.clickedSlot;
    EXPECT_FALSE(d->gameObject()->activeSelf()) << "hidden after the answer";
    EXPECT_EQ(s.sound->played.back(), "maru");
  }
}

TEST(GenericDialog, CloseButtonShieldAndBackKeyAnswerMinusOne) {
  enum class Way { CloseButton, Shield, BackKey };
  for (Way way : {Way::CloseButton, Way::Shield, Way::BackKey}) {
    uitest::DialogScene s;
    auto* d = s.MakeDialog("Ask");
    auto open = d->OpenTask("Question", {"Yes", "No"});
    s.Seconds(0.7);
    if (way == Way::CloseButton) d->m_closeButton->Press();
    if (way == Way::Shield) ui::ShieldScreen::shieldObject()->GetComponent<Button>()->Press();
    if (way == Way::BackKey) s.PressBack();
    ASSERT_TRUE(s.Finish(open)) << static_cast<int>(way);
    // -1 cannot be mistaken for a choice, since those count up from 0.
    EXPECT_EQ(open.GetResult(), -1) << static_cast<int>(way);
    EXPECT_TRUE(std::find(s.sound->played.begin(), s.sound->played.end(), "maru") == s.sound->played.end());
  }
}

TEST(GenericDialog, IgnoresInputForTheFirstHalfSecondOfEachOpening) {
  uitest::DialogScene s;
  auto* d = s.MakeDialog("Ask");
  auto open = d->OpenTask("Question", {"Yes"});
  s.Seconds(0.3);
  d->m_closeButton->Press();
  s.PressBack();
  s.Frames(1);
  EXPECT_FALSE(open.IsCompleted()) << "too early";
  // Together with the first wait this makes a little over 0.6 seconds, past the lock.
  s.Seconds(0.3);
  s.PressBack();
  ASSERT_TRUE(s.Finish(open));
  EXPECT_EQ(open.GetResult(), -1);

  // A second cycle of the same opening accepts input at once.
  auto show = d->ShowTask({"again"}, {"Yes"}, true);
  s.Finish(show);
  auto first = d->SelectTask();
  s.Seconds(0.6);
  Click(d, 0);
  s.Finish(first);
  auto second = d->SelectTask();
  // A single frame is enough here, because the lock runs from the opening and not from each
  // SelectTask. If it began again, the click below would be swallowed.
  s.Frames(1);
  Click(d, 0);
  ASSERT_TRUE(s.Finish(second, 3));
  EXPECT_EQ(second.GetResult(), 0);
}

TEST(GenericDialog, WithoutCloseButtonOnlyTheChoiceEndsIt) {
  uitest::DialogScene s;
  auto* d = s.MakeDialog("Ask");
  auto open = d->OpenMultifunctionTask({"Read this"}, {"OK"}, false);
  s.Seconds(0.7);
  EXPECT_FALSE(d->m_closeButton->gameObject()->activeSelf());
  // Without the close button, the shield and the back key must be dead as well, or the player
  // could get past a dialog that demands a choice.
  ui::ShieldScreen::shieldObject()->GetComponent<Button>()->Press();
  s.PressBack();
  s.Frames(2);
  EXPECT_FALSE(open.IsCompleted());
  Click(d, 0);
  ASSERT_TRUE(s.Finish(open));
  EXPECT_EQ(open.GetResult(), 0);
}

TEST(GenericDialog, ToggleMaskCountsActiveCheckBoxesOnly) {
  uitest::DialogScene s;
  // All four slots are built as check boxes; the labels decide which of them count.
  auto* d = s.MakeDialog("Options", 4, {0, 1, 2, 3});
  auto show = d->ShowTask({"Pick"}, {"", "One", "Two", "Three"}, true);  // slot 0 hidden: no bit
  s.Finish(show);
  // Bits go to the shown boxes in order, so slot 1 is bit 0, slot 2 is bit 1 and slot 3 is bit 2.
  // 5 is binary 101 and switches on slots 1 and 3. The boxes must be shown first, since the
  // numbering depends on it.
  d->SetToggleValue(5);
  auto isOn = [&](int slot) { return Slot(d, slot)->gameObject()->GetComponent<Toggle>()->isOn(); };
  EXPECT_EQ((std::vector<bool>{isOn(1), isOn(2), isOn(3)}), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(d->ToggleValue(), 5);

  s.Seconds(0.6);
  auto select = d->SelectTask();
  s.Frames(1);
  Slot(d, 3)->gameObject()->GetComponent<Toggle>()->SetIsOn(false);  // a change of state chooses its slot
  ASSERT_TRUE(s.Finish(select));
  // Slot 3 is the third one shown and answers 2. Its bit, worth 4, leaves the mask: 5 becomes 1.
  EXPECT_EQ(select.GetResult(), 2);
  EXPECT_EQ(d->ToggleValue(), 1);
}

TEST(GenericDialog, CancelSelectTaskAnswersMinusOneSilentlyAndKeepsTheMask) {
  uitest::DialogScene s;
  auto* d = s.MakeDialog("Options", 2, {0, 1});
  auto show = d->ShowTask({"Pick"}, {"One", "Two"}, true);
  s.Finish(show);
  d->SetToggleValue(2);
  s.sound->played.clear();
  auto select = d->SelectTask();
  s.Frames(2);
  d->CancelSelectTask();
  ASSERT_TRUE(s.Finish(select));
  // The answer is the same as for closing, but no sound is played and the boxes stay as they were.
  EXPECT_EQ(select.GetResult(), -1);
  EXPECT_TRUE(s.sound->played.empty());
  EXPECT_EQ(d->ToggleValue(), 2);
  EXPECT_NO_THROW(d->CancelSelectTask()) << "nothing runs now";
}

TEST(GenericDialog, FewerMessagesBlankTheRestAndTooManyLabelsFail) {
  uitest::DialogScene s;
  ui::DialogBuilder::DialogLayout layout;
  layout.messageSlots = 2;
  layout.buttonSlots = 1;
  auto* d = ui::DialogBuilder::BuildGenericDialog(s.canvas->transform(), "Two", layout);
  s.Frames(2);
  // Old text is put in the second slot, so that the blank found below must have been written by
  // ShowTask.
  d->m_texts[1]->gameObject()->GetComponent<Text>()->SetText("old");
  auto tooMany = d->ShowTask({"only one"}, {"A", "B"}, true);
  // The failure does not leave the call itself: the task is complete at once and throws when its
  // result is read.
  ASSERT_TRUE(tooMany.IsCompleted());
  EXPECT_THROW(tooMany.GetResult(), std::out_of_range);
  // The messages were already written when the surplus label was found, so a failed showing still
  // changes the texts.
  EXPECT_EQ(d->m_texts[0]->gameObject()->GetComponent<Text>()->text(), "only one");
  EXPECT_EQ(d->m_texts[1]->gameObject()->GetComponent<Text>()->text(), "");
}

// A screen awaiting a dialog: the caller's task, tied to the screen's life.
Task<void> AskFrom(ui::GenericDialog* dialog, CancellationToken screenAlive, int* answer) {
  // The labels live in the coroutine's frame and so outlast the wait. A cancelled wait throws at
  // the co_await, which leaves the answer unwritten.
  std::vector<std::string> labels{"Yes"};
  auto open = dialog->OpenTask("Leave?", labels, screenAlive);
  *answer = co_await open;
}

TEST(GenericDialog, AnOpeningEndsCancelledWhenTheDialogOrTheCallerDies) {
  for (bool dialogDies : {true, false}) {
    uitest::DialogScene s;
    auto* d = s.MakeDialog("Ask");
    auto* screen = GameObject::Create<RectTransform>("Screen", s.canvas->transform());
    // 99 is no possible answer, so finding it afterwards shows that the caller's code behind the
    // wait never ran.
    int answer = 99;
    auto task = AskFrom(d, screen->GetCancellationTokenOnDestroy(), &answer);
    s.Seconds(0.7);
    Destroy(dialogDies ? d->gameObject() : screen);
    ASSERT_TRUE(s.Finish(task, 60));
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(answer, 99);
    // If just the caller died, the dialog is still there and needs this time to go out by itself.
    s.Seconds(0.5);
    if (!dialogDies) {
      EXPECT_FALSE(d->gameObject()->activeSelf()) << "the dialog is put away";
    }
    // No owner may stay behind on the shield, whichever of the two was destroyed.
    EXPECT_TRUE(ui::ShieldScreen::ShieldOwners().empty());
  }
}

// A message goes through the slot's text processor: ruby markup becomes a reading above its base, and
// lines break by the kinsoku rules (no line starts with a full stop or a comma), whatever the length.
TEST(GenericDialog, MessagesShowRubyAndBreakByTheKinsokuRules) {
  uitest::DialogScene s;
  auto* d = s.MakeDialog("Ruby", 1);
  // The growing run of characters moves the comma and the full stop along the line, so that they
  // meet the line's end at some of these lengths.
  for (int n = 18; n <= 40; ++n) {
    std::string message = "｜漢字《かんじ》";
    for (int i = 0; i < n; ++i) message += "字";
    message += "、あ。";
    auto show = d->ShowTask({message}, {"OK"}, false);
    ASSERT_TRUE(s.Finish(show));
    s.Frames(1);
    const std::string shown = d->m_texts[0]->gameObject()->GetComponent<Text>()->text();
    EXPECT_EQ(shown.find("《"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("｜"), std::string::npos) << shown;
    // The base text must still stand at the very start once the markup is taken out.
    EXPECT_EQ(shown.rfind("漢字", 0), 0u) << shown;
    for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1)) {
      // Three bytes are one character here, as both marks take three bytes in UTF-8.
      const std::string next = shown.substr(at + 1, 3);
      EXPECT_NE(next, "。") << n << ": " << shown;
      EXPECT_NE(next, "、") << n << ": " << shown;
    }
    auto* processor = d->m_texts[0]->gameObject()->GetComponent<foundation::UITextProcessor>();
    ASSERT_NE(processor, nullptr);
    int readings = 0;
    // Inactive objects are passed over. Exactly one active reading may be found, so one left over
    // from the previous length would fail the count.
    for (auto& ruby : processor->RubyObjects())
      if (ruby && ruby->activeSelf() && ruby->GetComponent<Text>()->text() == "かんじ") ++readings;
    EXPECT_EQ(readings, 1) << n;
    // The dialog is put away before the next length is shown on it.
    auto hide = d->HideTask();
    ASSERT_TRUE(s.Finish(hide));
  }
}

}  // namespace
