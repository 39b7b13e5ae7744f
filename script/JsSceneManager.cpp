/*
 * Ties the states of a stage graph to the page's scene scripts. Entering a state starts a
 * background wait for the engine and the manager, after which SendTrigger clears the flags and
 * sends onScene. The page answers through the special target, whose handler raises the flags that
 * the two wait functions poll. Start data travels separately through JsSceneManager::StartScene.
 */
#include "script/JsSceneManager.h"

#include "boot/SceneTransitionContainer.h"
#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "script/JavaScriptEngine.h"

namespace script {

void JsSceneManager::AwakeChild() {
  foundation::ScriptRegistry::Get().AddSpTarget(
      SpTargetName,
      [this](const foundation::JsonNode& data) {
        // A call without cmd throws, while an unknown cmd changes nothing and still answers true.
        if (!data.ContainsKey("cmd")) throw foundation::InvalidOperationException("ScriptScene: cmd is missing.");
        const std::string cmd = data["cmd"].GetNoException<std::string>("");
        if (cmd == "Loaded") IsLoaded = true;
        else if (cmd == "Initialized") IsReady = true;
        return foundation::ScriptResult(foundation::JsonValue(true));
      },
      this);
  m_initialized = true;
}

const foundation::ScriptBinding& JsSceneManager::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("JsSceneManager")
                                                       .Field("IsLoaded", &JsSceneManager::IsLoaded)
                                                       .Field("IsReady", &JsSceneManager::IsReady);
  return binding;
}

engine::Task<void> JsSceneManager::SendTrigger(std::string nextScene) {
  // The object may be destroyed during the wait, so it is reached through a handle that is tested
  // afterwards.
  engine::Handle<JsSceneManager> self(this);
  co_await JavaScriptEngine::WaitForInitialized(GetCancellationTokenOnDestroy());
  if (!self) co_return;
  // Cleared before onScene is sent: the last scene's flags would satisfy a wait at once, and
  // clearing later could wipe out a quick report.
  IsLoaded = false;
  IsReady = false;
  // The name is data: escaped, so a scene name never becomes code (ordinary names read as before).
  std::string js = "onScene(";
  foundation::WriteJsonString(js, nextScene);
  js += ")";
  JavaScriptEngine::SendToPage(js);
}

void JsSceneManager::StartScene(const std::string& json) { JavaScriptEngine::SendToPage("SceneStart(" + json + ")"); }

engine::Task<void> JsSceneManager::WaitForLoaded(engine::CancellationToken token) {
  co_await engine::WaitUntil(
      [] {
        // Looked up at each poll, so a missing manager just counts as not loaded.
        auto* m = TryInstance();
        return m && m->IsLoaded;
      },
      token);
}

engine::Task<void> JsSceneManager::WaitForInitialized(engine::CancellationToken token) {
  co_await engine::WaitUntil(
      [] {
        auto* m = TryInstance();
        return m && m->IsReady;
      },
      token);
}

void JsSceneState::OnStateEnter() {
  // Cancels a start still waiting from an earlier entry, so one state never has two under way.
  OnStateExit();
  // Linked to the object's destruction, so either leaving the state or destroying the object ends
  // the wait.
  m_pending = std::make_shared<engine::CancellationTokenSource>(
      engine::CancellationTokenSource::CreateLinkedTokenSource(GetCancellationTokenOnDestroy(), {}));
  StartScene(m_pending->Token()).Forget();
}

void JsSceneState::OnStateExit() {
  if (m_pending) m_pending->Cancel();
  m_pending.reset();
}

void JsSceneState::OnDestroy() { OnStateExit(); }

engine::Task<void> JsSceneState::StartScene(engine::CancellationToken token) {
  engine::Handle<JsSceneState> self(this);
  {
    engine::Task<void> ready = JavaScriptEngine::WaitForInitialized(token);
    co_await ready;
  }
  co_await engine::WaitUntil([] { return JsSceneManager::TryInstance() != nullptr; }, token);
  if (!self || token.IsCancellationRequested()) co_return;
  // The start is now handed over; leaving the state after this point no longer cancels it.
  m_pending.reset();
  JsSceneManager::TryInstance()->SendTrigger(_message).Forget();
}

void JsSceneState::AddToStages(boot::SceneTransitionContainer& container) {
  for (const auto& [name, stage] : container.StageStates()) {
    if (stage._sceneScript.empty()) continue;
    auto* state = container.gameObject()->AddComponent<JsSceneState>();
    state->_message = stage._sceneScript;
    // The graph's callbacks may outlive the component, so they hold a handle and do nothing once
    // it is gone.
    engine::Handle<JsSceneState> handle(state);
    container.StateGraph().OnEnter(name, [handle](const engine::StateChange&) {
      if (auto* s = handle.Get()) s->OnStateEnter();
    });
    container.StateGraph().OnExit(name, [handle](const engine::StateChange&) {
      if (auto* s = handle.Get()) s->OnStateExit();
    });
  }
}

}  // namespace script
