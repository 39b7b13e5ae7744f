/*
 * Handles the fall and destruction of diamond pieces and decides when another may be generated.
 * Destroying a piece and generating one both redraw a countdown that blocks generation while it is
 * above zero. That redraw also permits one later replacement draw from the board-stable range.
 */
#include "puzzle/gimmicks/DiamondPiece.h"

#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/gimmicks/FrontLayerState.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void DiamondPiece::StartFall() {
  CommonStartFall();
  if (Animator()) Animator()->Play(AnimationState::PieceFall);
  IsPlayFallSE = false;
  PlayCue("SE_PUZ_KAMO01");
}

void DiamondPiece::StartWarpExitFall() {
  CommonStartWarpExitFall();
  if (Animator()) Animator()->Play(AnimationState::PieceFall);
  IsPlayFallSE = false;
  PlayCue("SE_PUZ_KAMO01");
}

void DiamondPiece::StartDestroy() {
  if (auto* g = LayerGimmicks::Instance()) g->diamonds.SetDiamondGenerateCountDown();
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  // A moving piece goes on to the target icon state and skips the destroy animation that other
  // pieces play.
  if (m_moving) {
    State().TryChangeState(PieceStateType::ToTargetIcon);
    PlayCue("SE_PUZ_KAMO02");
  } else if (Animator()) {
    Animator()->CrossFadeInFixedTime(AnimationState::PieceDestroy, Services::Settings().m_pieceDestroyAnimationFixedDuration);
  }
}

void DiamondPiece::OnExitDestroyAnimation() {
  // Subscribers hear of the end before the piece is taken off the board.
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

namespace {
// Both bounds are inclusive, since Range leaves out its upper one: 3 and 5 can give 3, 4 or 5.
// Reversed bounds give the lower argument without a draw.
int Draw(int lo, int hi) { return hi < lo ? lo : BoardRandom().Range(lo, hi + 1); }
}  // namespace

void DiamondGenerateStablizer::Initialize() {
  const auto& s = LayerSettings::Instance();
  // The first countdown already uses the stable range, so the Try method does nothing until a
  // diamond is generated or destroyed.
  IsAlreadySetLightCountDown = true;
  DiamondGenerateCountDown = Draw(s.DiamondCountDownMiniOnBoardStable, s.DiamondCountDownMaxOnBoardStable);
}

void DiamondGenerateStablizer::TrySetDiamondGenerateLightCountDown() {
  if (IsAlreadySetLightCountDown) return;
  const auto& s = LayerSettings::Instance();
  DiamondGenerateCountDown = Draw(s.DiamondCountDownMiniOnBoardStable, s.DiamondCountDownMaxOnBoardStable);
  IsAlreadySetLightCountDown = true;
}

void DiamondGenerateStablizer::SetDiamondGenerateCountDown() {
  const auto& s = LayerSettings::Instance();
  // Clearing the flag lets the next Try call replace this countdown once; further calls then
  // change nothing.
  IsAlreadySetLightCountDown = false;
  DiamondGenerateCountDown = Draw(s.DiamondCountDownMini, s.DiamondCountDownMax);
}

bool DiamondGenerateStablizer::IsGeneratableDiamond() const {
  if (DiamondMaxInWave <= 0 || DiamondGenerateCountDown > 0) return false;
  const auto required = ILayerTargets::Instance().CollectDiamondRequired();
  if (!required) return false;
  int onBoard = 0;
  if (auto* board = BoardManager::Instance())
    for (Piece* p : board->Pieces)
      if (p->GetPieceType() == PieceType::Diamond) ++onBoard;
  // The smaller limit decides. With a wave maximum of 3 and 2 required, one diamond on the board
  // allows another, but two do not.
  return onBoard < DiamondMaxInWave && onBoard < *required;
}

std::optional<PieceInfo> DiamondGenerateStablizer::GetGeneratePieceInfo() {
  if (!IsGeneratableDiamond()) return std::nullopt;
  PieceInfo info;
  info.pieceType = PieceType::Diamond;
  // Redrawing at once closes the gate again, so a positive draw keeps the next request from
  // producing a second diamond straight away.
  SetDiamondGenerateCountDown();
  if (auto* g = LayerGimmicks::Instance()) ++g->Tally.diamondsMade;
  return info;
}

}  // namespace puzzle::gimmicks
