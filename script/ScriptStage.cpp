/*
 * Assembles the script bridge on a single game object and makes it known to the engine as a stage
 * template, together with the service that adds the scene script states to the transition
 * container.
 */
#include "script/ScriptStage.h"

#include <memory>

#include "boot/GameBoot.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "script/JsonStorage.h"
#include "script/MessageDialogHandler.h"
#include "script/Wipe.h"

namespace script::ScriptStage {

namespace {

class SceneStates : public boot::IStateBehaviours {
 public:
  void AddTo(boot::SceneTransitionContainer& container) override { JsSceneState::AddToStages(container); }
};

}  // namespace

// The engine's stage template callback, handed over by Register; the returned object carries all
// six components.
engine::GameObject* Build(engine::Transform* parent) {
  auto* go = engine::GameObject::Create("Script", parent);
  go->AddComponent<JavaScriptEngine>();
  go->AddComponent<JavaScriptHandler>();
  go->AddComponent<JsSceneManager>();
  go->AddComponent<JsonStorage>();
  go->AddComponent<Wipe>();
  go->AddComponent<MessageDialogHandler>();
  return go;
}

void Register() {
  auto& e = engine::Engine::Current();
  e.RegisterTemplate(StageTemplate, Build);
  // A state service that is already set stays in place, so a repeated call does not replace it.
  if (!e.GetService<boot::IStateBehaviours>()) e.SetService<boot::IStateBehaviours>(std::make_shared<SceneStates>());
}

}  // namespace script::ScriptStage
