/*
 * Keeps one node per registered name and creates its instance on demand. LoadObject and
 * RequestPrefab both start loadPrefabOperation, whose completion callback stores the instance in
 * the node; a valid load handle tells later callers that a load is already under way. releaseAsset
 * empties the node but leaves the name registered, so the screen can be loaded again, while Remove
 * also erases the name. A semaphore in each node makes releases of the same name take turns.
 */
#include "boot/DynamicPrefabManager.h"

#include <algorithm>

#include "boot/AssetAwait.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace boot {
// The map owns its nodes through pointers, so a node keeps its address while other names come and
// go, until Remove erases it.
DynamicPrefabManager::PrefabNode& DynamicPrefabManager::Node(const std::string& name) {
  auto it = m_prefabs.find(name);
  if (it == m_prefabs.end()) throw std::out_of_range("the dynamic template '" + name + "' is not registered");
  return *it->second;
}

void DynamicPrefabManager::Add(const std::string& targetName, const std::string& asset, engine::Transform* parent,
                               engine::Component* object) {
  if (m_prefabs.count(targetName))
    throw std::invalid_argument("the dynamic template '" + targetName + "' is registered already");
  auto node = std::make_unique<PrefabNode>();
  node->m_asset = asset;
  node->m_parent = parent;
  node->m_semaphore = std::make_unique<engine::AsyncSemaphore>(1, 1);
  m_prefabs[targetName] = std::move(node);
  foundation::ScriptRegistry::Get().AddDynamicTarget(targetName, object);
  if (object) {
    // The cleanup may run after the manager has gone, hence the handle. The IsRegistered check
    // covers a name removed by hand before, for which Remove would throw. Without an object, the
    // name stays until Remove is called.
    engine::Handle<DynamicPrefabManager> self(this);
    const std::string name = targetName;
    object->gameObject()->disposables().Add(engine::Subscription([self, name] {
      if (engine::Engine::HasCurrent()) foundation::ScriptRegistry::Get().RemoveDynamicTarget(name);
      if (self && self->IsRegistered(name)) self->Remove(name).Forget();
    }));
  }
}

engine::Task<void> DynamicPrefabManager::Remove(std::string targetName) {
  PrefabNode* node = &Node(targetName);
  // The release needs the node, so the erase comes after it. If a load is still running there is
  // nothing to release yet; its callback then finds the node unregistered and destroys the new
  // instance.
  engine::Task<void> release = releaseAsset(node);
  co_await release;
  m_prefabs.erase(targetName);
}

bool DynamicPrefabManager::IsLoaded(const std::string& targetName) const {
  auto it = m_prefabs.find(targetName);
  return it != m_prefabs.end() && it->second->m_loadedObject;
}

bool DynamicPrefabManager::Holds(const engine::GameObject* instance) const {
  // A node with nothing loaded also yields null, so a null argument would otherwise match it.
  if (!instance) return false;
  for (const auto& [name, node] : m_prefabs)
    if (node->m_loadedObject.Get() == instance) return true;
  return false;
}

// Starts a load without waiting for it. Unlike LoadObject, it ignores an unknown name.
void DynamicPrefabManager::RequestPrefab(const std::string& targetName) {
  auto it = m_prefabs.find(targetName);
  if (it == m_prefabs.end()) return;
  PrefabNode* node = it->second.get();
  if (node->m_loadedObject || node->m_loadHandle.IsValid()) return;
  loadPrefabOperation(node).Forget();
}

