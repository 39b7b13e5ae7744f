#pragma once
// A scene with the scene flow's pieces, on a manual clock: the scene-transition graph container, the
// wipes, the scene transition manager (without a logo) and an initializer whose three steps end at once
// unless a test hooks them. Templates are engine templates registered by each test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/DynamicPrefabManager.h"
#include "boot/Fade.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/GlobalParameter.h"

namespace boottest {

inline engine::Task<void> Done() { co_return; }

struct FlowScene {
  engine::Engine engine;
  boot::SceneTransitionContainer* container = nullptr;
  boot::SceneTransitionManager* manager = nullptr;
  boot::Initializer* initializer = nullptr;
  boot::Fade* fade = nullptr;

  explicit FlowScene(bool withManager = true, bool instantSteps = true) {
    engine::Log::SetConsoleOutput(false);
    container = engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
    fade = engine::GameObject::Create("Fade")->AddComponent<boot::Fade>();
    auto* go = engine::GameObject::Create("Initializer");
    initializer = go->AddComponent<boot::Initializer>();
    if (instantSteps) {
      initializer->settingsStep = [] { return Done(); };
      initializer->masterDataStep = [] { return Done(); };
    }
    if (withManager) {
      manager = engine::GameObject::Create("SceneTransitionManager")->AddComponent<boot::SceneTransitionManager>();
      manager->m_logoAsset.clear();
    }
  }
  ~FlowScene() { engine.DestroyAll(); }

  void Step(int frames = 1) { engine.StepFrames(frames, 1.0 / 60.0); }
  bool StepUntil(const std::function<bool()>& done, int frames = 600) { return engine.StepUntil(done, frames); }
  engine::ParameterSet& Params() { return *foundation::GlobalParameter::Container(); }
};

// A stage of the given template keys.
inline std::shared_ptr<boot::StageSetting> Stage(const std::string& name, std::vector<std::string> keys) {
  auto stage = std::make_shared<boot::StageSetting>();
  stage->name = name;
  for (auto& k : keys) stage->PrefabInformations.push_back({k, {}});
  return stage;
}

}  // namespace boottest
