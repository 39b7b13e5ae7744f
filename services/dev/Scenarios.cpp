#include "services/dev/Scenarios.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <exception>

#include <fmt/format.h>

#include "boot/AutoPilot.h"
#include "boot/SceneTransitionManager.h"
#include "engine/ui/Selectable.h"
#include "engine/Log.h"
#include "services/dev/DebugButton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/core/ScriptBinding.h"
#include "net/download/DownloadProc.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/presentation/TouchUtil.h"
#include "ui/dialogs/GenericDialog.h"

namespace services {
namespace {

// The class of a member function's pointer type.
template <class M>
struct MemberClass;
template <class T, class R>
struct MemberClass<R (T::*)()> {
  using type = T;
};

using ConditionPtr = UITest::ConditionPtr;

// The answers the title reads from its questions: the terms agreed to, the download consented to.
constexpr int kAgree = 0;
constexpr int kConsent = 1;
// How long home may be shown before the opening's backdrop comes.
constexpr std::chrono::seconds kBackdropGrace{20};

ConditionPtr Appeared(std::string path) { return std::make_shared<UITest::ObjectAppeared>(std::move(path)); }
ConditionPtr Disappeared(std::string path) { return std::make_shared<UITest::ObjectDisappeared>(std::move(path)); }

// The shield of the dialogs has gone, on the stage shown (it is made with the first dialog).
engine::Task<void> WaitShieldGone() { MT_STEP(UITest::WaitFor(Disappeared("ShieldScreen(Clone)"))); }

// The text of the first text component among an object's children (itself included), or none.
const engine::Text* TextIn(engine::GameObject* go) { return go ? go->GetComponentInChildren<engine::Text>() : nullptr; }

// The first login on a fresh install: the title shows, the player touches it, and the game looks a while.
engine::Task<void> FirstLoad() {
  MT_STEP(UITest::LoadScene("!System"));
  MT_STEP(UITest::WaitFor(Appeared("Touch_Root")));
  MT_STEP(UITest::Press("TapArea"));
  MT_STEP(UITest::Wait(10));
}

// 8 random hexadecimal digits: the start of a new random id written without separators.
std::string RandomInputText() {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 8; ++i) text += digits[engine::Engine::Current().random.Range(0, 16)];
  return text;
}

// The first shown button of a dialog waiting for a choice that `wanted` takes (the dialog, the button's
// position among the shown ones, its caption); null when there is none.
using ChoiceTest = std::function<bool(const ui::GenericDialog&, int, const std::string&)>;
engine::GameObject* ShownChoice(const ChoiceTest& wanted) {
  for (auto* dialog : engine::Engine::Current().FindObjectsOfType<ui::GenericDialog>()) {
    if (!dialog->IsSelecting()) continue;
    int position = 0;
    for (auto& slot : dialog->m_buttons) {
      auto* c = slot.Get();
      if (!c || !c->gameObject()->activeInHierarchy()) continue;
      const engine::Text* text = TextIn(c->gameObject());
      if (wanted(*dialog, position++, text ? text->text() : "")) return c->gameObject();
    }
  }
  return nullptr;
}

engine::Task<void> PressChoice(ChoiceTest wanted, std::string description) {
  UITest::ConditionPtr offered =
      std::make_shared<UITest::BoolCondition>([wanted] { return ShownChoice(wanted) != nullptr; }, description);
  MT_STEP(UITest::WaitFor(offered));
  MT_STEP(UITest::Press(ShownChoice(wanted)));
}

}  // namespace

engine::Task<void> AnswerDialog(std::string caption) {
  MT_STEP(PressChoice([caption](const ui::GenericDialog&, int, const std::string& text) { return text == caption; },
                      "a dialog offers '" + caption + "'"));
}

engine::Task<void> AnswerMessage(std::string key, int position) {
  // The message dialogs bear their message's key as their object's name.
  MT_STEP(PressChoice(
      [key, position](const ui::GenericDialog& dialog, int at, const std::string&) {
        return at == position && dialog.gameObject()->name() == key;
      },
      "the message " + key + " offers its button " + std::to_string(position)));
}

