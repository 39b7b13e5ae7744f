/*
 * Drives the game's interface from coroutines: objects are looked up by name or path, conditions
 * are polled until they hold, and presses are delivered straight to the click handlers. Loading a
 * scene, checking a label and pressing a button all go through WaitFor, which throws on timeout.
 * The waits take their cancellation token from one host object that outlives scene changes. The
 * condition being waited on is published as text through CurrentWait.
 */
#include "services/dev/UITest.h"

#include <algorithm>
#include <vector>

#include "boot/SceneTransitionManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace services {
namespace {

// Empty segments are dropped, so "/A//B/" gives A and B, and "/" gives no parts at all.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Whether `go`'s own name and its parents' names, upwards, are the path's segments from the end.
bool EndsWithPath(engine::GameObject* go, const std::vector<std::string>& parts, bool fromRoot) {
  engine::Transform* t = go->transform();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!t || t->gameObject()->name() != *it) return false;
    t = t->parent();
  }
  // After the loop `t` is the parent of the topmost segment, so null means that segment is a root
  // object.
  return !fromRoot || t == nullptr;
}

}  // namespace

// A path matches as a tail of the hierarchy: "Console/Content" fits at whatever depth, while
// "/Console/Content" needs Console to be a root. The first active match is returned.
engine::GameObject* FindObjectByPath(const std::string& path) {
  auto& e = engine::Engine::Current();
  if (path.find('/') == std::string::npos) return e.Find(path);
  const auto parts = SplitPath(path);
  if (parts.empty()) return nullptr;
  const bool fromRoot = path.front() == '/';
  for (auto* go : e.AllObjects())
    if (go->activeInHierarchy() && go->name() == parts.back() && EndsWithPath(go, parts, fromRoot)) return go;
  return nullptr;
}

std::string UITest::Condition::ToString() const { return TypeName() + " '" + param + "'"; }

UITest::LabelTextAppeared::LabelTextAppeared(std::string name, std::string expected) {
  objectName = std::move(name);
  param = std::move(expected);
}

// Checks run from existence to activity, component and text, so m_error names the first obstacle
// met on the latest poll.
bool UITest::LabelTextAppeared::Satisfied() {
  auto* go = FindObjectByPath(objectName);
  if (!go) {
    // The lookup finds only active objects: an inactive one is told apart by a search of all of them.
    for (auto* any : engine::Engine::Current().AllObjects())
      if (any->name() == objectName) go = any;
  }
  if (!go) {
    m_error = "Label object " + objectName + " does not exist";
    return false;
  }
  if (!go->activeInHierarchy()) {
    m_error = "Label object " + objectName + " is inactive";
    return false;
  }
  auto* text = go->GetComponent<engine::Text>();
  if (!text) {
    m_error = "Label object " + objectName + " has no Text attached";
    return false;
  }
  if (text->text() != param) {
    m_error = "Label " + objectName + "\n text expected: " + param + ",\n actual: " + text->text();
    return false;
  }
  m_error.clear();
  return true;
}

bool UITest::SceneLoaded::Satisfied() { return engine::Engine::Current().activeSceneName() == param; }

// Each call looks the object up afresh and leaves it in `o`, which callers read once the wait is
// over.
bool UITest::ObjectAppeared::Satisfied() {
  o = FindObjectByPath(m_path);
  return o && o->activeInHierarchy();
}

// The name is copied now so that a message can still name the button after the object is gone;
// m_given tells that case from a null passed in.
UITest::ButtonAccessible::ButtonAccessible(engine::GameObject* button)
    : m_button(button), m_name(button ? button->name() : ""), m_given(button != nullptr) {}

// An empty message means that the button can be pressed. An object without a Button component
// passes as soon as it has a click handler; the checks on being enabled, interactable and observed
// apply to a Button alone.
std::string UITest::ButtonAccessible::Message() const {
  if (!m_given) return "Button  not found";
  auto* go = m_button.Get();
  if (!go) return "Button " + m_name + " not found";
  // A click on a button that went out of sight since it appeared (a story hiding the menu) is dropped.
  if (!go->activeInHierarchy()) return "Button " + m_name + " cannot handle a pointer click (it is not shown)";
  if (go->GetComponents<engine::IPointerClickHandler>().empty())
    return "Button " + m_name + " cannot handle a pointer click (nothing on it takes one)";
  // A button's click that no screen awaits yet (a dialog still coming in) would be lost.
  if (auto* button = go->GetComponent<engine::Button>()) {
    if (!button->isActiveAndEnabled()) return "Button " + m_name + " cannot handle a pointer click (it is disabled)";
    if (!button->IsInteractable()) return "Button " + m_name + " cannot handle a pointer click (it is not interactable)";
    if (!button->onClick().HasObservers())
      return "Button " + m_name + " cannot handle a pointer click (no screen waits for it yet)";
  }
  return "";
}

