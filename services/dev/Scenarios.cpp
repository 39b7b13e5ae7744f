#include "services/dev/Scenarios.h"

#include <cstdio>
#include <exception>

#include "boot/SceneTransitionManager.h"
#include "engine/Log.h"
#include "services/dev/DebugButton.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/core/ScriptBinding.h"
#include "net/download/DownloadProc.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/presentation/TouchUtil.h"
#include "ui/dialogs/GenericDialog.h"

namespace services {
namespace {

using ConditionPtr = UITest::ConditionPtr;

ConditionPtr Appeared(std::string path) { return std::make_shared<UITest::ObjectAppeared>(std::move(path)); }
ConditionPtr Disappeared(std::string path) { return std::make_shared<UITest::ObjectDisappeared>(std::move(path)); }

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

// A shown button captioned `caption` of a dialog that waits for a choice; null when there is none.
engine::GameObject* ShownChoice(const std::string& caption) {
  for (auto* dialog : engine::Engine::Current().FindObjectsOfType<ui::GenericDialog>()) {
    if (!dialog->IsSelecting()) continue;
    for (auto& slot : dialog->m_buttons) {
      auto* c = slot.Get();
      if (!c || !c->gameObject()->activeInHierarchy()) continue;
      if (auto* text = TextIn(c->gameObject()); text && text->text() == caption) return c->gameObject();
    }
  }
  return nullptr;
}

}  // namespace

// The caption of a message's button as the game's text table gives it (empty when the table lacks it).
std::string MessageButton(const std::string& key, std::size_t index) {
  auto message = net::MstManager::Instance().GetOne<net::MstMessage>(key);
  return message && index < message->button.size() ? message->button[index] : std::string();
}

engine::Task<void> AnswerDialog(std::string caption) {
  UITest::ConditionPtr offered = std::make_shared<UITest::BoolCondition>(
      [caption] { return ShownChoice(caption) != nullptr; }, "a dialog offers '" + caption + "'");
  MT_STEP(UITest::WaitFor(offered));
  MT_STEP(UITest::Press(ShownChoice(caption)));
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

engine::Task<void> OpeningStoryTest::PropBg01がなくなるまで() { MT_STEP(AutomaticLoop(Disappeared("PropBg01"))); }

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
  MT_STEP(AnswerDialog(MessageButton("confirm_terms", 0)));
  MT_STEP(WaitFor(saw("Title")));
  MT_STEP(WaitFor(Appeared("Touch_Root")));
  MT_STEP(Press("TapArea"));
  MT_STEP(AnswerDialog(MessageButton("download_check", 1)));
  MT_STEP(WaitFor(saw("Download")));
  // The download ends with its completion notice.
  MT_STEP(AssertLabel("Message0", net::DownloadProc::kCompleteText));
  MT_STEP(AnswerDialog(net::DownloadProc::kCompleteButton));
  MT_STEP(WaitFor(saw("Home")));
  // The first story scene plays on the field: each line is tapped on until the menu comes back.
  const auto shown = [](const char* path) {
    auto* go = FindObjectByPath(path);
    return go && go->activeInHierarchy();
  };
  int lines = 0;
  for (; lines < 40; ++lines) {
    MT_STEP(WaitFor(std::make_shared<BoolCondition>(
        [shown] { return shown("WaitForInput") || shown("Button_Puzzle"); }, "a story line or the menu")));
    if (!shown("WaitForInput")) break;
    MT_STEP(Wait(0.3));
    if (shown("WaitForInput")) MT_STEP(Press("WaitForInput"));
  }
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
  MT_STEP(WaitFor(Appeared("Button_Puzzle")));
}

engine::Task<void> DevToolsTest::OpenTheConsole() {
  MT_STEP(LoadScene("!System"));
  MT_STEP(AnswerDialog(MessageButton("confirm_terms", 0)));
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
    std::vector<ScenarioEntry> t;
    t.push_back({"FirstPlayTest.FromFreshInstall", make(static_cast<FirstPlayTest*>(nullptr)),
                 [](UITest& s) { return static_cast<FirstPlayTest&>(s).FromFreshInstall(); }, 0});
    t.push_back({"DevToolsTest.OpenTheConsole", make(static_cast<DevToolsTest*>(nullptr)),
                 [](UITest& s) { return static_cast<DevToolsTest&>(s).OpenTheConsole(); }, 0});
    t.push_back({"UITest1.TestDialogs", make(static_cast<UITest1*>(nullptr)),
                 [](UITest& s) { return static_cast<UITest1&>(s).TestDialogs(); }, 0});
    t.push_back({"StoryTest._初回の読み込み", make(static_cast<StoryTest*>(nullptr)),
                 [](UITest& s) { return static_cast<StoryTest&>(s)._初回の読み込み(); }, 0});
    t.push_back({"StoryTest.新規ストーリーが無くなるまで実行", make(static_cast<StoryTest*>(nullptr)),
                 [](UITest& s) { return static_cast<StoryTest&>(s).新規ストーリーが無くなるまで実行(); }, 999999999});
    t.push_back({"OpeningStoryTest._初回の読み込み", make(static_cast<OpeningStoryTest*>(nullptr)),
                 [](UITest& s) { return static_cast<OpeningStoryTest&>(s)._初回の読み込み(); }, 0});
    t.push_back({"OpeningStoryTest.PropBg01がなくなるまで", make(static_cast<OpeningStoryTest*>(nullptr)),
                 [](UITest& s) { return static_cast<OpeningStoryTest&>(s).PropBg01がなくなるまで(); }, 100000000});
    return t;
  }();
  return table;
}

const ScenarioEntry* FindScenario(const std::string& name) {
  for (const auto& entry : Scenarios())
    if (entry.name == name) return &entry;
  return nullptr;
}

bool ScenarioHarness::Start(const std::string& name) {
  m_entry = FindScenario(name);
  if (!m_entry) {
    m_done = true;
    m_error = "there is no scenario " + name;
    return false;
  }
  m_scenario = m_entry->make();
  try {
    m_scenario->Init();
    (void)UITest::mb();
    m_routine = m_entry->routine(*m_scenario);
  } catch (const std::exception& e) {
    m_done = true;
    m_error = e.what();
    return false;
  }
  return true;
}

bool ScenarioHarness::Poll() {
  if (m_done) return true;
  if (m_routine.IsCompleted()) {
    m_done = true;
    try {
      m_routine.GetResult();
      m_passed = true;
    } catch (const std::exception& e) {
      m_error = e.what();
    } catch (...) {
      m_error = "the scenario ended with an unknown failure";
    }
    return true;
  }
  m_elapsedMs += engine::Engine::Current().time.unscaledDeltaTime * 1000.0;
  if (m_entry->timeLimitMilliseconds > 0 && m_elapsedMs > m_entry->timeLimitMilliseconds) {
    m_done = true;
    m_error = "the scenario ran past its time limit of " + std::to_string(m_entry->timeLimitMilliseconds) + " ms";
    m_routine = {};
  }
  return m_done;
}

}  // namespace services
