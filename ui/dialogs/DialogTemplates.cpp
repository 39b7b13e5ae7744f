/*
 * Keeps one shared instance per template name in a table that the engine holds as a service,
 * created on first use. Instantiate records the new object under its name, Loaded finds it again,
 * and ReleaseTemplate destroys it and drops the entry. InstantiateUnlisted bypasses the table, so
 * its caller has to look after the object.
 */
#include "ui/dialogs/DialogTemplates.h"

#include <map>
#include <memory>

#include "engine/Engine.h"

namespace ui {

using namespace engine;

namespace {
struct LoadedTemplates {
  std::map<std::string, Handle<GameObject>> byName;
};
LoadedTemplates& Table() {
  auto& e = Engine::Current();
  auto* t = e.GetService<LoadedTemplates>();
  return t ? *t : *e.SetService(std::make_shared<LoadedTemplates>());
}
}  // namespace

GameObject* DialogTemplates::Loaded(const std::string& name) {
  auto& t = Table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second.Get();
}

GameObject* DialogTemplates::InstantiateUnlisted(const std::string& name, Transform* parent) {
  GameObject* go = Engine::Current().Instantiate(name, parent);
  if (!go) throw std::runtime_error("no dialog template '" + name + "'");
  return go;
}

GameObject* DialogTemplates::Instantiate(const std::string& name, Transform* parent) {
  GameObject* go = InstantiateUnlisted(name, parent);
  Table().byName[name] = go;
  return go;
}

void DialogTemplates::ReleaseTemplate(Component* component) {
  if (!component) return;
  if (auto* manager = boot::DynamicPrefabManager::TryInstance(); manager && manager->Holds(component->gameObject())) {
    manager->ReleasePrefab(component).Forget();
    return;
  }
  // The template name is not known here, so the entry is found by its object; an object that is
  // not listed is left alone.
  auto& t = Table();
  for (auto it = t.byName.begin(); it != t.byName.end(); ++it)
    if (it->second.Get() == component->gameObject()) {
      Destroy(component->gameObject());
      t.byName.erase(it);
      return;
    }
}

}  // namespace ui
