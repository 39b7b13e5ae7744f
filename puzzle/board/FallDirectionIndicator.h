#pragma once
// Shows the player which way pieces flow on levels where they do not simply fall from the top. Whenever the
// board has rested for a while, a wave of arrows runs from the generator slots along the fall paths, one
// ring of slots after the other, each arrow pointing to the side its slot is refilled from, with a sound
// cue; the show repeats while the board rests and stops as soon as anything moves. The arrows of one show
// are kept as timed entries of the indicator, so they end with it and follow the game clock exactly.
#include <map>
#include <optional>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {

class Slot;

// One arrow: it goes back to its pool after EffectDuration seconds of game time.
class FallDirectionEffect : public BoardElement {
 public:
  static constexpr float EffectDuration = 1.0f;
  ObjectType GetObjectType() const override { return ObjectType::FallDirectionEffect; }

 protected:
  void OnEnable() override { m_elapsed = 0; }
  void Update() override;

 private:
  float m_elapsed = 0;
};

class FallDirectionIndicator : public foundation::SingletonBehaviour<FallDirectionIndicator> {
 public:
  static constexpr float EffectDuration = FallDirectionEffect::EffectDuration;
  static constexpr const char* SlotGravityCue = "se_puz_wind01";

  // Scene values (seconds).
  float m_firstWait = 1.0f;
  float m_wait = 3.0f;
  float m_effectsInterval = 0.1f;
  float FirstWait() const { return m_firstWait; }

  bool IsIndicatableLevel = false;
  bool IsCountDown = false;
  float CountDown = 0;
  // The slots that start every show, built at the first show of a level.
  std::optional<std::vector<Slot*>> GeneratorSlotCache;
  // Per slot: not yet reached by the current show.
  std::map<Slot*, bool> SlotsValid;

  // On an indicatable level starts the countdown at `_wait` seconds; otherwise nothing.
  void TryStartCountDown(float _wait);
  // One show: arrows ring by ring from the generator slots, the cue, and the countdown to the next show.
  void StartIndicate();
  // One arrow at the slot, turned so that its upward side points to `_fallSourceDirection`.
  void GenerateEffect(Vector2Int _slotPos, Direction::Type _fallSourceDirection);
  // Degrees about the axis out of the screen: -45 times the eighth turns counter-clockwise that bring the
  // direction's unit vector onto Top (7 for a direction without one).
  static float EffectRotation(Direction::Type fallSourceDirection);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PendingArrow {
    double dueTime;  // scaled game time
    Vector2Int position;
    Direction::Type direction;
  };
  void GenerateDueArrows();

  std::vector<PendingArrow> m_pendingArrows;
  engine::CompositeDisposable m_subscriptions;
};

}  // namespace puzzle::board
