#pragma once
// Box and tape: durable front layers that pin their piece in its slot (no swap, fall or shuffle) and take
// the hits meant for it. A box also hides its piece and keeps it out of matches, so only a match beside it,
// a blast or a hit on its slot wears it down; a tape leaves the piece matchable, and matching it wears the
// tape instead of destroying the piece.
#include <algorithm>

#include "puzzle/board/Match.h"
#include "puzzle/gimmicks/FrontLayerState.h"

namespace puzzle::gimmicks {

class BoxFrontLayer : public DurableFrontLayer, public board::IReactiveToNearMatch, public board::IDisableMatch {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::BoxFrontLayer; }
  board::FrontLayerType GetFrontLayerType() const override { return board::FrontLayerType::Box; }
  void ReactToNearMatch(board::Match*) override { Damage(); }

 protected:
  // One picture per hit-point level 1 to 6.
  void ChangeLook() override { m_spriteIndex = std::clamp(GetDurability() - 1, 0, 5); }
  board::ObjectType HitEffect() const override {
    return GetDurability() <= 0 ? board::ObjectType::BoxDestroyEffect : board::ObjectType::BoxDamageParticle;
  }
  std::string HitSound() const override { return "SE_PUZ_DAMAGE01"; }
};

class TapeFrontLayer : public DurableFrontLayer {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::TapeFrontLayer; }
  board::FrontLayerType GetFrontLayerType() const override { return board::FrontLayerType::Tape; }
  void Initialize() override {
    DurableFrontLayer::Initialize();
    m_upperStripShown = GetDurability() > 1;
  }
  // The upper strip is shown while the tape has more than one hit point at set-up; the first hit that
  // leaves points plays it away.
  bool IsUpperStripShown() const { return m_upperStripShown; }

 protected:
  void ChangeLook() override {
    if (State().StateType() == FrontLayerStateType::Damaging) m_upperStripShown = false;
  }
  board::ObjectType HitEffect() const override { return board::ObjectType::TapeDamageParticle; }
  std::string HitSound() const override { return "SE_PUZ_ROPE01"; }

 private:
  bool m_upperStripShown = false;
};

}  // namespace puzzle::gimmicks
