#pragma once
// Loads dialogs from their object templates by name and releases them. A load instantiates the template
// under the given parent and waits one frame, so the dialog has had its first run (registered and hidden)
// when the caller gets it; a template already loaded yields the loaded instance. Releasing destroys it; a
// later load makes a fresh one.
#include <stdexcept>
#include <string>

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
