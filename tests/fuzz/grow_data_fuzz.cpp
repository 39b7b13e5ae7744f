// The field's grow data: the structure stages the scripts store for a field ("TimeLineData_Field", a
// list of {"name", "idx"}), restored by the grow manager when it loads the game's own field template
// with the content's field settings; the structures are then moved on and jumped as the scripts do and
// the snapshot the scripts read is written. Entries that are no stage are passed over; nothing crashes,
// overflows or hangs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzFiles.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "field/FieldSettings.h"
#include "field/FieldTemplates.h"
#include "field/GrowManager.h"
#include "field/GrowStructure.h"
#include "foundation/appstate/AppData.h"
#include "foundation/core/Reflect.h"
#include "foundation/persistence/SaveData.h"

namespace {
engine::Task<void> Done() { co_return; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string stages(reinterpret_cast<const char*>(data), size);
  static const std::string settingsText =
      engine::Files::ReadFile(MT_SOURCE_DIR "/content/settings/FieldSettings.json").value_or("");
  engine::Engine eng;
  const auto folder = fuzz::WorkFolder() / "data";
  engine::Files::SetDataFolder(folder);
  eng.SetService(std::make_shared<engine::Prefs>(folder / "prefs"));
  foundation::SaveData::Instance().LoadSaveData();
  auto* app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
  app->SetIsUpdatable(true);
  app->SetFieldName("Field");
  engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
  auto* initializer = engine::GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
  initializer->masterDataStep = [] { return Done(); };
  initializer->settingsStep = [] { return Done(); };
  field::FieldSettings settings;
  foundation::FromJsonOverwrite(settingsText, settings);
  settings.Setup();
  field::RegisterFieldTemplates();
  foundation::SaveData::Instance().SaveText("TimeLineData_Field", stages, true);
  auto* manager = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
  eng.StepUntil([&] { return manager->IsInitialized(); }, 120);
  manager->Next();
  eng.StepFrames(2);
  for (const auto& [key, structure] : manager->Structures())
    if (auto* s = structure.Get()) {
      s->Init(s->Condition());
      s->Next();
    }
  eng.StepFrames(2);
  (void)manager->Snapshot();
  eng.DestroyAll();
  settings.Clear();
  std::filesystem::remove_all(folder);
  return 0;
}