// Reads the story on the home field until the menu comes back: every line tapped on, every question
// answered; the lines read.
engine::Task<int> ReadStory() {
  const auto shown = [](const char* path) {
    auto* go = FindObjectByPath(path);
    return go && go->activeInHierarchy();
  };
  MT_STEP(UITest::WaitFor(std::make_shared<UITest::BoolCondition>(
      [] { return UITest::StageSettled("Home"); }, "the stage Home is shown")));
  int lines = 0;
  for (; lines < 200; ++lines) {
    MT_STEP(UITest::WaitFor(std::make_shared<UITest::BoolCondition>(
        [shown] { return shown("WaitForInput") || boot::AutoPilot::StoryAnswer() || shown("Button_Puzzle"); },
        "a story line, a story question or the menu")));
    // A question of the story (a choice, a reward, the diary) is answered as the auto-pilot does.
    if (!shown("WaitForInput") && boot::AutoPilot::StoryAnswer()) {
      MT_STEP(UITest::Wait(0.3));
      if (auto* answer = boot::AutoPilot::StoryAnswer()) answer->Press();
      continue;
    }
    if (!shown("WaitForInput")) break;
    MT_STEP(UITest::Wait(0.3));
    if (shown("WaitForInput")) MT_STEP(UITest::Press("WaitForInput"));
  }
  co_return lines;
}

engine::Task<void> UITest1::TestDialogs() {
  MT_STEP(LoadScene("!System"));
  MT_STEP(WaitFor(Appeared("Touch_Root")));
  MT_STEP(Press("TapArea"));
  for (const char* button : {"Button_Present", "Base_Heart", "Base_coin", "Button_Setting", "Button_Diary", "Button_Map"}) {
    MT_STEP(Press(button));
    MT_STEP(Press("Button_close"));
    MT_STEP(WaitShieldGone());
  }
  MT_STEP(Press("Button_Menu"));
  MT_STEP(Press("Button_Back"));
  MT_STEP(WaitShieldGone());
  MT_STEP(Press("Button_Puzzle"));
  MT_STEP(WaitFor(Appeared("PuzzleSelectDialog(Clone)")));
  MT_STEP(Press("Button_Back"));
  MT_STEP(WaitShieldGone());
}

engine::Task<void> AutomaticLoop(ConditionPtr condition, std::function<std::string()> inputText) {
  for (;;) {
    if (condition->Satisfied()) co_return;
    foundation::TouchUtil::PressBegin() = false;
    foundation::TouchUtil::PressEnded() = false;
    MT_STEP(UITest::Wait(1));
    if (Appeared("FloatButton")->Satisfied()) {
      auto first = std::make_shared<UITest::ObjectAppeared>("0");
      const engine::Text* text = first->Satisfied() ? TextIn(first->o) : nullptr;
      MT_STEP(UITest::Press(text && text->text() == "やりなおし" ? "1" : "0"));
    } else if (Appeared("WaitForInput")->Satisfied()) {
      // A tap that the game's touch wait takes while no real touch is down.
      foundation::TouchUtil::PressBegin() = true;
      foundation::TouchUtil::PressEnded() = true;
      MT_STEP(UITest::WaitFor(Disappeared("WaitForInput")));
    } else if (auto dialog = std::make_shared<UITest::ObjectAppeared>("InputDialog"); dialog->Satisfied()) {
      const std::vector<foundation::JsonNode> args{foundation::JsonNode(foundation::JsonValue(inputText()))};
      for (auto* c : dialog->o->GetComponents<engine::Component>())
        if (auto* target = dynamic_cast<foundation::IScriptTarget*>(c)) {
          target->Invoke("InputTextAndSubmit", args);
          break;
        }
      MT_STEP(UITest::WaitFor(Disappeared("InputDialog")));
    } else if (Appeared("SelectDialog2")->Satisfied()) {
      MT_STEP(UITest::Press("0"));
    }
  }
}

