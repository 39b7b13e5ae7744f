#include "app/demos/FieldDemo.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/Camera.h"
#include "field/FieldSettings.h"
#include "field/FieldTemplates.h"
#include "field/GrowStructure.h"
#include "foundation/core/JsonNode.h"

namespace demos {
namespace {

using namespace engine;

// Holds the settings read for the demo and moves one structure a stage on every few seconds.
class FieldDemoDriver : public Component {
 public:
  std::shared_ptr<field::FieldSettings> settings;
  std::vector<Handle<field::GrowStructure>> structures;
  double stepSeconds = 3;

 protected:
  void Start() override {
    // A varied first look: each structure settled at another stage.
    for (std::size_t i = 0; i < structures.size(); ++i)
      if (auto* s = structures[i].Get()) s->Init(static_cast<int>(i) % Stages(*s));
  }
  void Update() override {
    m_elapsed += Engine::Current().time.deltaTime;
    if (m_elapsed < stepSeconds || structures.empty()) return;
    m_elapsed = 0;
    auto* s = structures[m_next++ % structures.size()].Get();
    if (!s) return;
    if (s->GetIndex() + 1 >= Stages(*s)) s->SetCondition(0);
    else s->Next();
  }
  void OnDestroy() override {
    if (settings) settings->Clear();
  }

 private:
  static int Stages(field::GrowStructure& s) {
    auto* d = s.Director();
    const int n = d ? static_cast<int>(d->duration() / field::GrowStructure::SkipTime) : 1;
    return n > 0 ? n : 1;
  }
  double m_elapsed = 0;
  std::size_t m_next = 0;
};

}  // namespace

void RegisterFieldDemo(const std::string& contentDir, const std::string& fieldName) {
  field::RegisterFieldTemplates();
  Engine::Current().RegisterScene(FieldDemoScene, [contentDir, fieldName] {
    auto settings = std::make_shared<field::FieldSettings>();
    const auto file = std::filesystem::path(contentDir) / "settings" / "FieldSettings.json";
    try {
      foundation::FromJsonOverwrite(Files::ReadFile(file).value_or(""), *settings);
    } catch (const std::exception& e) {
      Log::Error("FieldDemo: {} cannot be read: {}", file.string(), e.what());
    }
    settings->Setup();
    const field::FieldSettings::FieldInfo* entry = settings->Find(fieldName);
    if (!entry) {
      Log::Error("FieldDemo: the field settings have no field \"{}\"", fieldName);
      return;
    }
    auto* camGo = GameObject::Create("FieldCamera");
    camGo->SetTag("MainCamera");
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = entry->OrthographicSize();
    camera->backgroundColor = Color(0.55f, 0.78f, 0.92f, 1);
    camGo->transform()->SetPosition({entry->CameraPosition().x, entry->CameraPosition().y, -10});

    auto* root = GameObject::Create("BackGround");
    auto* driver = root->AddComponent<FieldDemoDriver>();
    driver->settings = settings;
    GameObject* fieldGo = Engine::Current().Instantiate(entry->Prefab(), root->transform());
    if (!fieldGo) return;
    fieldGo->SetName("[BG]");
    for (auto* director : fieldGo->GetComponentsInChildren<TimelineDirector>())
      driver->structures.emplace_back(director->gameObject()->GetOrAddComponent<field::GrowStructure>());
  });
}

}  // namespace demos
