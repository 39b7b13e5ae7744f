#include "engine/Component.h"

#include "engine/GameObject.h"

namespace engine {

Component::~Component() { life_->alive = false; }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshEnabledState();
}

bool Component::isActiveAndEnabled() const { return enabledCalled_; }

CancellationToken Component::GetCancellationTokenOnDestroy() {
  if (!destroyCts_) {
    destroyCts_ = std::make_unique<CancellationTokenSource>();
    if (IsDestroyed()) destroyCts_->Cancel();
  }
  return destroyCts_->Token();
}

void Component::RefreshEnabledState() {
  const bool should = enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
  if (should && !awoken_) {
    awoken_ = true;
    Awake();
    if (destroying_ || !enabled_ || !gameObject_->activeInHierarchy()) return;  // Awake may disable or destroy
  }
  if (should && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
  } else if (!should && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

}  // namespace engine
