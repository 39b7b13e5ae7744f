#pragma once
// An object of the scene: a name, a tag, a layer, an active flag, a Transform and the components attached to
// it. The engine owns every GameObject; code borrows raw pointers inside a frame and keeps Handles across
// frames. Destroy is deferred to the end of the frame, children go with their parent.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Cast.h"
#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

class GameObject {
 public:
  // Creates an object in the current engine's scene, under `parent` when given. TTransform lets UI objects
  // carry a RectTransform in place of the plain Transform.
  template <typename TTransform = Transform>
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
    auto* go = CreateRaw(std::move(name));
    go->AttachTransform(std::make_unique<TTransform>());
    if (parent) go->transform_->SetParent(parent, false);
    return go;
  }

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();
  // Objects come and go by the thousand with each level: their memory is recycled.
  static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { BlockPool::Free(block, bytes); }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  bool IsDestroyed() const { return !life_.alive() || destroying_; }
  const std::shared_ptr<LifeToken>& Life() const { return life_.Token(); }
  // Cancelled when the object is destroyed (at the Destroy call, before the end of the frame).
  CancellationToken GetCancellationTokenOnDestroy();
  // Disposed when the object is destroyed.
  CompositeDisposable& disposables() { return disposables_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->phases_ = Component::PhasesOf<T>();
    AddComponentOwned(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  T* GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  using ComponentList = std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return components_; }

  // Survives scene loads (only roots can; a child goes with its root).
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DontDestroyOnLoad(GameObject*);
  // The name is handed down by reference: no further copy or move on its way to the object.
  explicit GameObject(std::string&& name);
  static GameObject* CreateRaw(std::string&& name);
  void AttachTransform(std::unique_ptr<Transform> t);
  void AddComponentOwned(std::unique_ptr<Component> c);
  // Unchanged here means unchanged below: a child's state follows only its own flag and its parent's.
  void RefreshActiveInHierarchy() {
    const Transform* p = transform_ ? transform_->parent() : nullptr;
    const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now != activeInHierarchy_) ChangeActiveInHierarchy(now);
  }
  void ChangeActiveInHierarchy(bool now);
  void MarkDestroying();
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
    for (auto* child : transform_->children()) child->gameObject()->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool dontDestroyOnLoad_ = false;
  Transform* transform_ = nullptr;
  ComponentList components_;
  Liveness life_;
  std::unique_ptr<CancellationTokenSource> destroyCts_;
  CompositeDisposable disposables_;
};

// Deferred to the end of the current frame; the object's destroy token is cancelled at once.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys after `seconds` of scaled time.
void Destroy(GameObject* object, float seconds);
void DontDestroyOnLoad(GameObject* object);

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
