#pragma once
// Lets the story scripts create and destroy scene objects at run time (the target "PrefabLoader"). A script
// names an object template by its catalogue address, a group and an alias; the loader makes the template
// under the group's parent, names it after the alias, registers its control under the alias and keeps it
// in the group until the script kills it, the group is killed, or the stage is torn down. A template
// without a control of its own is an upper body: the group's lower-body template, which carries the
// control, is made with it and takes the upper body in.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace script {

class PrefabControl;

class JsPrefabLoader : public engine::Component,
                       public foundation::IScriptTarget,
                       public foundation::IBeforeDestroyEventHandler {
 public:
  static constexpr const char* TargetName = "PrefabLoader";
  // Where a composite object waits until the script moves it, in its control's own space.
  static constexpr engine::Vector3 k_parkedPosition{1000, 1000, 0};

  struct GroupSetting {
    std::string name;
    engine::Handle<engine::Transform> parent;
    std::string parentName;  // a name path below `parent`; when it finds one object, that is the parent
    std::string lowerBody;   // the template carrying the control, for templates without one
  };
  std::vector<GroupSetting> m_groupSettings;

  // The script's Load: answered when the object is ready, or with the failure.
  engine::Task<void> Load(std::string address, std::string groupName, std::string aliasName);
  engine::Task<void> LoadTask(std::string address, std::string groupName, std::string aliasName);
  // Destroys the first live object of that name, groups in order.
  void Kill(const std::string& aliasName);
  // Destroys every object of the group.
  void KillGroup(const std::string& groupName);
  void OnBeforeDestroy() override;

  // The controls of a group (none before its first object).
  std::vector<PrefabControl*> Group(const std::string& groupName) const;
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  int GroupIndex(const std::string& groupName) const;
  engine::Task<engine::GameObject*> Instantiate(const std::string& address, engine::Transform* parent);
  static void RemovePrefabCtrl(PrefabControl* prefabCtrl);

  // One list per group once it held an object; same order as m_groupSettings.
  std::vector<std::vector<engine::Handle<PrefabControl>>> m_prefabGroups;
};

}  // namespace script