engine::Task<void> StoryTest::_初回の読み込み() { MT_STEP(FirstLoad()); }

engine::Task<void> StoryTest::新規ストーリーが無くなるまで実行() {
  for (;;) {
    MT_STEP(Press("Button_Menu"));
    MT_STEP(WaitFor(Appeared("StoryDialog")));
    auto fresh = std::make_shared<ObjectAppeared>("Newbase");
    if (!fresh->Satisfied()) co_return;
    MT_STEP(RunNewStory(fresh));
  }
}

engine::Task<void> StoryTest::RunNewStory(std::shared_ptr<ObjectAppeared> appeared) {
  engine::Transform* parent = appeared->o ? appeared->o->transform()->parent() : nullptr;
  MT_STEP(Press(parent ? parent->gameObject() : nullptr));
  MT_STEP(Wait(5));
  MT_STEP(AutomaticLoop(Appeared("Button_Menu")));
}

engine::Task<void> StoryTest::AutomaticLoop(ConditionPtr condition) {
  MT_STEP(services::AutomaticLoop(std::move(condition), RandomInputText));
}

void OpeningStoryTest::Init() { foundation::SaveData::Instance().SaveDataClear(); }

engine::Task<void> OpeningStoryTest::_初回の読み込み() { MT_STEP(FirstLoad()); }

engine::Task<void> OpeningStoryTest::PropBg01がなくなるまで() {
  auto gone = std::make_shared<ObjectDisappeared>("PropBg01", "Home");
  // Home is shown a moment before the opening puts up its backdrop: gone counts once it was seen, or
  // once home has been shown a while without it. The while is real time, as the scenarios' waits are: a
  // headless run's frames do not keep real time while the game waits on nothing outside.
  std::optional<std::chrono::steady_clock::time_point> homeSince;
  auto over = std::make_shared<UITest::BoolCondition>(
      [gone, homeSince]() mutable {
        const bool away = gone->Satisfied();
        if (gone->WasSeen()) return away;
        if (!UITest::StageSettled("Home")) return false;
        const auto now = std::chrono::steady_clock::now();
        if (!homeSince) homeSince = now;
        return now - *homeSince > kBackdropGrace;
      },
      gone->ToString());
  MT_STEP(AutomaticLoop(over));
  // The opening is told in front of its backdrop: a story that never showed it has not been played here.
  if (!gone->WasSeen()) throw std::runtime_error("PropBg01 never appeared: the opening story did not play");
  std::printf("scenario: the opening's backdrop PropBg01 came and went\n");
  std::fflush(stdout);
}

engine::Task<void> OpeningStoryTest::AutomaticLoop(ConditionPtr condition) {
  MT_STEP(services::AutomaticLoop(std::move(condition), [] { return std::string("nyan"); }));
}

void FirstPlayTest::Init() { foundation::SaveData::Instance().SaveDataClear(); }

