#pragma once
// The state machine of a covering front layer and the damage cycle that box, tape and spiderweb share.
// A layer is Stable until hit, Damaging through its invincible time (it refuses hits and holds its piece
// out of matches), DamagingEnd for the moment it becomes hittable again, and Destroying once its hit
// points are gone. Every change reports the layer's stability to the board: unstable from a hit until the
// invincible time ends or the layer is removed.
#include <memory>
#include <string>

#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Layers.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

// A spreading obstacle (spiderweb, weed).
class IMultiplyable {
 public:
  virtual ~IMultiplyable() = default;
};

enum class FrontLayerStateType : int { Stable = 0, Damaging = 1, DamagingEnd = 2, Destroying = 3 };

class DurableFrontLayer;

class FrontLayerState {
 public:
  virtual ~FrontLayerState() = default;
  virtual FrontLayerStateType StateType() const = 0;
  virtual bool IsChangeableToStable() const { return false; }
  virtual bool IsChangeableToDamaging() const { return false; }
  virtual bool IsChangeableToDamagingEnd() const { return false; }
  virtual bool IsChangeableToDestroying() const { return false; }
  virtual bool IsMatchable() const { return false; }
  bool IsChangeableState(FrontLayerStateType next) const;
  // Replaces the layer's state (this object dies with the call) and reports stability.
  void TryChangeState(FrontLayerStateType next);

  DurableFrontLayer* FrontLayer = nullptr;
  static std::unique_ptr<FrontLayerState> Make(FrontLayerStateType type);
};

// Box, tape and spiderweb: a front layer with hit points that follows the common damage cycle.
class DurableFrontLayer : public board::FrontLayer,
                          public board::IDamageable,
                          public board::IDestroyable,
                          public board::IDurable,
                          public board::IReactiveToExplosion,
                          public board::IDamagableByHelpItem,
                          public board::INeedToClear {
 public:
  virtual board::FrontLayerType GetFrontLayerType() const = 0;
  void Initialize() override;
  bool IsStateMatchable() const override { return m_state->IsMatchable(); }
  FrontLayerState& State() const { return *m_state; }
  void InstallState(std::unique_ptr<FrontLayerState> state);

  bool IsDamageable() const override { return m_state->IsChangeableState(FrontLayerStateType::Damaging); }
  void Damage() override;
  void ReactToExplosion() override { Damage(); }
  void StartDestroy() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  int GetDurability() const override { return m_durability; }
  void SetDurability(int value) override { m_durability = value; }
  bool IsDecreasingDurability() const override { return m_decreasing; }
  void SetIsDecreasingDurability(bool value) override { m_decreasing = value; }
  // Cancels the pending waits (the layer goes back to its pool).
  void Clear() override;
  // The look index the kind shows now (the sprite entry).
  int SpriteIndex() const { return m_spriteIndex; }

 protected:
  // Kind steps of the cycle: right after the hit point is taken, the look after a hit that leaves hit
  // points, and the effect and sound after every hit.
  virtual void OnHitPointTaken() {}
  virtual void ChangeLook() {}
  virtual board::ObjectType HitEffect() const = 0;
  virtual std::string HitSound() const = 0;
  void Update() override;

  int m_spriteIndex = 0;

 private:
  std::unique_ptr<FrontLayerState> m_state;
  std::unique_ptr<FrontLayerState> m_retired;
  int m_durability = 1;
  bool m_decreasing = false;
  OneShotTimer m_invincible;
  OneShotTimer m_removal;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd;
};

// Rents a one-shot effect of that kind under the board's effect parent at `at`; nothing without a pool.
void PlaceBoardEffect(board::ObjectType type, engine::Component* at, bool copyScale);
void PlayCue(const std::string& cue);

}  // namespace puzzle::gimmicks
