#pragma once
// A behaviour attached to a GameObject. The loop calls its hooks: Awake when added, OnEnable/OnDisable as it
// becomes active or inactive in the hierarchy, Start before its first Update, then Update, FixedUpdate and
// LateUpdate each frame while enabled and active, and OnDestroy at the end of the frame it was destroyed in.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/BlockPool.h"
#include "engine/Cancellation.h"
#include "engine/Handle.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();
  // Components come and go by the thousand with each level: their memory is recycled.
  static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { BlockPool::Free(block, bytes); }

  GameObject* gameObject() const { return gameObject_; }
  // Its object's transform, which is fixed for the object's life.
  Transform* transform() const { return transform_; }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledCalled_; }
  bool IsDestroyed() const { return !life_.alive() || destroying_; }
  // A component with nothing to do for a while may rest: the loop then skips its FixedUpdate, Update and
  // LateUpdate, keeping its place in the lists, until it is woken. Nothing else about it changes.
  void SetResting(bool value) {
    if (resting_ != value) ChangeResting(value);
  }
  bool IsResting() const { return resting_; }

  const std::shared_ptr<LifeToken>& Life() const { return life_.Token(); }
  // Cancelled when this component (or its object) is destroyed: tasks it starts await with it.
  CancellationToken GetCancellationTokenOnDestroy();

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

 protected:
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // A kept object is handed out as a new one (Engine::Renew): registries that keep an order place it last.
  virtual void OnRenew() {}
  // Whether FixedUpdate (Update) is the only per-frame hook this type overrides, so resting skips nothing else.
  bool HasOnlyFixedUpdateHook() const { return phases_ == kFixedUpdatePhase; }
  bool HasOnlyUpdateHook() const { return phases_ == kUpdatePhase; }

 private:
  friend class GameObject;
  friend class Engine;
  friend void Destroy(Component*);

  // The per-frame hooks the loop calls, as bits; a type that keeps the empty base hook is left out of that
  // phase's list. A hook overridden in any class between T and Component counts as overridden.
  enum : unsigned char { kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4, kAllPhases = 7 };
  template <typename T>
  static constexpr unsigned char PhasesOf() {
    using Hook = void (Component::*)();
    unsigned char phases = 0;
    // An override is either not accessible from here or has another class in its type.
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; }) phases |= kFixedUpdatePhase;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) phases |= kUpdatePhase;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) phases |= kLateUpdatePhase;
    return phases;
  }

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, kept here so hot paths read it without the object
  Liveness life_;
  std::unique_ptr<CancellationTokenSource> destroyCts_;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
  bool resting_ = false;
  unsigned char phases_ = kAllPhases;
  int phaseIndex_[3] = {-1, -1, -1};  // slots in the engine's per-phase update lists
  Engine* engine_ = nullptr;          // the engine whose lists hold it, while they do
  Engine* startsIn_ = nullptr;        // the engine whose start list took it
  std::uint32_t startTicket_ = 0;     // its latest entry on that list; older ones are passed by
  void RefreshEnabledState();   // calls OnEnable/OnDisable when the effective state changed
  void ChangeResting(bool value);
  // Whether the loop calls the per-frame hooks now.
  bool Runnable() const { return started_ & enabledCalled_ & !destroying_ & !resting_; }  // no branches
  void SyncRunnable();  // mirrors Runnable() into the engine's lists
};

}  // namespace engine