engine::Task<void> FirstPlayTest::FromFreshInstall() {
  MT_STEP(LoadScene("!System"));
  auto* manager = boot::SceneTransitionManager::TryInstance();
  if (!manager) throw std::runtime_error("the start scene has no scene transition manager");
  manager->StageChanged.Subscribe([this](const std::string& stage) {
    stagesSeen.push_back(stage);
    std::printf("scenario: stage %s\n", stage.c_str());
    std::fflush(stdout);
  }).AddTo(mb().gameObject()->disposables());
  const auto saw = [this](const std::string& stage) {
    return std::make_shared<BoolCondition>(
        [this, stage] { return !stagesSeen.empty() && stagesSeen.back() == stage; }, "the stage " + stage + " is shown");
  };
  // A fresh install asks for the terms before the title waits for the player.
  MT_STEP(AnswerMessage("confirm_terms", kAgree));
  MT_STEP(WaitFor(saw("Title")));
  MT_STEP(WaitFor(Appeared("Touch_Root")));
  MT_STEP(Press("TapArea"));
  MT_STEP(AnswerMessage("download_check", kConsent));
  MT_STEP(WaitFor(saw("Download")));
  // The download ends with its completion notice.
  MT_STEP(AssertLabel("Message0", net::DownloadProc::kCompleteText));
  MT_STEP(AnswerDialog(net::DownloadProc::kCompleteButton));
  MT_STEP(WaitFor(saw("Home")));
  // The first story scene plays on the field: each line is tapped on until the menu comes back.
  engine::Task<int> reading = ReadStory();
  const int lines = co_await reading;
  std::printf("scenario: story lines read %d\n", lines);
  std::fflush(stdout);
  if (lines == 0) throw std::runtime_error("the first story scene did not play on the field");
  MT_STEP(Wait(1));
  MT_STEP(Press("Button_Puzzle"));
  // Home's level button tells the field's scripts, which open the level select; its play button starts the
  // level. The select's object is made first and shown once the scripts answer, so the press waits for that.
  MT_STEP(WaitFor(Appeared("PlayButton")));
  MT_STEP(Wait(0.5));
  MT_STEP(WaitFor(Appeared("PlayButton")));
  MT_STEP(Press("PlayButton"));
  MT_STEP(WaitFor(saw("Puzzle")));
  MT_STEP(WaitFor(Appeared("LevelResult")));
  auto* result = TextIn(FindObjectByPath("LevelResult"));
  std::printf("scenario: level result %s\n", result ? result->text().c_str() : "(no text)");
  std::fflush(stdout);
  MT_STEP(WaitFor(saw("Home")));
  // Back home, the next chapter plays before the menu comes back.
  engine::Task<int> next = ReadStory();
  co_await next;
  MT_STEP(WaitFor(Appeared("Button_Puzzle")));
}

engine::Task<void> DevToolsTest::OpenTheConsole() {
  MT_STEP(LoadScene("!System"));
  MT_STEP(AnswerMessage("confirm_terms", kAgree));
  MT_STEP(WaitFor(Appeared("Touch_Root")));
  MT_STEP(Press("DEBUG"));
  MT_STEP(WaitFor(std::make_shared<BoolCondition>(
      [] {
        auto* button = DebugButton::TryInstance();
        return button && button->isOpen;
      },
      "the developer tools are open")));
  engine::Log::Warn("DevToolsTest: the console lists what the game logs");
  MT_STEP(WaitFor(Appeared("DebugPanel/Console/Content/Entry")));
  MT_STEP(Wait(1));
}

const std::vector<ScenarioEntry>& Scenarios() {
  static const std::vector<ScenarioEntry> table = [] {
    auto make = [](auto* tag) {
      using T = std::remove_pointer_t<decltype(tag)>;
      return [] { return std::unique_ptr<UITest>(std::make_unique<T>()); };
    };
    auto routine = [](std::string name, auto member, double limitSeconds = 0) {
      using T = typename MemberClass<decltype(member)>::type;
      return ScenarioRoutine{std::move(name), [member](UITest& s) { return (static_cast<T&>(s).*member)(); },
                             limitSeconds};
    };
    std::vector<ScenarioEntry> t;
    using S = ScenarioEntry::StartUp;
    t.push_back({"FirstPlayTest", make(static_cast<FirstPlayTest*>(nullptr)),
                 {routine("FromFreshInstall", &FirstPlayTest::FromFreshInstall)}, S::Own});
    t.push_back({"DevToolsTest", make(static_cast<DevToolsTest*>(nullptr)),
                 {routine("OpenTheConsole", &DevToolsTest::OpenTheConsole)}, S::Own, true});
    t.push_back({"UITest1", make(static_cast<UITest1*>(nullptr)), {routine("TestDialogs", &UITest1::TestDialogs)},
                 S::OpeningRead});
    t.push_back({"StoryTest", make(static_cast<StoryTest*>(nullptr)),
                 {routine("_初回の読み込み", &StoryTest::_初回の読み込み),
                  routine("新規ストーリーが無くなるまで実行", &StoryTest::新規ストーリーが無くなるまで実行, 999999.999)},
                 S::OpeningRead});
    // The opening story is what this one plays: after the first load it taps it through itself.
    t.push_back({"OpeningStoryTest", make(static_cast<OpeningStoryTest*>(nullptr)),
                 {routine("_初回の読み込み", &OpeningStoryTest::_初回の読み込み),
                  routine("PropBg01がなくなるまで", &OpeningStoryTest::PropBg01がなくなるまで, 100000)},
                 S::DialogsAnswered});
    for (auto& entry : t)
      for (auto& r : entry.routines) r.name = entry.className + "." + r.name;
    return t;
  }();
  return table;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : Scenarios())
    for (const auto& r : entry.routines) names.push_back(r.name);
  return names;
}

