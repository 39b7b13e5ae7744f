// The scenario runners' conditions and steps on a small scene, with the engine's clock stepped by hand.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/dev/Scenarios.h"
#include "services/dev/UITest.h"
#include "ui/dialogs/DialogBuilder.h"

namespace servicestest {
namespace {

using services::UITest;

// Time moves only when a test steps `e`, so a pending task makes no progress between two
// statements of a test.
class UITestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A loaded scene matters even though it is empty: an ObjectDisappeared that has never seen its
    // object stays unsatisfied while no scene has loaded, as the last test shows.
    e.RegisterScene("Plain", [] {});
    e.LoadScene("Plain");
  }
  void TearDown() override { e.DestroyAll(); }
  // Steps frames of 1/60 s until the task ends or `seconds` have passed.
  void StepFor(engine::Task<void>& task, double seconds) {
    // Completion is checked before each step, so a finished task costs no frame. The count is cut
    // to whole frames, 29.5 s giving 1770, and running out leaves the task pending, so callers
    // check its state afterwards.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !task.IsCompleted(); ++i) e.Step(1.0 / 60.0);
  }
  // GetResult rethrows what made the task fail, and this turns it into its message. An empty
  // string means that nothing was thrown; an exception not derived from std::exception passes
  // through.
  static std::string ErrorOf(engine::Task<void>& task) {
    try {
      task.GetResult();
    } catch (const std::exception& ex) {
      return ex.what();
    }
    return "";
  }

  engine::Engine e;
};

