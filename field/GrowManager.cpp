/*
 * Swaps the stage's field and keeps the list of structures found in it. LoadField drops the old
 * field and starts LoadTask, which instantiates the template and hands over to PostProcess; that
 * rebuilds the list, restores the saved stages, sets m_isLoaded and raises the shared loaded
 * event, in that order. The waiting tasks poll the two flags, so a load has to reach PostProcess
 * for them to finish. m_loadSerial decides which of several overlapping loads may touch the shared
 * state.
 */
#include "field/GrowManager.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "boot/AssetAwait.h"
#include "boot/Initializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Assets.h"
#include "field/GrowStructure.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Extensions.h"
#include "foundation/core/JsonNode.h"
#include "foundation/persistence/SaveData.h"
#include "script/JsPrefabLoader.h"

namespace field {
namespace {

// The loaded event is shared by every manager of the current engine.
struct LoadedEvent {
  engine::Subject<engine::Unit> subject;
};

// The main menu's layouts, as its SetType takes them.
constexpr int kFieldMenu = 0;
constexpr int kRoomMenu = 1;

// The main menu lives above the field library's own headers; it is reached the way the scripts reach it.
void SetMenuType(int type) {
  foundation::ScriptRef menu = foundation::ScriptRegistry::Get().FindTarget("MainMenu");
  foundation::IScriptTarget* target = menu.Target();
  if (!target) {
    engine::Log::Warn("GrowManager: no main menu to set the layout {} on", type);
    return;
  }
  // A script error ends here as a warning, so ChangeField still returns its snapshot.
  try {
    target->Invoke("SetType", {foundation::JsonNode(foundation::JsonValue(type))});
  } catch (const std::exception& e) {
    engine::Log::Warn("GrowManager: the main menu's layout was not set: {}", e.what());
  }
}

}  // namespace

engine::Subject<engine::Unit>& GrowManager::OnLoaed() { return foundation::Singleton<LoadedEvent>::Instance().subject; }

void GrowManager::SetFieldName(std::string fieldName) {
  m_fieldName = std::move(fieldName);
  m_fieldInfo = nullptr;
  m_fieldInfoOwner = nullptr;
}

const FieldSettings::FieldInfo* GrowManager::FieldInfo() {
  // The cached entry points into the settings it came from; settings reloaded since are asked again.
  if (m_fieldInfo && m_fieldInfoOwner == FieldSettings::Instance()) return m_fieldInfo;
  // The owner is remembered with the entry, because the entry is only valid while that settings
  // instance is the current one. A failed lookup leaves the entry null, so the next call searches
  // again.
  m_fieldInfoOwner = FieldSettings::Instance();
  m_fieldInfo = m_fieldInfoOwner ? m_fieldInfoOwner->Find(m_fieldName) : nullptr;
  return m_fieldInfo;
}

// A linear search in discovery order. PostProcess keeps the keys unique, so there is at most one
// match; the result is also null when the structure behind the handle is gone.
GrowStructure* GrowManager::FindStructure(const std::string& key) const {
  for (const auto& [name, structure] : m_structures)
    if (name == key) return structure.Get();
  return nullptr;
}

void GrowManager::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

// Runs once per manager: waits for the boot, becomes reachable for scripts, picks the first field
// and waits until it is in place.
engine::Task<void> GrowManager::StartTask(engine::CancellationToken token) {
  engine::Task<void> init = boot::Initializer::WaitForInitialized(token);
  co_await init;
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  // Minimal stays the choice when there is no app data or it may not be updated. Otherwise the
  // saved name is used, or "Field" when that name is empty.
  std::string first = MinimalField;
  if (auto* app = foundation::AppData::TryInstance(); app && app->IsUpdatable())
    first = app->FieldName().empty() ? std::string(DefaultField) : app->FieldName();
  // The saved name is app data the scripts may write; one without a field would keep the stage waiting.
  if (first != DefaultField && !FieldSettings::Lookup(first)) {
    engine::Log::Warn("GrowManager: the saved field \"{}\" has no field settings entry; \"{}\" is shown", first,
                      DefaultField);
    first = DefaultField;
  }
  LoadField(first);
  engine::Task<void> loaded = WaitForLoaded();
  co_await loaded;
  // Set once after the first load; later field changes only toggle m_isLoaded.
  m_isInitialized = true;
}

void GrowManager::LoadField(const std::string& fieldName) {
  // The shortcut needs a live field as well as a matching, current entry. While a load is still on
  // its way m_loadedField is null, so asking for the same name again starts a new load that
  // replaces the pending one.
  if (m_fieldInfo && m_fieldInfoOwner == FieldSettings::Instance() && m_fieldInfo->Name() == fieldName &&
      m_loadedField) {
    PostProcess();
    return;
  }
  // A name without an entry would leave the stage without a field: the current one stays.
  const FieldSettings::FieldInfo* entry = FieldSettings::Lookup(fieldName);
  if (!entry) {
    engine::Log::Error("GrowManager: the field \"{}\" has no field settings entry; \"{}\" stays", fieldName,
                       m_fieldName);
    return;
  }
  // The name goes first, since it clears the cached entry and FieldInfo below must find the new
  // one. The flag has to drop before LoadTask starts, because PostProcess raises it again.
  SetFieldName(fieldName);
  m_isLoaded = false;
  UnloadField();
  LoadTask(FieldInfo()->Prefab(), GetCancellationTokenOnDestroy()).Forget();
}

void GrowManager::UnloadField() {
  // The pointer is kept aside so that the handle and the structure list are already empty while
  // the old field is taken down.
  engine::GameObject* loaded = m_loadedField.Get();
  m_loadedField.Reset();
  m_structures.clear();
  if (!loaded) return;
  loaded->SetActive(false);
  if (auto* loader = foundation::ScriptRegistry::Get().GetTarget<script::JsPrefabLoader>())
    loader->KillGroup(FurnitureGroup);
  // Instances that the asset system does not release itself are destroyed directly.
  if (!engine::Assets::Get().ReleaseInstance(loaded)) engine::Destroy(loaded);
}

// The prefab name is taken by value because the coroutine outlives the call that started it.
engine::Task<void> GrowManager::LoadTask(std::string prefab, engine::CancellationToken token) {
  // If load A takes serial 1 and load B then takes 2, A finds 1 != 2 when it resumes, gives its
  // instance back and leaves m_loadedField to B.
  const int serial = ++m_loadSerial;
  // The manager can be destroyed during the await, so this handle is tested before any member is
  // used afterwards.
  engine::Handle<GrowManager> self(this);
  auto handle = engine::Assets::Get().InstantiateAsync(prefab, transform(), false, true);
  engine::Handle<engine::GameObject> instance;
  try {
    engine::Task<engine::Handle<engine::GameObject>> load = boot::AwaitHandle(handle);
    instance = co_await load;
  } catch (const std::exception& e) {
    // Gone with the stage: nothing was wanted any more.
    if (!self || token.IsCancellationRequested()) co_return;
    // PostProcess without a field leaves the list empty but still sets m_isLoaded and raises the
    // event. An older load that fails only logs, so it cannot end the wait for a newer one.
    engine::Log::Error("GrowManager: the field template \"{}\" could not be made: {}", prefab, e.what());
    // The stage goes on without a field rather than waiting for one that never comes.
    if (serial == m_loadSerial) PostProcess();
    co_return;
  }
  if (token.IsCancellationRequested() || !self) co_return;
  engine::GameObject* go = instance.Get();
  if (!go) co_return;
  if (serial != m_loadSerial) {
    // A later load took over while this one was on its way.
    if (!engine::Assets::Get().ReleaseInstance(go)) engine::Destroy(go);
    co_return;
  }
  // Must be stored before PostProcess, which searches this object for directors.
  m_loadedField = go;
  go->SetName(LoadedFieldName);
  PostProcess();
}

// Also runs again on a field already in place, so it starts from an empty list and reuses
// GrowStructure components that exist.
void GrowManager::PostProcess() {
  m_structures.clear();
  // The keys so far, and per name the first number that may still be free (keys are only added, so a
  // number found taken stays taken): numbering a crowd of duplicates stays quick.
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, int> firstFree;
  if (engine::GameObject* root = m_loadedField.Get()) {
    for (auto* director : root->GetComponentsInChildren<engine::TimelineDirector>()) {
      engine::GameObject* owner = director->gameObject();
      auto* structure = owner->GetOrAddComponent<GrowStructure>();
      const std::string& name = owner->name();
      std::string key = name;
      if (taken.count(key)) {
        key.clear();
        // Three objects named "Tree" get the keys "Tree", "Tree000" and "Tree001". The reference
        // advances the stored counter, so the third starts at 1 instead of trying 0 again.
        int& n = firstFree[name];
        for (; n < 999; ++n) {
          std::string candidate = fmt::format("{}{:03}", name, n);
          if (!taken.count(candidate)) {
            key = std::move(candidate);
            ++n;
            break;
          }
        }
        // Still empty when every suffix from 000 to 998 is taken.
        if (key.empty()) {
          engine::Log::Error("GrowManager: no free key is left for another structure named \"{}\"; it is left out",
                             name);
          continue;
        }
        engine::Log::Warn("------ found same name object: {} => {}", name, key);
      }
      // The set takes its copy first, as the next line moves the key away.
      taken.insert(key);
      m_structures.emplace_back(std::move(key), engine::Handle<GrowStructure>(structure));
    }
  }
  // Restoring looks structures up by key, so the list must be complete. The flag is set before the
  // event so that listeners already see the field as loaded.
  RestoreStages();
  m_isLoaded = true;
  OnLoaed().OnNext(engine::Unit{});
}

void GrowManager::RestoreStages() {
  const std::string key = std::string(StructureSaveData) + "_" + m_fieldName;
  const std::string text = foundation::SaveData::Instance().LoadText(key);
  // Nothing stored means the structures keep the stage they have.
  if (text.empty()) return;
  std::string error;
  foundation::JsonNode stages = foundation::JsonNode::Parse(text, &error);
  if (!error.empty() || !stages.AsList()) {
    engine::Log::Error("GrowManager: the stored stages \"{}\" are not a JSON list ({}); no stage is restored", key,
                       error.empty() ? "another value" : error);
    return;
  }
  const int count = stages.Count();
  for (int i = 0; i < count; ++i) {
    foundation::JsonNode element = stages[i];
    if (!element.AsDictionary() || !element.ContainsKey("name") || !element.ContainsKey("idx")) continue;
    foundation::JsonNode stage = element["idx"];
    // Anything but a number becomes NaN, so the one test below rejects it along with infinite and
    // out-of-range values.
    const bool isNumber = !stage.IsNone() && (stage.IsType<std::int64_t>() || stage.IsType<double>());
    const double idx = isNumber ? stage.Get<double>() : std::numeric_limits<double>::quiet_NaN();
    // Converting a double outside the int range is undefined, hence the check before the cast. A
    // fraction is cut off: 2.7 restores stage 2.
    if (!std::isfinite(idx) || idx < std::numeric_limits<int>::min() || idx > std::numeric_limits<int>::max()) {
      engine::Log::Warn("GrowManager: the stored stage {} of \"{}\" is not a stage number; skipped", i, key);
      continue;
    }
    SetCondition(element["name"].Get<std::string>(), static_cast<int>(idx));
  }
}

// With noWait the caller gets no text, and the menu layout is left alone because the load may
// still be running.
engine::Task<std::optional<std::string>> GrowManager::ChangeField(std::string fieldName, bool noWait) {
  auto* app = foundation::AppData::TryInstance();
  if (!app || !app->IsUpdatable()) co_return std::nullopt;
  LoadField(fieldName);
  if (noWait) co_return std::nullopt;
  engine::Task<void> loaded = WaitForLoaded();
  co_await loaded;
  SetMenuType(fieldName == RoomField ? kRoomMenu : kFieldMenu);
  co_return Snapshot();
}

engine::Task<void> GrowManager::WaitForInitialized() {
  // The condition may be polled after the manager is gone; the handle then makes it false instead
  // of reading a dead object.
  engine::Handle<GrowManager> self(this);
  std::function<bool()> ready = [self] { return self && self->IsInitialized(); };
  co_await engine::WaitUntil(ready, GetCancellationTokenOnDestroy());
}

engine::Task<void> GrowManager::WaitForLoaded() {
  engine::Handle<GrowManager> self(this);
  std::function<bool()> ready = [self] { return self && self->IsLoaded(); };
  co_await engine::WaitUntil(ready, GetCancellationTokenOnDestroy());
}

// Init, Jump and Next act on the first structure discovered, and do nothing when the list is empty
// or that structure has been destroyed.
void GrowManager::Init(int i) {
  if (m_structures.empty()) return;
  if (auto* s = m_structures.front().second.Get()) s->Init(i);
}

void GrowManager::Jump(int i) {
  if (m_structures.empty()) return;
  if (auto* s = m_structures.front().second.Get()) s->Jump(i);
}

void GrowManager::Next() {
  if (m_structures.empty()) return;
  if (auto* s = m_structures.front().second.Get()) s->Next();
}

void GrowManager::SetCondition(const std::string& name, int idx) {
  GrowStructure* structure = FindStructure(name);
  if (structure) {
    // Catching here lets RestoreStages carry on with the remaining entries when one structure
    // fails.
    try {
      structure->SetCondition(idx);
      return;
    } catch (const std::exception& e) {
      engine::Log::Warn("SetCondition:[{}] failed: {}", name, e.what());
    }
  }
  engine::Log::Warn("SetCondition:[{}] not found.", name);
}

// AppendStructures ends with a comma for further fields; it is trimmed before the closing brace.
// The field names stay unquoted, so this is a script literal and not strict JSON.
std::string GrowManager::Snapshot() const {
  std::string text = "{";
  StringBuilderExtenteions::AppendStructures(text, *this);
  foundation::StringBuilderExtensions::Trim(text, ',');
  text += "}";
  return text;
}

std::string& StringBuilderExtenteions::AppendStructures(std::string& text, const GrowManager& manager) {
  text += "FieldName:\"";
  text += manager.FieldName();
  text += "\",";
  text += "Structres:[";
  // A structure destroyed since the last PostProcess is still listed, with stage 0.
  for (const auto& [key, structure] : manager.Structures())
    text += fmt::format("{{name:\"{}\",idx:{}}},", key, structure ? structure->Condition() : 0);
  foundation::StringBuilderExtensions::Trim(text, ',');
  text += "],";
  return text;
}

void GrowManager::OnBeforeDestroy() {
  if (engine::GameObject* loaded = m_loadedField.Get()) {
    m_loadedField.Reset();
    m_structures.clear();
    engine::Assets::Get().ReleaseInstance(loaded);
  }
}

void GrowManager::OnDestroy() {
  foundation::SingletonBehaviour<GrowManager>::OnDestroy();
}

// Built on the first call and shared by all managers, as it holds member pointers and no instance.
// Scripts that omit noWait wait for the field.
const foundation::ScriptBinding& GrowManager::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("GrowManager")
          .Op("LoadField", &GrowManager::LoadField, {"fieldName"})
          .Op("ChangeField", &GrowManager::ChangeField, {"fieldName", {"noWait", false}})
          .Op("WaitForInitialized", &GrowManager::WaitForInitialized)
          .Op("WaitForLoaded", &GrowManager::WaitForLoaded)
          .Op("Init", &GrowManager::Init, {"i"})
          .Op("Jump", &GrowManager::Jump, {"i"})
          .Op("Next", &GrowManager::Next)
          .Op("SetCondition", &GrowManager::SetCondition, {"name", "idx"})
          .Property<GrowManager, std::string>("FieldName", [](GrowManager& g) { return g.FieldName(); })
          .Property<GrowManager, bool>("IsInitialized", [](GrowManager& g) { return g.IsInitialized(); })
          .Property<GrowManager, bool>("IsLoaded", [](GrowManager& g) { return g.IsLoaded(); });
  return binding;
}

}  // namespace field
