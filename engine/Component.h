#pragma once
// A behaviour attached to a GameObject. The loop calls its hooks: Awake when added, OnEnable/OnDisable as it
// becomes active or inactive in the hierarchy, Start before its first Update, then Update, FixedUpdate and
// LateUpdate each frame while enabled and active, and OnDestroy at the end of the frame it was destroyed in.
#include <memory>
#include <string>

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

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return !life_->alive || destroying_; }

  const std::shared_ptr<LifeToken>& Life() const { return life_; }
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

 private:
  friend class GameObject;
  friend class Engine;
  friend void Destroy(Component*);
  GameObject* gameObject_ = nullptr;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  std::unique_ptr<CancellationTokenSource> destroyCts_;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
  int updateIndex_ = -1;        // slot in the engine's update list
  void RefreshEnabledState();   // calls OnEnable/OnDisable when the effective state changed
};

}  // namespace engine
