#pragma once
// Loads dialogs from their object templates by name and releases them. A name registered with the dynamic
// template manager is loaded and released through it; any other template is instantiated under the given
// parent, and the load waits one frame, so the dialog has had its first run (registered and hidden) when the
// caller gets it; a template already loaded yields the loaded instance. Releasing destroys it; a later load
// makes a fresh one.
#include <stdexcept>
#include <string>

#include "boot/DynamicPrefabManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace ui {

class DialogTemplates {
 public:
  // Fails (std::runtime_error) when no template has that name or the instance lacks a T.
  template <class T>
  static engine::Task<T*> LoadTemplate(std::string name, engine::Transform* parent) {
    // A name the dynamic template manager holds is its instance, under the parent it was registered with.
    if (auto* manager = boot::DynamicPrefabManager::TryInstance(); manager && manager->IsRegistered(name)) {
      const bool fresh = !manager->IsLoaded(name);
      engine::Task<engine::GameObject*> load = manager->LoadObject(name);
      engine::GameObject* loaded = co_await load;
      // As below: a fresh instance has had its first run when the caller gets it.
      if (fresh && loaded) {
        engine::Handle<engine::GameObject> keep(loaded);
        co_await engine::NextFrame();
        loaded = keep.Get();
      }
      T* component = loaded ? loaded->template GetComponent<T>() : nullptr;
      if (!component) throw std::runtime_error("dialog template '" + name + "' has no such component");
      co_return component;
    }
    engine::Handle<engine::GameObject> go = Loaded(name);
    if (!go) {
      go = Instantiate(name, parent);
      co_await engine::NextFrame();
    }
    T* component = go ? go->template GetComponent<T>() : nullptr;
    if (!component) throw std::runtime_error("dialog template '" + name + "' has no such component");
    co_return component;
  }
  static void ReleaseTemplate(engine::Component* component);

 private:
  static engine::GameObject* Loaded(const std::string& name);
  static engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);
};

}  // namespace ui