engine::Task<void> DynamicPrefabManager::loadPrefabOperation(PrefabNode* node) {
  // The handle is taken before the first suspension, so a second request in the same frame sees it.
  node->m_loadHandle = engine::Assets::Get().InstantiateAsync(node->m_asset, node->m_parent.Get(), false, true);
  auto handle = node->m_loadHandle;
  engine::Handle<DynamicPrefabManager> self(this);
  handle.AddCompleted([self, node](engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> h) {
    if (!self || h.Status() != engine::AsyncOperationStatus::Succeeded) return;
    // The name may have been removed meanwhile: only a node still registered takes the instance.
    const bool registered = std::any_of(self->m_prefabs.begin(), self->m_prefabs.end(),
                                        [node](const auto& entry) { return entry.second.get() == node; });
    engine::Handle<engine::GameObject> go = h.Result();
    if (!go) return;
    StripClone(go.Get());
    if (registered) node->m_loadedObject = go;
    else engine::Destroy(go.Get());
  });
  // The lock is given back as soon as it is obtained: this only waits for a release of the same
  // node to finish.
  engine::Task<void> lock = node->m_semaphore->WaitAsync();
  co_await lock;
  if (self) node->m_semaphore->Release();
}

engine::Task<engine::GameObject*> DynamicPrefabManager::LoadObject(std::string prefabName) {
  PrefabNode* node = &Node(prefabName);
  if (auto* go = node->m_loadedObject.Get()) co_return go;
  if (!node->m_loadHandle.IsValid()) {
    engine::Task<void> load = loadPrefabOperation(node);
    co_await load;
  }
  auto handle = node->m_loadHandle;
  // An invalid handle counts as done, so the wait cannot hang on it. After a failed load the node
  // holds no instance and the caller gets null.
  std::function<bool()> done = [handle] { return !handle.IsValid() || handle.IsDone(); };
  co_await engine::WaitUntil(done);
  // The completion callback ran before this resumes.
  co_return node->m_loadedObject.Get();
}

engine::Task<void> DynamicPrefabManager::ReleasePrefab(engine::Component* target) {
  if (!target) co_return;
  engine::GameObject* go = target->gameObject();
  for (auto& [name, node] : m_prefabs) {
    if (node->m_loadedObject.Get() != go) continue;
    try {
      engine::Task<void> release = releaseAsset(node.get());
      co_await release;
    } catch (const std::exception& e) {
      engine::Log::Warn("DynamicPrefabManager: releasing {} failed: {}", name, e.what());
    }
    // Leaving here also means the map iterator is not used again after the suspension, during
    // which names may have been added or removed.
    co_return;
  }
}

engine::Task<void> DynamicPrefabManager::releaseAsset(PrefabNode* node) {
  if (!node->m_loadedObject) co_return;
  engine::Handle<DynamicPrefabManager> self(this);
  engine::Task<void> lock = node->m_semaphore->WaitAsync();
  co_await lock;
  // Freed also when the release fails; not when the manager (and with it the lock) has gone meanwhile.
  struct Unlock {
    engine::Handle<DynamicPrefabManager> owner;
    engine::AsyncSemaphore* s;
    ~Unlock() {
      if (owner) s->Release();
    }
  } unlock{self, node->m_semaphore.get()};
  // Looked up again because another release may have emptied the node while this one waited for
  // the lock.
  if (auto* go = node->m_loadedObject.Get()) {
    if (engine::Assets::Get().IsTrackedInstance(go)) engine::Assets::Get().ReleaseInstance(go);
    else engine::Destroy(go);
  }
  node->m_loadedObject = {};
  if (node->m_loadHandle.IsValid()) node->m_loadHandle.Release();
  // An empty handle lets the next LoadObject or RequestPrefab start a new load.
  node->m_loadHandle = {};
}

void DynamicPrefabRegister::Start() {
  auto* manager = DynamicPrefabManager::Instance();
  if (!manager) {
    engine::Log::Error("DynamicPrefabRegister: there is no dynamic template manager");
    return;
  }
  // Passing this register ties each name to its lifetime. Names must be unique across all
  // registers: Add throws on a duplicate, which ends the loop at that entry.
  for (const auto& info : m_prefabs)
    if (!info.m_name.empty()) manager->Add(info.m_name, info.m_asset, m_parent.Get(), this);
}

}  // namespace boot