const ScenarioEntry* FindScenario(const std::string& name) {
  for (const auto& entry : Scenarios()) {
    if (entry.className == name) return &entry;
    for (const auto& r : entry.routines)
      if (r.name == name) return &entry;
  }
  return nullptr;
}

bool ScenarioHarness::Start(const std::string& name) {
  if (const ScenarioEntry* entry = FindScenario(name)) return Start(*entry, name);
  m_done = true;
  m_error = "there is no scenario " + name;
  return false;
}

bool ScenarioHarness::Start(const ScenarioEntry& entry, const std::string& name) {
  m_entry = &entry;
  m_last = m_entry->routines.size() - 1;
  for (std::size_t i = 0; i < m_entry->routines.size(); ++i)
    if (m_entry->routines[i].name == name) m_last = i;
  m_scenario = m_entry->make();
  try {
    m_scenario->Init();
  } catch (const std::exception& e) {
    m_done = true;
    m_error = e.what();
    return false;
  }
  m_routine = 0;
  if (m_entry->startUp == ScenarioEntry::StartUp::OpeningRead) {
    // Runs on the host beside the routines and ends with it.
    (void)UITest::mb();
    ReadStory().Forget();
  }
  return StartRoutine();
}

bool ScenarioHarness::StartRoutine() {
  m_elapsedSeconds = 0;
  m_startFrame = engine::Engine::Current().time.frameCount;
  try {
    (void)UITest::mb();
    m_task = m_entry->routines[m_routine].run(*m_scenario);
  } catch (const std::exception& e) {
    m_done = true;
    m_error = e.what();
    return false;
  }
  return true;
}

std::string ScenarioHarness::RoutineName() const {
  return m_entry ? m_entry->routines[m_routine].name : std::string();
}

bool ScenarioHarness::Poll() {
  if (m_done) return true;
  const ScenarioRoutine& routine = m_entry->routines[m_routine];
  if (m_task.IsCompleted()) {
    try {
      m_task.GetResult();
    } catch (const std::exception& e) {
      m_error = e.what();
    } catch (...) {
      m_error = "the scenario ended with an unknown failure";
    }
    if (!m_error.empty()) {
      m_done = true;
      return true;
    }
    if (onRoutinePassed)
      onRoutinePassed(routine.name, static_cast<long>(engine::Engine::Current().time.frameCount - m_startFrame),
                      m_elapsedSeconds);
    if (m_routine == m_last) {
      m_done = m_passed = true;
      return true;
    }
    ++m_routine;
    return !StartRoutine();
  }
  m_elapsedSeconds += engine::Engine::Current().time.unscaledDeltaTime;
  if (routine.timeLimitSeconds > 0 && m_elapsedSeconds > routine.timeLimitSeconds) {
    m_done = true;
    m_error = fmt::format("{} ran past its time limit of {} s", routine.name, routine.timeLimitSeconds);
    m_task = {};
  }
  return m_done;
}

}  // namespace services
