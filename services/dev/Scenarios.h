#pragma once
// The scenarios built from the runners' vocabulary, and the harness that runs one: it makes the scenario,
// calls its set-up step, starts the routine on the runner host and reports, frame by frame, whether the
// routine has passed, failed (with the error) or run past its time limit.
//
// `FirstPlayTest` plays a fresh install as a newcomer meets it: the title, the terms, the download, home
// and the first level to its result. `UITest1` opens and closes every menu of home, `StoryTest` plays the
// stories marked new, `OpeningStoryTest` the opening story from a fresh install; `DevToolsTest` opens the
// in-game console.
#include <cstdint>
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
// Presses the button at `position` among the shown ones of the message dialog of that key.
engine::Task<void> AnswerMessage(std::string key, int position);
// Taps the story's lines on from the first arrival home until home's menu shows; returns the lines read.
engine::Task<int> ReadOpeningStory();

// One routine of a scenario class, with its time limit in seconds of the game clock (0: none of its own).
struct ScenarioRoutine {
  std::string name;  // "Class.Routine"
  std::function<engine::Task<void>(UITest&)> run;
  double timeLimitSeconds = 0;
};

// A scenario class and its routines in the order they follow each other in one run: a later routine
// starts on the save data and the screen the earlier ones left.
struct ScenarioEntry {
  std::string className;
  std::function<std::unique_ptr<UITest>()> make;
  std::vector<ScenarioRoutine> routines;
  // What the run does for the routines before they meet the game: nothing (they answer the start-up
  // themselves); answer the start-up's message dialogs (terms, download) as a player would, since the
  // routines begin at the title's touch prompt beyond them; or that and read the opening story through on
  // the first arrival home, for routines that begin on installed data where it was seen.
  enum class StartUp { Own, DialogsAnswered, OpeningRead };
  StartUp startUp = StartUp::Own;
  bool devTools = false;  // the developer canvas over the game
};
const std::vector<ScenarioEntry>& Scenarios();
// Every routine by its full name, in the table's order.
std::vector<std::string> ScenarioNames();
// The class of "Class" or "Class.Routine"; null for an unknown name.
const ScenarioEntry* FindScenario(const std::string& name);

// Runs a scenario by name: "Class" plays every routine of the class, "Class.Routine" the routines up to
// that one, in order, on one scenario object in one process.
class ScenarioHarness {
 public:
  // Makes the scenario, calls Init and starts the first routine; false (with `Error`) for an unknown name.
  bool Start(const std::string& name);
  // The same for a scenario of the caller's own table (it must outlive the run).
  bool Start(const ScenarioEntry& entry, const std::string& name);
  // Checks the routine after a frame and starts the next one; true once the run has ended one way or the other.
  bool Poll();
  bool Passed() const { return m_passed; }
  const std::string& Error() const { return m_error; }
  UITest* Scenario() const { return m_scenario.get(); }
  // The routine running now (or the last one), by its full name.
  std::string RoutineName() const;

  // Told each routine's name as it passes, with the frames and the seconds of game clock it took.
  std::function<void(const std::string&, long, double)> onRoutinePassed;

 private:
  bool StartRoutine();
  const ScenarioEntry* m_entry = nullptr;
  std::size_t m_routine = 0;   // index of the running routine
  std::size_t m_last = 0;      // index of the last routine to run
  std::unique_ptr<UITest> m_scenario;
  engine::Task<void> m_task;
  double m_elapsedSeconds = 0;
  std::int64_t m_startFrame = 0;  // the loop's frame count when the routine started
  bool m_done = false;
  bool m_passed = false;
  std::string m_error;
};

}  // namespace services
