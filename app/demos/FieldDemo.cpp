#include "app/demos/FieldDemo.h"

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/EventSystem.h"
#include "field/FieldSettings.h"
#include "field/FieldTemplates.h"
#include "field/FieldView.h"
#include "field/GrowManager.h"
#include "foundation/core/JsonNode.h"

namespace demos {
namespace {

// Shows the structures grown a little, as a player some chapters in would see them.
engine::Task<void> GrowSome(engine::Handle<field::GrowManager> grow) {
  engine::Task<void> loaded = grow->WaitForLoaded();
  co_await loaded;
  if (!grow) co_return;
  for (const auto& [name, stage] : {std::pair{"House", 3}, {"Tree", 2}, {"Fountain", 2}, {"Bridge", 1}})
    grow->SetCondition(name, stage);
}

}  // namespace

bool RegisterFieldDemo(const std::string& contentDir, std::string& error) {
  const std::string path = contentDir + "/settings/FieldSettings.json";
  const auto text = engine::Files::ReadInputFile(path, 1 << 20, &error);
  if (!text) return false;
  auto settings = std::make_shared<field::FieldSettings>();
  try {
    foundation::FromJsonOverwrite(*text, *settings);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  engine::Engine::Current().RegisterScene(FieldDemoScene, [settings] {
    settings->Setup();
    field::RegisterFieldTemplates();
    engine::EventSystem::Get();
    field::BuildFieldView();
    // The start-up never runs here, so the manager is asked for the field directly.
    auto* grow = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
    grow->LoadField(field::GrowManager::DefaultField);
    GrowSome(grow).Forget();
  });
  return true;
}

}  // namespace demos
