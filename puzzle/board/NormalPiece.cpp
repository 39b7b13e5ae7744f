/*
 * Carries a coloured piece from a hit to its removal from the board. Damage, reached directly or
 * through ReactToExplosion, passes a state check and runs StartDestroy, which changes the state,
 * sets off the match and shows the effect. OnExitDestroyAnimation then ends the life of the piece.
 * An empty piece instead goes when its last front layer is removed.
 */
#include "puzzle/board/NormalPiece.h"

#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ObjectPool.h"

namespace puzzle::board {

// Any other colour leaves the picture as it was: a Red piece set to None still shows Red.
void NormalPiece::ChangeSprite() {
  switch (m_color) {
    case ColorLabel::White: case ColorLabel::Black: case ColorLabel::Red:
    case ColorLabel::Blue: case ColorLabel::Green: case ColorLabel::Yellow:
      m_spriteColor = m_color;
      break;
    default: break;
  }
}

bool NormalPiece::IsDamageable() const { return State().IsChangeableState(PieceStateType::Destroying); }

void NormalPiece::Damage() {
  if (!IsDamageable()) return;
  m_onDamage.OnNext({});
  StartDestroy();
}

void NormalPiece::ReactToExplosion() {
  if (State().IsReactiveToExplosion()) Damage();
}

void NormalPiece::StartDestroy() {
  // The state changes before the notice and the match activation, so whatever they call back into
  // already reads the new state.
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  Services::Play().TryActivateMatchForcibly(this);
  if (auto* pools = ObjectPoolManager::Instance()) {
    if (auto* effect = pools->Rent(ObjectPoolManager::ConvertColorToNormalPieceDestroyEffectType(m_color))) {
      auto* board = BoardManager::Instance();
      // The parent is set first because the local scale written below counts relative to it.
      effect->transform()->SetParent(board ? board->SpriteEffectParent() : nullptr, false);
      effect->transform()->SetPosition(transform()->position());
      effect->transform()->SetLocalScale(transform()->localScale());
    }
  }
  // A piece bound for the target icon skips the destroy animation, and one moving to cargo gets
  // neither branch.
  if (m_movingToTargetIcon) {
    State().TryChangeState(PieceStateType::ToTargetIcon);
  } else if (StateType() != PieceStateType::MovingToCargo && Animator()) {
    static const int destroyHash = engine::StringToHash(AnimationState::PieceDestroy);  // a piece dies often
    Animator()->CrossFadeInFixedTime(AnimationState::PieceDestroy, destroyHash,
                                     Services::Settings().m_pieceDestroyAnimationFixedDuration);
  }
}

void NormalPiece::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

void EmptyPiece::OnFrontLayerRemoved(FrontLayer* layer) {
  auto* board = BoardManager::Instance();
  if (board) board->RemoveBoardElement(layer, false);
  ForgetFrontLayer(layer);
  if (FrontLayers().empty()) {
    if (board) board->RemoveBoardElement(this, false);
    ReportTopFrontLayerRemoved();
    m_onDestroyEnd.OnNext({});
  } else {
    ReportNeedCheckStable();
  }
}

}  // namespace puzzle::board
