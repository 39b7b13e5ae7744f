#pragma once
// Decides every single fall move. Once per board it computes each slot's ordered fall destinations from
// the gravity of the receiving slots; it keeps the supply areas, which mark the slots the generators can
// feed and stop diagonal falls from stealing their supply; and it performs one fall step out of a slot on
// request. Slots ask for steps when they empty and when a piece comes to rest; the piece states animate
// each step and report its end, which leads to the next one.
#include <array>
#include <map>
#include <memory>

#include "engine/Disposable.h"
#include "foundation/core/Singleton.h"

namespace puzzle::board {

class BoardManager;
class Piece;
class Slot;
class IInterceptor;

class FallPathManager : public foundation::SingletonBehaviour<FallPathManager> {
 public:
  float m_fallInitialSpeed = 6.0f;   // units per second
  float m_fallAcceleration = 40.0f;  // units per second squared
  float m_fallMaxSpeed = 20.0f;

  float FallInitialSpeed() const { return m_fallInitialSpeed; }
  float FallAcceleration() const { return m_fallAcceleration; }
  float FallMaxSpeed() const { return m_fallMaxSpeed; }

  static void AttachFallDestinationToSlots();
  void SubscribePartitions();
  static void UpdateAllSupplyArea();
  // Tells the supply walk that slots or their fall edges changed (a kept walk no longer holds).
  static void ForgetSupplyWalk();
  // Tells the kept supply walk that what it read of a slot may differ: a piece that bears on the supply came
  // to a slot or left one, a piece's covers changed, or a slot got a generator. Cheaper than reading every
  // slot again on each settling, which mostly changes nothing the walk reads.
  static void NoteSupplyChange();
  // Whether a piece on a slot can make the walk read the slot differently from an empty one: it generates,
  // is covered or does not fall.
  static bool BearsOnSupply(const Piece* piece);
  // Spreads supply onwards from one slot; a slot is walked again only when its priority rises, so a closed
  // loop of fall edges ends.
  static void UpdateSupplyArea(Slot* slot);
  // The slots the gravity sides of `slot` lead to on the given board (null where none), in the sides' order:
  // read off the slot while slots and walls stand as when they were found, else found again.
  static std::array<Slot*, 3> FallSources(const BoardManager& board, const Slot& slot);
  static bool TryFall(Slot* slot);
  // The same on the given board (the caller holds it); `slot` is not null.
  static bool TryFall(BoardManager& board, Slot* slot);
  static void OnFallFinish(Slot* slot);
  void Clear();

  // The speeds of the scene's manager, or the defaults when there is none.
  static const FallPathManager* Speeds() {
    // Read on every fall step: the registered manager inline, the rest out of line.
    if (const FallPathManager* m = TryInstance()) return m;
    return SpeedsWithoutManager();
  }
  // Out of line, so that the fall steps reading the speeds keep a small frame.
  [[gnu::noinline]] static const FallPathManager* SpeedsWithoutManager();

 protected:
  void AwakeChild() override;

 private:
  std::map<IInterceptor*, std::unique_ptr<engine::CompositeDisposable>> m_partitionDisposers;
  engine::Subscription m_levelInit;
};

}  // namespace puzzle::board
