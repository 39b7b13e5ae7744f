/*
 * Wears the piece down one point per accepted hit, then starts either its destruction or a timer.
 * While that timer runs the piece counts as decreasing; Update ends this and returns it to stable.
 */
#include "puzzle/gimmicks/DharmaPiece.h"

#include <algorithm>

#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/gimmicks/FrontLayerState.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void DharmaPiece::Initialize() {
  DurableGimmickPiece::Initialize();
  m_light = m_durability == 1;
  // Durability 1, 2, 3 selects sprite 0, 1, 2; the clamp keeps other values within that range.
  m_spriteIndex = std::clamp(m_durability - 1, 0, 2);
}

void DharmaPiece::Damage() {
  if (!IsDamageable()) return;
  --m_durability;
  m_onDamage.OnNext({});
  OnBecomeUnstableObserver().OnNext({});
  if (m_durability <= 0) {
    StartDestroy();
  } else {
    m_decreasing = true;
    m_spriteIndex = std::clamp(m_durability - 1, 0, 2);
    if (Animator()) Animator()->CrossFade(AnimationState::PieceBounce, 0.01f);
    m_invincible.Start(LayerSettings::Instance().DurableGimmickInvincibleTime);
    // Update counts as idle until the timer runs, so the wake follows the start.
    WakeStep();
  }
  // Durability is already lowered here: a hit at 3 leaves 2 and places the Hp3 effect, one at 2
  // only turns the light on, and one at 1 places the Hp1 effect.
  if (m_durability >= 2)
    PlaceBoardEffect(ObjectType::DharmaPieceDamageEffectHp3, this, true);
  else if (m_durability == 1)
    m_light = true;
  else
    PlaceBoardEffect(ObjectType::DharmaPieceDamageEffectHp1, this, true);
  PlayCue(m_durability == 2 ? "se_puz_lantern01" : m_durability == 1 ? "se_puz_lantern02" : "se_puz_lantern03");
}

void DharmaPiece::Update() {
  if (!m_invincible.Fire()) return;
  m_decreasing = false;
  State().TryChangeState(PieceStateType::Stable);
  ReportNeedCheckStable();
}

}  // namespace puzzle::gimmicks