TEST_F(UITestTest, AConditionAlreadyTrueEndsTheWaitAtOnce) {
  UITest::ConditionPtr yes = std::make_shared<UITest::BoolCondition>([] { return true; }, "yes");
  // No frame is stepped between this call and the check below, so the condition has to be
  // evaluated inside WaitFor itself.
  engine::Task<void> wait = UITest::WaitFor(yes);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST_F(UITestTest, AWaitTakesTheFirstCheckAfterItsConditionAndFailsAtTheFirstCheckPastThirtySeconds) {
  const double start = e.time.unscaledTime;
  // The condition turns true at frame 1794, just inside the limit of thirty seconds. With one
  // check in ten frames, the check that sees it may come as late as frame 1804, about 30.07 s, and
  // the wait must still succeed.
  UITest::ConditionPtr late =
      std::make_shared<UITest::BoolCondition>([&] { return e.time.unscaledTime - start >= 29.9; }, "late");
  engine::Task<void> accepted = UITest::WaitFor(late);
  StepFor(accepted, 40);
  EXPECT_TRUE(accepted.IsCompletedSuccessfully());
  // 10.0 / 60 is one interval between checks; 1e-6 absorbs the rounding of adding 1/60 many times.
  EXPECT_LE(e.time.unscaledTime - start, 29.9 + 10.0 / 60 + 1e-6) << "checked every tenth frame";

  UITest::ConditionPtr never = std::make_shared<UITest::BoolCondition>([] { return false; }, "never");
  const double failStart = e.time.unscaledTime;
  engine::Task<void> failed = UITest::WaitFor(never);
  // 29.5 s keeps the wait inside its limit, so it must still be pending. The next call allows 5 s
  // more but stops at the frame where the task faults, which makes the clock read below the time
  // of failure.
  StepFor(failed, 29.5);
  EXPECT_FALSE(failed.IsCompleted());
  StepFor(failed, 5);
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_GT(e.time.unscaledTime - failStart, 30.0);
  EXPECT_LE(e.time.unscaledTime - failStart, 30.0 + 10.0 / 60 + 1e-6);
  const std::string error = ErrorOf(failed);
  // Searching backwards from position 0 can match only at index 0, so this tests how the message
  // starts. The rest is left open because it holds the source location.
  EXPECT_EQ(error.rfind("Operation timed out: BoolCondition(never)\n  at ", 0), 0u) << error;
  EXPECT_NE(error.find("UITestTest.cpp"), std::string::npos) << "names where the wait was asked for: " << error;
}

TEST_F(UITestTest, ConditionsFindObjectsByNameOrPathAndSayWhatIsMissing) {
  auto* canvas = engine::GameObject::Create("Canvas");
  auto* panel = engine::GameObject::Create("Panel", canvas->transform());
  auto* label = engine::GameObject::Create("Label", panel->transform());
  auto* text = label->AddComponent<engine::Text>();
  text->SetText("Hello");
  auto* bare = engine::GameObject::Create("Bare", panel->transform());

  // A path may start at any depth, but each step must go from parent to direct child: Canvas/Label
  // fails because Panel lies between. A leading slash ties the path to a root, so /Panel/Label
  // fails because Panel has a parent.
  struct Case {
    std::string path;
    bool found;
  } paths[] = {{"Label", true}, {"Panel/Label", true}, {"Canvas/Panel/Label", true}, {"/Canvas/Panel/Label", true},
               {"/Panel/Label", false}, {"Canvas/Label", false}, {"Missing", false}};
  for (const auto& c : paths) {
    UITest::ObjectAppeared appeared(c.path);
    EXPECT_EQ(appeared.Satisfied(), c.found) << c.path;
    // This condition is new and has not seen the object, so Missing passes here on the strength of
    // the fixture's loaded scene.
    EXPECT_EQ(UITest::ObjectDisappeared(c.path).Satisfied(), !c.found) << c.path;
    if (c.found) {
      // The condition keeps the object it found in `o`, which is read only after Satisfied has
      // returned true.
      EXPECT_EQ(appeared.o, label) << c.path;
    }
  }
  EXPECT_EQ(UITest::ObjectAppeared("Panel/Label").ToString(), "ObjectAppeared(Panel/Label)");
  EXPECT_EQ(UITest::ObjectDisappeared("X").ToString(), "ObjectDisappeared(X)");
  EXPECT_EQ(UITest::SceneLoaded("!System").ToString(), "SceneLoaded '!System'");

  // Each row stops at a later point: no object, an object without Text, then Text with other
  // words. ToString gives the reason for the failure here, not just the condition's name.
  struct LabelCase {
    std::string name, expected, error;
  } labels[] = {
      {"Nothing", "Hello", "Label object Nothing does not exist"},
      {"Bare", "Hello", "Label object Bare has no Text attached"},
      {"Label", "Bye", "Label Label\n text expected: Bye,\n actual: Hello"},
  };
  for (const auto& c : labels) {
    UITest::LabelTextAppeared condition(c.name, c.expected);
    EXPECT_FALSE(condition.Satisfied()) << c.name;
    EXPECT_EQ(condition.ToString(), c.error);
  }
  UITest::LabelTextAppeared hello("Label", "Hello");
  EXPECT_TRUE(hello.Satisfied());
  // The text still matches, so being inactive is alone enough to fail the condition, and the
  // message keeps that apart from an object that does not exist.
  label->SetActive(false);
  EXPECT_FALSE(hello.Satisfied());
  EXPECT_EQ(hello.ToString(), "Label object Label is inactive");
  (void)bare;
}

TEST_F(UITestTest, PressSendsOneClickAndRefusesWhatCannotBeClicked) {
  auto* canvas = engine::GameObject::Create("Canvas");
  auto* button = ui::DialogBuilder::AddButton(canvas->transform(), "Button_Ok", "OK");
  int clicks = 0;
  auto subscription = button->onClick().Subscribe([&](const engine::Unit&) { ++clicks; });
  engine::Task<void> press = UITest::Press("Button_Ok");
  StepFor(press, 1);
  EXPECT_TRUE(press.IsCompletedSuccessfully());
  EXPECT_EQ(clicks, 1);

  // A null object has no name to print, which leaves two spaces in the message.
  EXPECT_EQ(UITest::ButtonAccessible(nullptr).ToString(), "Button  not found");
  EXPECT_EQ(UITest::ButtonAccessible(button->gameObject()).ToString(), "Button Button_Ok is accessible");
  auto* plain = engine::GameObject::Create("Plain", canvas->transform());
  engine::Task<void> refused = UITest::Press(plain);
  // An object that takes no click is not refused at once: Press waits until the thirty-second
  // limit, so the step needs more than 30 s of frames.
  StepFor(refused, 31);
  ASSERT_TRUE(refused.IsFaulted());
  EXPECT_NE(ErrorOf(refused).find("Operation timed out: Button Plain cannot handle a pointer click"), std::string::npos)
      << ErrorOf(refused);
  // The handler refers to the local `clicks`, while the button lives until TearDown, so the
  // subscription ends before the local does.
  subscription.Dispose();
}

// A button that was hidden after it appeared (a story taking the screen) is pressed once it is back, not
// while hidden, where its click would be dropped.
TEST_F(UITestTest, PressWaitsForAButtonHiddenSinceItAppeared) {
  auto* canvas = engine::GameObject::Create("Canvas");
  auto* button = ui::DialogBuilder::AddButton(canvas->transform(), "Button_Ok", "OK");
  int clicks = 0;
  auto subscription = button->onClick().Subscribe([&](const engine::Unit&) { ++clicks; });
  // Hiding the parent leaves the button's own active flag set, so the check has to take the whole
  // hierarchy into account.
  canvas->SetActive(false);
  EXPECT_EQ(UITest::ButtonAccessible(button->gameObject()).ToString(),
            "Button Button_Ok cannot handle a pointer click (it is not shown)");
  engine::Task<void> press = UITest::Press(button->gameObject());
  StepFor(press, 3);
  EXPECT_FALSE(press.IsCompleted());
  EXPECT_EQ(clicks, 0);
  canvas->SetActive(true);
  // Disabled before any frame runs, so there is no frame in which the button is both shown and
  // enabled. The three waits add up to at most 9 s, well under the limit of 30 s.
  button->SetEnabled(false);
  StepFor(press, 3);
  EXPECT_EQ(clicks, 0) << "a disabled button takes no click";
  button->SetEnabled(true);
  StepFor(press, 3);
  EXPECT_TRUE(press.IsCompletedSuccessfully());
  EXPECT_EQ(clicks, 1);
  subscription.Dispose();
}

// The unattended story player redoes when the floating buttons offer it and takes the first button otherwise.
TEST_F(UITestTest, TheStoryPlayerTakesRedoOnTheSecondFloatingButton) {
  for (const std::string first : {"やりなおし", "はい"}) {
    // The dialog of the previous round was only deactivated, so it is cleared before another of
    // the same name is made.
    e.DestroyAll();
    auto* dialog = engine::GameObject::Create("FloatButton");
    int pressed = -1;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < 2; ++i) {
      auto* b = ui::DialogBuilder::AddButton(dialog->transform(), std::to_string(i), i == 0 ? first : "いいえ");
      // `i` is copied because the handler runs after the loop has moved on; `pressed` is shared by
      // reference and stays -1 if neither button is pressed.
      subscriptions.push_back(b->onClick().Subscribe([&pressed, dialog, i](const engine::Unit&) {
        pressed = i;
        // Hiding the dialog is what satisfies `done`: an inactive object counts as disappeared,
        // and the loop can end.
        dialog->SetActive(false);
      }));
    }
    UITest::ConditionPtr done = std::make_shared<UITest::ObjectDisappeared>("FloatButton");
    engine::Task<void> loop = services::AutomaticLoop(done, [] { return std::string("nyan"); });
    StepFor(loop, 5);
    EXPECT_TRUE(loop.IsCompletedSuccessfully()) << first;
    // With やりなおし on button 0 the player presses button 1; with はい there it presses button 0.
    EXPECT_EQ(pressed, first == "やりなおし" ? 1 : 0) << first;
    for (auto& s : subscriptions) s.Dispose();
  }
}

