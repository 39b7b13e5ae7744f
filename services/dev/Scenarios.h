#pragma once
// The scenarios built from the runners' vocabulary, and the harness that runs one: it makes the scenario,
// calls its set-up step, starts the routine on the runner host and reports, frame by frame, whether the
// routine has passed, failed (with the error) or run past its time limit.
//
// `FirstPlayTest` plays a fresh install as a newcomer meets it: the title, the terms, the download, home
// and the first level to its result. The other scenarios tour screens that the game draws only in part
// (the home menus, the story dialog); they wait for the objects named and time out where one is missing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "services/dev/UITest.h"

namespace services {

class UITest1 : public UITest {
 public:
  engine::Task<void> TestDialogs();
};

// The unattended story player: answers the floating buttons, taps the tap waits, fills the input dialog and
// takes the first choice of a select dialog until `condition` holds. `inputText` gives the input dialog's text.
engine::Task<void> AutomaticLoop(UITest::ConditionPtr condition, std::function<std::string()> inputText);

class StoryTest : public UITest {
 public:
  engine::Task<void> _初回の読み込み();
  engine::Task<void> 新規ストーリーが無くなるまで実行();
  engine::Task<void> RunNewStory(std::shared_ptr<ObjectAppeared> appeared);
  engine::Task<void> AutomaticLoop(ConditionPtr condition);
};

class OpeningStoryTest : public UITest {
 public:
  void Init() override;
  engine::Task<void> _初回の読み込み();
  engine::Task<void> PropBg01がなくなるまで();
  engine::Task<void> AutomaticLoop(ConditionPtr condition);
};

class FirstPlayTest : public UITest {
 public:
  void Init() override;
  engine::Task<void> FromFreshInstall();
  // The stages the scene manager finished changing to, in order.
  std::vector<std::string> stagesSeen;
};

// Opens the developer tools over the title (the game with --dev-tools): the console lists the log.
class DevToolsTest : public UITest {
 public:
  engine::Task<void> OpenTheConsole();
};

// Presses the shown button captioned `caption` of a dialog that waits for a choice.
engine::Task<void> AnswerDialog(std::string caption);

struct ScenarioEntry {
  std::string name;  // "Class.Routine"
  std::function<std::unique_ptr<UITest>()> make;
  std::function<engine::Task<void>(UITest&)> routine;
  double timeLimitMilliseconds = 0;  // 0: none of its own
};
const std::vector<ScenarioEntry>& Scenarios();
const ScenarioEntry* FindScenario(const std::string& name);

class ScenarioHarness {
 public:
  // Makes the scenario, calls Init and starts the routine; false (with `Error`) for an unknown name.
  bool Start(const std::string& name);
  // Checks the routine after a frame; true once it has ended one way or the other.
  bool Poll();
  bool Passed() const { return m_passed; }
  const std::string& Error() const { return m_error; }
  UITest* Scenario() const { return m_scenario.get(); }

 private:
  const ScenarioEntry* m_entry = nullptr;
  std::unique_ptr<UITest> m_scenario;
  engine::Task<void> m_routine;
  double m_elapsedMs = 0;
  bool m_done = false;
  bool m_passed = false;
  std::string m_error;
};

}  // namespace services
