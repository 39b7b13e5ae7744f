/*
 * Switches windmills on and off by blasts and destroys them together. Each accepted blast fires
 * the activation event, which the manager answers by checking its whole list; once all of them
 * turn, each plays its destroy animation, whose exit takes it off the board.
 */
#include "puzzle/gimmicks/WindmillPiece.h"

#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void WindmillPiece::ReactToExplosion() {
  if (!State().IsReactiveToExplosion()) return;
  // A second blast stops a turning windmill, so progress can be lost.
  IsActive = !IsActive;
  if (auto* g = LayerGimmicks::Instance()) ++g->Tally.windmillTurns;
  m_onActivate.OnNext({});
}

void WindmillPiece::StartDestroy() {
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  if (Animator()) Animator()->CrossFadeInFixedTime(AnimationState::PieceDestroy, Services::Settings().m_pieceDestroyAnimationFixedDuration);
}

void WindmillPiece::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

void WindmillPiece::FixedUpdate() {
  Piece::FixedUpdate();
  // At the default 6 degrees a full turn takes 60 steps; a stopped windmill keeps its angle.
  if (IsActive) Angle += RotationSpeedPerFrame;
}

void WindmillPieceManager::AddWindmill(WindmillPiece* windmill) {
  if (!windmill) return;
  Windmills.push_back(windmill);
  m_disposer.Add(windmill->OnActivateWindmillObserver().Subscribe([this](const Unit&) { TryDestroyAllWindmillPieces(); }));
}

void WindmillPieceManager::TryDestroyAllWindmillPieces() {
  for (WindmillPiece* w : Windmills)
    if (!w->IsActive) return;
  // The list and the subscriptions are emptied before the first StartDestroy, so a later check
  // finds nothing to destroy twice.
  auto all = std::move(Windmills);
  Windmills.clear();
  m_disposer.Clear();
  for (WindmillPiece* w : all) w->StartDestroy();
}

}  // namespace puzzle::gimmicks