TEST_F(UITestTest, TheHarnessKnowsItsScenariosAndRefusesOthers) {
  services::ScenarioHarness unknown;
  EXPECT_FALSE(unknown.Start("NoSuchTest.Run"));
  // A refused start counts as finished, so a caller that steps until Poll returns true does not
  // loop forever.
  EXPECT_TRUE(unknown.Poll());
  EXPECT_FALSE(unknown.Passed());
  EXPECT_EQ(unknown.Error(), "there is no scenario NoSuchTest.Run");
  for (const char* name : {"FirstPlayTest.FromFreshInstall", "UITest1.TestDialogs", "StoryTest._初回の読み込み",
                           "StoryTest.新規ストーリーが無くなるまで実行", "OpeningStoryTest._初回の読み込み",
                           "OpeningStoryTest.PropBg01がなくなるまで"})
    EXPECT_NE(services::FindScenario(name), nullptr) << name;
  const auto* story = services::FindScenario("StoryTest.新規ストーリーが無くなるまで実行");
  ASSERT_NE(story, nullptr);
  // The bare class name and the full routine name lead to the same entry, compared here by
  // address.
  EXPECT_EQ(story, services::FindScenario("StoryTest"));
  ASSERT_EQ(story->routines.size(), 2u);
  EXPECT_EQ(story->routines[0].name, "StoryTest._初回の読み込み") << "the first load comes first";
  EXPECT_DOUBLE_EQ(story->routines[1].timeLimitSeconds, 999999.999);
  // The count has to change together with the list of scenario names.
  EXPECT_EQ(services::ScenarioNames().size(), 7u);
}

