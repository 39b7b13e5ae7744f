#pragma once
// One-time effects (a caption, a flourish) that scripts ask for by name through the script target
// "OneShot". Play puts the template "Telop/<name>.prefab" under this object and releases the instance once
// its animation has ended: the animator's current state reaching its end, or a timeline director that
// stops playing; an effect with neither is released at once. A failed instantiation shows nothing.
#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace ui {

class OneShot : public foundation::SingletonBehaviour<OneShot>, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "OneShot";

  void Play(const std::string& name);
  const foundation::ScriptBinding& GetBinding() const override;
  static std::string Address(const std::string& name) { return "Telop/" + name + ".prefab"; }

 protected:
  void AwakeChild() override;

 private:
  static engine::Task<void> ReleaseWhenEnded(engine::Handle<engine::GameObject> instance);
};

}  // namespace ui
