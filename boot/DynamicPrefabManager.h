#pragma once
// Screens that are not part of any stage (shops, dialogs, the web view...) registered by name and
// instantiated the first time somebody asks for them, released again when the screen closes. One instance
// per name: two loads in one frame share it. Registers (DynamicPrefabRegister) hold the names for as long
// as they live. The names are also dynamic targets of the script registry, which outlives every script
// page, so a register that starts before the first scripted stage is known to the page that comes later.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/AsyncSemaphore.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "foundation/core/Singleton.h"
#include "foundation/core/TypeName.h"

namespace boot {

// The template and script-target name of a screen class: a class declares
//   static constexpr const char* PrefabName = "PuzzleDialog";
// and readers fall back to the class's own name without one.
template <class T>
std::string PrefabNameOf() {
  if constexpr (requires { T::PrefabName; }) return std::string(T::PrefabName);
  else {
    std::string name = foundation::FullTypeName<T>();
    const auto at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
  }
}

class DynamicPrefabManager : public foundation::SingletonBehaviour<DynamicPrefabManager> {
 public:
  struct PrefabNode {
    std::string m_asset;
    engine::Handle<engine::Transform> m_parent;
    std::unique_ptr<engine::AsyncSemaphore> m_semaphore;
    engine::Handle<engine::GameObject> m_loadedObject;
    engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> m_loadHandle;
  };

  // Throws std::invalid_argument for a name already registered.
  void Add(const std::string& targetName, const std::string& asset, engine::Transform* parent,
           engine::Component* object);
  // Throws std::out_of_range for a name not registered.
  engine::Task<void> Remove(std::string targetName);
  bool IsLoaded(const std::string& targetName) const;
  bool IsRegistered(const std::string& targetName) const { return m_prefabs.count(targetName) != 0; }
  // Whether `instance` is the loaded instance of one of its names.
  bool Holds(const engine::GameObject* instance) const;
  void RequestPrefab(const std::string& targetName);
  // The component T of the instance of `prefabName` (T's prefab name when empty), instantiated first if
  // needed; null when the instance has no T. Throws std::out_of_range for a name not registered.
  template <class T>
  engine::Task<T*> LoadPrefab(std::string prefabName = {}) {
    if (prefabName.empty()) prefabName = PrefabNameOf<T>();
    engine::Task<engine::GameObject*> load = LoadObject(prefabName);
    engine::GameObject* go = co_await load;
    co_return go ? go->GetComponent<T>() : nullptr;
  }
  engine::Task<engine::GameObject*> LoadObject(std::string prefabName);
  // Releases the instance `target` belongs to; never fails (an object no name holds is ignored).
  engine::Task<void> ReleasePrefab(engine::Component* target);

 private:
  engine::Task<void> loadPrefabOperation(PrefabNode* node);
  engine::Task<void> releaseAsset(PrefabNode* node);
  PrefabNode& Node(const std::string& name);

  std::map<std::string, std::unique_ptr<PrefabNode>> m_prefabs;
};

// Registers its list of (name, template) with the manager when it starts, under `m_parent`.
class DynamicPrefabRegister : public engine::Component {
 public:
  struct PrefabInfo {
    std::string m_name;
    std::string m_asset;
  };
  engine::Handle<engine::Transform> m_parent;
  std::vector<PrefabInfo> m_prefabs;

 protected:
  void Start() override;
};

}  // namespace boot
