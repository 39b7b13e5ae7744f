#pragma once
// The spiderweb: a durable front layer like the tape that also spreads. After every spent move in which
// no web was hit, one new web with one hit point is put on a free piece next to an existing web; the
// multiplier decides that at the board-stable moment, so help items, which spend no move, never spread.
#include <algorithm>

#include "puzzle/gimmicks/FrontLayerState.h"
#include "puzzle/gimmicks/LayerMultiplyer.h"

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

class SpiderwebMultiplyer : public LayerMultiplyer {
 public:
  static bool IsMultiplyable(const board::Slot* slot);

 protected:
  void MultiplyOne() override;
};

}  // namespace puzzle::gimmicks