// "Class.Routine" runs the routines up to that one in order on one scenario object; a routine's time limit
// counts seconds of the game clock.
TEST_F(UITestTest, TheHarnessRunsTheRoutinesInOrderAndEndsOneThatPassesItsTimeLimit) {
  struct Counting : UITest {
    std::vector<std::string> ran;
  };
  auto step = [](const char* name, double frames) {
    return [name, frames](UITest& s) -> engine::Task<void> {
      // The downcast holds because the entry's factory below makes a Counting; the routines
      // themselves receive a plain UITest.
      static_cast<Counting&>(s).ran.push_back(name);
      return UITest::Wait(frames / 60.0);
    };
  };
  // The last number of a routine is its time limit in seconds. First and Second have 0 and still
  // run their three frames to the end, so 0 does not mean an immediate time-out.
  services::ScenarioEntry entry{"Counting", [] { return std::unique_ptr<UITest>(std::make_unique<Counting>()); },
                                {{"Counting.First", step("First", 3), 0},
                                 {"Counting.Second", step("Second", 3), 0},
                                 {"Counting.Endless", step("Endless", 1e9), 2}}};
  services::ScenarioHarness upToSecond;
  ASSERT_TRUE(upToSecond.Start(entry, "Counting.Second"));
  for (int i = 0; i < 60 && !upToSecond.Poll(); ++i) e.Step(1.0 / 60.0);
  EXPECT_TRUE(upToSecond.Passed()) << upToSecond.Error();
  EXPECT_EQ(static_cast<Counting*>(upToSecond.Scenario())->ran, (std::vector<std::string>{"First", "Second"}));

  services::ScenarioHarness all;
  ASSERT_TRUE(all.Start(entry, "Counting"));
  int frames = 0;
  for (; frames < 1000 && !all.Poll(); ++frames) e.Step(1.0 / 60.0);
  EXPECT_FALSE(all.Passed());
  EXPECT_EQ(all.Error(), "Counting.Endless ran past its time limit of 2 s");
  EXPECT_EQ(all.RoutineName(), "Counting.Endless");
  // First and Second take 3 frames each and the 2 s limit takes 120, so about 126 are expected;
  // the tolerance covers frames spent between routines.
  EXPECT_NEAR(frames, 6 + 120, 4) << "two seconds of 1/60 s frames after the first two routines";
}

// An object that was never made has not disappeared: the wait holds until the scene has loaded, or until
// the object has been seen and has gone.
TEST_F(UITestTest, AnObjectDisappearsOnlyOnceItsSceneHasLoadedOrItWasSeenGoing) {
  // The fixture's engine already has a scene, and the conditions take no engine argument, so the
  // first check holds only if they look at this newer engine.
  engine::Engine fresh;  // no scene loaded
  UITest::ObjectDisappeared never("PropBg01");
  EXPECT_FALSE(never.Satisfied()) << "no scene has loaded: no vacuous pass";
  fresh.RegisterScene("Story", [] {});
  fresh.LoadScene("Story");
  fresh.Step(1.0 / 60.0);
  EXPECT_TRUE(never.Satisfied());

  UITest::ObjectDisappeared named("PropBg01", "Home");
  EXPECT_FALSE(named.Satisfied()) << "the stage Home has not loaded";
  auto* prop = engine::GameObject::Create("PropBg01");
  // This check also lets the condition see the object while it exists. Without it the later check
  // would still be waiting for the stage Home, which is never loaded here.
  EXPECT_FALSE(named.Satisfied());
  engine::Destroy(prop);
  fresh.Step(1.0 / 60.0);
  EXPECT_TRUE(named.Satisfied()) << "seen, then gone";
  EXPECT_EQ(named.ToString(), "ObjectDisappeared(PropBg01) in the stage Home");
  // TearDown clears only `e`, so this engine's objects are cleared here.
  fresh.DestroyAll();
}

}  // namespace
}  // namespace servicestest
