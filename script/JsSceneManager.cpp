#include "script/JsSceneManager.h"

#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "script/JavaScriptEngine.h"

namespace script {

void JsSceneManager::AwakeChild() {
  foundation::ScriptRegistry::Get().AddSpTarget(
      SpTargetName,
      [this](const foundation::JsonNode& data) {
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
  engine::Handle<JsSceneManager> self(this);
  co_await JavaScriptEngine::WaitForInitialized(GetCancellationTokenOnDestroy());
  if (!self) co_return;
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

void JsSceneState::OnStateEnter() { StartScene(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<void> JsSceneState::StartScene(engine::CancellationToken token) {
  co_await JavaScriptEngine::WaitForInitialized(token);
  co_await engine::WaitUntil([] { return JsSceneManager::TryInstance() != nullptr; }, token);
  JsSceneManager::TryInstance()->SendTrigger(_message).Forget();
}

}  // namespace script
