/*
 * Runs the tub's hit cycle: Damage takes a point and either starts the destruction or a short
 * wait, and Update ends that wait and puts the piece back into the stable or falling state.
 */
#include "puzzle/gimmicks/TubPiece.h"

#include <algorithm>

#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/gimmicks/FrontLayerState.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void TubPiece::Initialize() {
  DurableGimmickPiece::Initialize();
  ChangeSprite();
}

// Durability 3 shows entry 2; 1 and 0 both show entry 0, and anything above 4 stays at entry 3.
void TubPiece::ChangeSprite() { m_spriteIndex = std::clamp(m_durability - 1, 0, 3); }

void TubPiece::Damage() {
  if (!IsDamageable()) return;
  --m_durability;
  m_onDamage.OnNext({});
  OnBecomeUnstableObserver().OnNext({});
  if (m_durability <= 0) {
    StartDestroy();
  } else {
    m_decreasing = true;
    ChangeSprite();
    m_invincible.Start(LayerSettings::Instance().DurableGimmickInvincibleTime);
  }
  PlaceBoardEffect(m_durability <= 0 ? ObjectType::TubPieceDestroyParticle : ObjectType::TubPieceDamageParticle, this,
                   true);
  PlayCue("SE_PUZ_IGAGURI01");
}

void TubPiece::Update() {
  if (!m_invincible.Fire()) return;
  m_decreasing = false;
  m_onDamagingEnd.OnNext({});
  // Read before the switch to Stable, so the choice below rests on the speed the piece had when
  // the wait ended.
  const float speed = GetFallSpeed();
  State().TryChangeState(PieceStateType::Stable);
  if (speed > 0)
    State().TryChangeState(PieceStateType::Falling);
  else
    ReportNeedCheckStable();
}

}  // namespace puzzle::gimmicks
