#pragma once
// Loads dialogs from their object templates by name and releases them. A name registered with the dynamic
// template manager is loaded and released through it; any other template is instantiated under the given
// parent, and the load waits one frame, so the dialog has had its first run (registered and hidden) when the
// caller gets it; a template already loaded yields the loaded instance. Releasing destroys it; a later load
// makes a fresh one. A message box is not shared that way: each open message has an object of its own
// (OwnedDialog), so two open at once keep their own texts and answers.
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

  // One use of a dialog template: a fresh object under `parent`, had its first run when the load ends,
  // destroyed when the holder goes (also when the awaiting task is dropped).
  template <class T>
  class OwnedDialog {
   public:
    OwnedDialog() = default;
    OwnedDialog(OwnedDialog&& other) noexcept : m_object(std::move(other.m_object)) { other.m_object = {}; }
    OwnedDialog& operator=(OwnedDialog&&) = delete;
    ~OwnedDialog() {
      if (m_object) engine::Destroy(m_object.Get());
    }
    // Null once the object died.
    T* Get() const { return m_object ? m_object->template GetComponent<T>() : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

   private:
    friend class DialogTemplates;
    engine::Handle<engine::GameObject> m_object;
  };
  // Fails (std::runtime_error) when no template has that name or the instance lacks a T.
  template <class T>
  static engine::Task<OwnedDialog<T>> LoadOwned(std::string name, engine::Transform* parent) {
    OwnedDialog<T> owned;
    owned.m_object = InstantiateUnlisted(name, parent);
    co_await engine::NextFrame();
    if (!owned) throw std::runtime_error("dialog template '" + name + "' has no such component");
    co_return owned;
  }

 private:
  static engine::GameObject* InstantiateUnlisted(const std::string& name, engine::Transform* parent);
  static engine::GameObject* Loaded(const std::string& name);
  static engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);
};

}  // namespace ui