std::string UITest::ButtonAccessible::ToString() const {
  const std::string message = Message();
  return message.empty() ? "Button " + m_name + " is accessible" : message;
}

// Reuses a live host if there is one. It is kept across scene loads because a wait that spans
// LoadScene depends on its destruction token.
UITestHost& UITest::mb() {
  auto& e = engine::Engine::Current();
  for (auto* host : e.FindObjectsOfType<UITestHost>(true))
    if (!host->gameObject()->IsDestroyed()) return *host;
  auto* go = engine::GameObject::Create("mb");
  engine::DontDestroyOnLoad(go);
  return *go->AddComponent<UITestHost>();
}

namespace {
// One text serves the whole process: with a story reader running beside a routine, it shows
// whichever wait polled last.
std::string& CurrentWaitText() {
  static std::string text;
  return text;
}
}  // namespace

const std::string& UITest::CurrentWait() { return CurrentWaitText(); }

bool UITest::StageSettled(const std::string& stage) {
  auto* manager = boot::SceneTransitionManager::TryInstance();
  // Without a manager a named stage is never settled; an empty name settles once some scene is
  // active.
  if (!manager) return stage.empty() && !engine::Engine::Current().activeSceneName().empty();
  const std::string& shown = manager->CurrentStageName();
  return !manager->IsLoadRunning() && !shown.empty() && (stage.empty() || shown == stage);
}

bool UITest::ObjectDisappeared::Satisfied() {
  if (ObjectAppeared::Satisfied()) {
    m_seen = true;
    return false;
  }
  // Absence alone is not enough, since the object may not have been made yet: it counts after a
  // sighting, or once the stage has settled.
  return m_seen || StageSettled(m_stage);
}

engine::Task<void> UITest::WaitFor(ConditionPtr condition, std::source_location where) {
  const std::string asked = std::string(where.file_name()) + ":" + std::to_string(where.line());
  auto token = mb().GetCancellationTokenOnDestroy();
  // The frames' real durations summed, read off the loop's clock (a float sum of 1/60 drifts).
  const double start = engine::Engine::Current().time.unscaledTime;
  for (;;) {
    // Tested before the timeout, so a condition that holds on a late poll still passes, and one
    // that holds at once returns without letting a frame go by.
    if (condition->Satisfied()) {
      CurrentWaitText().clear();
      co_return;
    }
    CurrentWaitText() = condition->ToString();
    if (engine::Engine::Current().time.unscaledTime - start > WaitTimeout) {
      CurrentWaitText().clear();
      throw ScenarioTimeout("Operation timed out: " + condition->ToString() + "\n  at " + asked);
    }
    // WaitIntervalFrames must be at least 1: at 0 the loop would never yield, and the clock it
    // measures by could not advance.
    for (int i = 0; i < static_cast<int>(WaitIntervalFrames); ++i) co_await engine::NextFrame(token);
  }
}

engine::Task<void> UITest::LoadScene(std::string sceneName) {
  auto& e = engine::Engine::Current();
  // An unknown scene fails here at once instead of waiting out the timeout.
  if (!e.HasScene(sceneName)) throw std::runtime_error("LoadScene: there is no scene " + sceneName);
  (void)mb();
  e.LoadScene(sceneName);
  MT_STEP(WaitFor(std::make_shared<SceneLoaded>(sceneName)));
}

engine::Task<void> UITest::AssertLabel(std::string id, std::string text) {
  MT_STEP(WaitFor(std::make_shared<LabelTextAppeared>(std::move(id), std::move(text))));
}

// Appearing and becoming clickable are two separate waits, each with its own full timeout.
engine::Task<void> UITest::Press(std::string buttonName) {
  auto appeared = std::make_shared<ObjectAppeared>(buttonName);
  MT_STEP(WaitFor(appeared));
  MT_STEP(Press(appeared->o));
}

engine::Task<void> UITest::Press(engine::GameObject* button) {
  // The object may be destroyed while the wait runs, so it is held by handle and fetched again
  // before the click.
  engine::Handle<engine::GameObject> target(button);
  MT_STEP(WaitFor(std::make_shared<ButtonAccessible>(button)));
  if (auto* go = target.Get()) {
    engine::PointerEventData click;
    click.pointerPress = go;
    click.pointerCurrentRaycast = go;
    // Every click handler on the object gets the event, not just a Button.
    for (auto* handler : go->GetComponents<engine::IPointerClickHandler>()) handler->OnPointerClick(click);
  }
  auto token = mb().GetCancellationTokenOnDestroy();
  // Lets one frame pass so that the game can react to the click before the scenario's next step.
  co_await engine::NextFrame(token);
}

engine::Task<void> UITest::Wait(double seconds) {
  auto token = mb().GetCancellationTokenOnDestroy();
  co_await engine::Delay(seconds, token);
}

}  // namespace services
