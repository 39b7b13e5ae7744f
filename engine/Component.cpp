/*
 * Turns the enabled, active and destroying flags into paired hook calls and tells the engine when
 * the component's runnable state may have changed.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Component::~Component() { life_.End(); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshEnabledState();
}

CancellationToken Component::GetCancellationTokenOnDestroy() {
  // Made on first request; a component already destroyed gets a token that is cancelled from the
  // start.
  if (!destroyCts_) {
    destroyCts_ = std::make_unique<CancellationTokenSource>();
    if (IsDestroyed()) destroyCts_->Cancel();
  }
  return destroyCts_->Token();
}

void Component::ChangeResting(bool value) {
  resting_ = value;
  SyncRunnable();
}

void Component::SyncRunnable() {
  if (engine_) engine_->SyncRunnable(this);
}

void Component::RefreshEnabledState() {
  const bool should = enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
  if (should && !awoken_) {
    awoken_ = true;
    Awake();
    if (destroying_ || !enabled_ || !gameObject_->activeInHierarchy()) return;  // Awake may disable or destroy
  }
  if (should && !enabledCalled_) {
    // Set before the hook runs, so a SetEnabled(false) inside OnEnable finds it true and still
    // gets its matching OnDisable.
    enabledCalled_ = true;
    if (!started_ && startsIn_) startsIn_->startsDue_ = true;
    SyncRunnable();
    OnEnable();
  } else if (!should && enabledCalled_) {
    enabledCalled_ = false;
    SyncRunnable();
    OnDisable();
  }
}

}  // namespace engine
