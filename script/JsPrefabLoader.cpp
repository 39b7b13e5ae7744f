/*
 * Creates scene objects for scripts from asset addresses and tracks them by group until they are
 * removed. Each load is a coroutine: the instance is deactivated on completion, paired with a
 * lower body if it has no control, placed under its parent, activated, and only then listed and
 * registered under its alias. The group lists hold handles and share their indexes with
 * m_groupSettings, so that order must not change once objects exist. Kill, KillGroup and
 * OnBeforeDestroy all remove objects through RemovePrefabCtrl.
 */
#include "script/JsPrefabLoader.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/Extensions.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "script/PrefabControl.h"

namespace script {

void JsPrefabLoader::Start() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

const foundation::ScriptBinding& JsPrefabLoader::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("JsPrefabLoader")
          .Op("Load", &JsPrefabLoader::Load, {"address", "groupName", "aliasName"})
          .Op("Kill", &JsPrefabLoader::Kill, {"aliasName"})
          .Op("KillGroup", &JsPrefabLoader::KillGroup, {"groupName"});
  return binding;
}

// The first of several groups with the same name wins. An unknown name gives -1, which makes a
// load throw but is quietly ignored by KillGroup and Group.
int JsPrefabLoader::GroupIndex(const std::string& groupName) const {
  for (std::size_t i = 0; i < m_groupSettings.size(); ++i)
    if (m_groupSettings[i].name == groupName) return static_cast<int>(i);
  return -1;
}

// The texts are taken by value because the coroutine can outlive the call that started it;
// references could dangle after the first suspension.
engine::Task<void> JsPrefabLoader::Load(std::string address, std::string groupName, std::string aliasName) {
  engine::Task<void> load = LoadTask(std::move(address), std::move(groupName), std::move(aliasName));
  co_await load;
}

// The address is a reference, so the caller must keep the text alive until the task ends; LoadTask
// does so by awaiting it with texts from its own frame.
engine::Task<engine::GameObject*> JsPrefabLoader::Instantiate(const std::string& address, engine::Transform* parent) {
  auto handle = engine::Assets::Get().InstantiateAsync(address, parent, false, true, this);
  // Made inactive before the waiting load resumes, so nothing of it runs until it is set up.
  handle.AddCompleted([](engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> done) {
    if (auto* go = done.Result().Get()) go->SetActive(false);
  });
  engine::Handle<engine::GameObject> made = co_await foundation::GetAwaiter(handle);
  co_return made.Get();
}

