#pragma once
// The table of named targets through which scripts and other screens reach a dialog: every shielded dialog
// enters itself here under its template name when it first runs, and the title and download procedures find
// the scene's generic dialog here by type. An entry ends when its object is destroyed.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace ui {

class ScriptTargets {
 public:
  // Registers `target` under `targetName`. A taken name is refused with an error; the same object under
  // another name is moved to this one, with a warning per name it leaves.
  static void AddTarget(engine::Component* target, const std::string& targetName);
  // The target under `targetName` when it is a T; with an empty name, the first registered T.
  template <class T>
  static T* GetTarget(const std::string& targetName = "") {
    for (auto& e : Entries()) {
      auto* c = e.target.Get();
      if (!c || (!targetName.empty() && e.name != targetName)) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
      if (!targetName.empty()) return nullptr;
    }
    return nullptr;
  }
  static bool Has(const std::string& targetName);

  struct Entry {
    std::string name;
    engine::Handle<engine::Component> target;
  };

 private:
  // Live entries in registration order (dead ones pruned).
  static std::vector<Entry>& Entries();
};

}  // namespace ui
