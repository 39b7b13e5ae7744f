/*
 * Runs a covering layer through hit, recovery and removal by swapping small state objects that
 * decide which change may come next. Damage() and StartDestroy() ask the current state for a
 * change, start a timer and wake the layer; Update() acts when a timer fires and puts the layer
 * back to rest. Initialize() has to come before any hit or match check, since these read the state
 * it installs.
 */
#include "puzzle/gimmicks/FrontLayerState.h"

#include "engine/Transform.h"
#include "puzzle/board/BoardChanges.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ObjectPool.h"

namespace puzzle::gimmicks {

namespace {
using S = FrontLayerStateType;

class StableFrontLayerState : public FrontLayerState {
 public:
  S StateType() const override { return S::Stable; }
  bool IsChangeableToDamaging() const override { return true; }
  bool IsMatchable() const override { return true; }
};
// Hits are refused here because Damaging may not follow itself. Only this state admits Destroying,
// so Damage() passes through it even for the last hit.
class DamagingFrontLayerState : public FrontLayerState {
 public:
  S StateType() const override { return S::Damaging; }
  bool IsChangeableToDamagingEnd() const override { return true; }
  bool IsChangeableToDestroying() const override { return true; }
};
class DamagingEndFrontLayerState : public FrontLayerState {
 public:
  S StateType() const override { return S::DamagingEnd; }
  bool IsChangeableToStable() const override { return true; }
  bool IsChangeableToDamaging() const override { return true; }
  bool IsMatchable() const override { return true; }
};
// Allows no change at all, so a layer being removed takes no further hit. Initialize() gets past
// this by installing Stable directly, without asking the old state.
class DestroyingFrontLayerState : public FrontLayerState {
 public:
  S StateType() const override { return S::Destroying; }
};
}  // namespace

bool FrontLayerState::IsChangeableState(S next) const {
  switch (next) {
    case S::Stable: return IsChangeableToStable();
    case S::Damaging: return IsChangeableToDamaging();
    case S::DamagingEnd: return IsChangeableToDamagingEnd();
    case S::Destroying: return IsChangeableToDestroying();
  }
  return false;
}

std::unique_ptr<FrontLayerState> FrontLayerState::Make(S type) {
  switch (type) {
    case S::Stable: return std::make_unique<StableFrontLayerState>();
    case S::Damaging: return std::make_unique<DamagingFrontLayerState>();
    case S::DamagingEnd: return std::make_unique<DamagingEndFrontLayerState>();
    case S::Destroying: return std::make_unique<DestroyingFrontLayerState>();
  }
  return nullptr;
}

void FrontLayerState::TryChangeState(S next) {
  if (!IsChangeableState(next) || !FrontLayer) return;
  // The swap retires this object, and a listener may change the state again, so the rest works
  // from the local pointer and the by-value argument.
  DurableFrontLayer* layer = FrontLayer;
  layer->InstallState(Make(next));
  if (next == S::Stable)
    layer->OnBecomeStableObserver().OnNext({});
  else
    layer->OnBecomeUnstableObserver().OnNext({});
}

void DurableFrontLayer::InstallState(std::unique_ptr<FrontLayerState> state) {
  state->FrontLayer = this;
  board::BoardChanges::Note();  // whether the piece beneath matches may change with it
  // The old state is often the one whose TryChangeState() is still running, so it is parked in
  // m_retired rather than freed under its caller.
  m_retired = std::move(m_state);
  m_state = std::move(state);
  SetResting(false);  // the next Update lets the old state go
}

void DurableFrontLayer::Initialize() {
  m_invincible.Cancel();
  m_removal.Cancel();
  m_isStable = true;
  InstallState(FrontLayerState::Make(S::Stable));
  ChangeLook();
}

void DurableFrontLayer::Clear() {
  m_invincible.Cancel();
  m_removal.Cancel();
}

void DurableFrontLayer::Damage() {
  if (!IsDamageable()) return;
  m_state->TryChangeState(S::Damaging);
  // With durability 2, the first hit leaves 1 and starts the invincible time; a hit after that
  // leaves 0 and starts the removal instead. The count drops before the hook and the damage stream
  // run, so both see the new value.
  --m_durability;
  OnHitPointTaken();
  m_onDamage.OnNext({});
  if (m_durability <= 0) {
    StartDestroy();
  } else {
    ChangeLook();
    m_invincible.Start(LayerSettings::Instance().DurableGimmickInvincibleTime);
    SetResting(false);
  }
  PlaceBoardEffect(HitEffect(), this, true);
  PlayCue(HitSound());
}

void DurableFrontLayer::StartDestroy() {
  m_invincible.Cancel();
  m_state->TryChangeState(S::Destroying);
  m_onStartDestroy.OnNext({});
  m_removal.Start(LayerSettings::Instance().FrontLayerRemoveDuration);
  SetResting(false);
}

void DurableFrontLayer::Update() {
  m_retired.reset();
  if (m_invincible.Fire()) {
    m_state->TryChangeState(S::DamagingEnd);
    // DamagingEnd already accepts hits, so a listener may damage the layer again here; it is then
    // Damaging or Destroying, both of which refuse Stable, and the next line changes nothing.
    m_onDamagingEnd.OnNext({});
    m_state->TryChangeState(S::Stable);
  }
  if (m_removal.Fire()) m_onDestroyEnd.OnNext({});
  // Nothing to wait for: the layer rests until a hit or a new state wakes it (most layers lie untouched).
  if (!m_retired && !m_invincible.IsRunning() && !m_removal.IsRunning() && HasOnlyUpdateHook()) SetResting(true);
}

void PlaceBoardEffect(board::ObjectType type, engine::Component* at, bool copyScale) {
  auto* pools = board::ObjectPoolManager::Instance();
  engine::Component* effect = pools ? pools->Rent(type) : nullptr;
  if (!effect) return;
  auto* board = board::BoardManager::Instance();
  effect->transform()->SetParent(board ? board->SpriteEffectParent() : nullptr, false);
  if (copyScale) effect->transform()->SetLocalScale(at->transform()->lossyScale());
  // Set after the parent, so the effect ends at this world position wherever the parent stands.
  effect->transform()->SetPosition(at->transform()->position());
}

void PlayCue(const std::string& cue) { board::Services::Sound().PlaySeByName(cue, false, ""); }

}  // namespace puzzle::gimmicks