engine::Task<void> JsPrefabLoader::LoadTask(std::string address, std::string groupName, std::string aliasName) {
  const int index = GroupIndex(groupName);
  if (index < 0) throw foundation::InvalidOperationException("PrefabLoader.Load: " + groupName + " is invalid group.");
  const GroupSetting& group = m_groupSettings[static_cast<std::size_t>(index)];
  // A group without a live parent puts its objects under the loader itself.
  engine::Transform* parent = group.parent.Get() ? group.parent.Get() : transform();
  if (!group.parentName.empty()) {
    try {
      engine::GameObject* start[] = {parent->gameObject()};
      // If the search throws, the assignment does not happen and the parent chosen above stays in
      // use; the load goes on after the log entry.
      parent = foundation::ScriptRegistry::FindTransform(group.parentName, start);
    } catch (const std::exception&) {
      engine::Log::Error("PrefabLoader: not found parent({})", group.parentName);
    }
  }
  // The parent may be destroyed while a template loads, so after each wait it is read again
  // through this handle.
  engine::Handle<engine::Transform> parentAlive(parent);
  // Copied before the first wait, so the reference into m_groupSettings is not used after a
  // suspension, when the vector may have changed.
  const std::string lowerBody = group.lowerBody;

  engine::Task<engine::GameObject*> made = Instantiate(address, parent);
  engine::GameObject* instance = co_await made;
  if (!instance) throw foundation::InvalidOperationException(address + " not Instantiate.");
  // The template's own name is kept in case this turns out to be an upper body: only the lower
  // body, which carries the control, should end up with the alias that Kill compares.
  const std::string instanceName = instance->name();
  instance->SetName(aliasName);

  engine::GameObject* object = instance;
  PrefabControl* control = instance->GetComponent<PrefabControl>();
  if (!control) {
    // The upper body could be destroyed while the lower one loads, so it too is held by a handle
    // across the wait.
    engine::Handle<engine::GameObject> upper(instance);
    engine::Task<engine::GameObject*> lowerMade = Instantiate(lowerBody, parentAlive.Get());
    engine::GameObject* lower = co_await lowerMade;
    if (!lower || !upper) {
      if (auto* u = upper.Get()) engine::Assets::Get().ReleaseInstance(u);
      throw foundation::InvalidOperationException(lowerBody + " not Instantiate.");
    }
    lower->SetName(aliasName);
    upper->SetName(instanceName);
    control = lower->GetComponent<PrefabControl>();
    if (!control) {
      // Neither half is in a group list yet, so both are released here; no later Kill would find
      // them.
      engine::Assets::Get().ReleaseInstance(upper.Get());
      engine::Assets::Get().ReleaseInstance(lower);
      throw foundation::InvalidOperationException(lowerBody + " has no control.");
    }
    control->SetUpperObject(upper.Get());
    object = lower;
  }
  if (auto* p = parentAlive.Get()) {
    object->transform()->SetParent(p, false);
    foundation::GameObjectExtensions::SetLayerRecursively(object, p->gameObject()->layer());
  }
  // Only a composite is parked, and before activation, so it is not active at its initial place
  // first.
  if (control->UpperObject()) control->SetPosition(k_parkedPosition);
  control->SetActive(true);

  // The lists are created on first use and sized to all groups at once, which keeps each list at
  // its group's index.
  if (m_prefabGroups.size() < m_groupSettings.size()) m_prefabGroups.resize(m_groupSettings.size());
  m_prefabGroups[static_cast<std::size_t>(index)].emplace_back(control);
  // Registration comes last, so the alias does not resolve to a half-built object and a failed
  // load registers nothing.
  foundation::ScriptRegistry::Get().AddTarget(control, aliasName);
}

void JsPrefabLoader::RemovePrefabCtrl(PrefabControl* prefabCtrl) {
  // Null comes from handles in the group lists whose object has already been destroyed.
  if (!prefabCtrl) return;
  // The upper body is read from the control and released first, while the control still exists.
  if (auto* upper = prefabCtrl->UpperObject()) engine::Assets::Get().ReleaseInstance(upper);
  // An object that the asset system does not release as its own instance is destroyed directly.
  if (!engine::Assets::Get().ReleaseInstance(prefabCtrl->gameObject())) engine::Destroy(prefabCtrl->gameObject());
}

void JsPrefabLoader::Kill(const std::string& aliasName) {
  if (aliasName.empty()) return;
  for (auto& list : m_prefabGroups)
    for (auto it = list.begin(); it != list.end(); ++it)
      if (auto* c = it->Get(); c && c->gameObject()->name() == aliasName) {
        RemovePrefabCtrl(c);
        list.erase(it);
        // Returning at once is required because erase invalidates the iterator. It also limits a
        // call to one object: two objects sharing an alias need two calls.
        return;
      }
}

void JsPrefabLoader::KillGroup(const std::string& groupName) {
  const int index = GroupIndex(groupName);
  if (index < 0 || static_cast<std::size_t>(index) >= m_prefabGroups.size()) return;
  auto& list = m_prefabGroups[static_cast<std::size_t>(index)];
  for (auto& h : list) RemovePrefabCtrl(h.Get());
  // The list is emptied but stays in place, so the other groups keep their indexes.
  list.clear();
}

void JsPrefabLoader::OnBeforeDestroy() {
  for (auto& list : m_prefabGroups)
    for (auto& h : list) RemovePrefabCtrl(h.Get());
  // With no lists left, a later Kill or KillGroup finds nothing to remove.
  m_prefabGroups.clear();
}

// Gives the live controls in load order. The pointers are raw and valid only while their objects
// exist, so they should not be stored.
std::vector<PrefabControl*> JsPrefabLoader::Group(const std::string& groupName) const {
  std::vector<PrefabControl*> out;
  const int index = GroupIndex(groupName);
  if (index < 0 || static_cast<std::size_t>(index) >= m_prefabGroups.size()) return out;
  for (const auto& h : m_prefabGroups[static_cast<std::size_t>(index)])
    if (auto* c = h.Get()) out.push_back(c);
  return out;
}

}  // namespace script
