#pragma once
// The spiderweb: a durable front layer like the tape that also spreads. After every spent move in which
// no web was hit, one new web with one hit point is put on a free piece next to an existing web; the
// multiplier decides that at the board-stable moment, so help items, which spend no move, never spread.
#include <algorithm>

#include "engine/Disposable.h"
#include "puzzle/gimmicks/FrontLayerState.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::gimmicks {

class SpiderwebFrontLayer : public DurableFrontLayer, public IMultiplyable {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::SpiderwebFrontLayer; }
  board::FrontLayerType GetFrontLayerType() const override { return board::FrontLayerType::Spiderweb; }

 protected:
  void OnHitPointTaken() override;
  void ChangeLook() override { m_spriteIndex = std::clamp(GetDurability() - 1, 0, 2); }
  board::ObjectType HitEffect() const override { return board::ObjectType::SpiderwebDamageParticle; }
  std::string HitSound() const override { return "se_puz_spider02"; }
};

class SpiderwebMultiplyer {
 public:
  void Initialize();
  void OnConsumeMove();
  void OnBoardStable();
  void DisableMultiplyIfDestroyed() {
    if (IsDestroyed) IsMultiply = false;
  }
  void Clear() { m_disposer.Clear(); }
  static bool IsMultiplyable(const board::Slot* slot);

  bool IsMultiply = false;
  bool IsDestroyed = false;

 private:
  void MultiplyOne();
  engine::CompositeDisposable m_disposer;
};

}  // namespace puzzle::gimmicks
