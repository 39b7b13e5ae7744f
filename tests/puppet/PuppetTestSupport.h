#pragma once
// A scene for the puppets: the real start-up (the settings come from the content's catalogue, the puppet
// settings among them), the app data for the costumes, the two rooms, the puppet templates, and a script
// bridge that records what the puppets send. Frames are fixed steps of 1/50 s, one fixed step each.
#include <memory>
#include <string>
#include <vector>

#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Camera.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetSettings.h"
#include "puppet/PuppetTemplates.h"

namespace puppet::test {

class RecordingBridge : public foundation::IScriptBridge {
 public:
  void Send(const std::string& jsCode) override { sent.push_back(jsCode); }
  std::vector<std::string> sent;
};

struct PuppetScene {
  static constexpr double Frame = 0.02;
  engine::Engine eng;
  boot::Initializer* initializer = nullptr;
  foundation::AppData* app = nullptr;
  RecordingBridge* bridge = nullptr;
  engine::Transform* isoPath = nullptr;
  engine::Transform* theaterRoom = nullptr;

  PuppetScene() {
    engine::Log::SetConsoleOutput(false);
    auto& assets = engine::Assets::Get();
    assets.SetContentFolder(MT_CONTENT_DIR);
    assets.LoadLocalCatalog(std::string(MT_CONTENT_DIR) + "/catalog.json");
    RegisterPuppetContent(eng);
    auto owned = std::make_shared<RecordingBridge>();
    bridge = owned.get();
    eng.SetService<foundation::IScriptBridge>(owned);
    engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
    initializer = engine::GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
    initializer->masterDataStep = []() -> engine::Task<void> { co_return; };
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    isoPath = engine::GameObject::Create(PuppetCore::FieldRoomName)->transform();
    theaterRoom = engine::GameObject::Create(PuppetCore::TheaterRoomName)->transform();
    engine::GameObject::Create("TheaterCamera", theaterRoom)->AddComponent<engine::Camera>();
  }
  ~PuppetScene() { eng.DestroyAll(); }

  void Step(int frames = 1) { eng.StepFrames(frames, Frame); }
  bool StepUntil(const std::function<bool()>& done, int frames = 300) { return eng.StepUntil(done, frames, Frame); }

  // A core as the loader makes one: named, kind, habitat and body set, then shown; started and bound.
  PuppetCore* Make(const std::string& name, Kind kind, HabitatType habitat, const std::string& body = "") {
    engine::GameObject* go = eng.Instantiate(habitat == HabitatType::Field ? FieldCoreTemplate : TheaterCoreTemplate);
    go->SetName(name);
    auto* core = go->GetComponent<PuppetCore>();
    core->SetPuppetKind(kind);
    core->SetHabitat(habitat);
    if (!body.empty()) core->SetPuppetBody(body);
    go->SetActive(true);
    StepUntil([&] { return core->IsStarted() && core->IsInitialized(); });
    return core;
  }
};

}  // namespace puppet::test
