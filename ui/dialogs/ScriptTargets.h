#pragma once
// The dialogs' road to the script bridge's table of named targets: every shielded dialog enters itself
// there under its template name when it first runs, and the title and download procedures find the
// scene's generic dialog there by type. An entry ends when its object is destroyed.
#include <string>

#include "engine/Component.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace ui {

class ScriptTargets {
 public:
  // Registers `target` under `targetName`. A taken name is refused with an error; the same object under
  // another name is moved to this one, with a warning per name it leaves.
  static void AddTarget(engine::Component* target, const std::string& targetName) {
    foundation::ScriptRegistry::Get().AddTarget(target, targetName);
  }
  // The target under `targetName` when it is a T; with an empty name, the first registered T.
  template <class T>
  static T* GetTarget(const std::string& targetName = "") {
    return foundation::ScriptRegistry::Get().GetTarget<T>(targetName);
  }
  static bool Has(const std::string& targetName) {
    return static_cast<bool>(foundation::ScriptRegistry::Get().FindTarget(targetName));
  }
};

}  // namespace ui
