// The shortcuts of the pieces' frequent steps: a resting piece whose new state has nothing to step stays out
// of the loop, and the piece states played by hash follow the animator's controller, logging a missing one.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/Log.h"
#include "engine/anim/AnimatorController.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/PieceAnimator.h"

namespace puzzle::board {
namespace {

TEST_F(PlayFixture, ARestingPieceEnteringAStillStateKeepsResting) {
  ASSERT_TRUE(Build(kRestfulBoard));
  engine.StepFrames(3);
  NormalPiece* piece = PieceAt(2, 2);
  ASSERT_TRUE(piece->IsResting());
  piece->State().TryChangeState(PieceStateType::Swapping);
  EXPECT_EQ(piece->StateType(), PieceStateType::Swapping);
  EXPECT_TRUE(piece->IsResting()) << "nothing to step: the speed is settled and the state does not move";
  piece->State().TryChangeState(PieceStateType::SwapMoveEnd);
  piece->State().TryChangeState(PieceStateType::Stable);
  EXPECT_TRUE(piece->IsResting());
  // A state that moves the piece wakes it.
  piece->State().TryChangeState(PieceStateType::Falling);
  EXPECT_FALSE(piece->IsResting());
}

TEST_F(PlayFixture, PiecesComingToRestAfterAFallHaveSlowedDownFully) {
  ASSERT_TRUE(Build(kRestfulBoard));
  engine.StepFrames(3);
  PieceAt(2, 4)->StartDestroy();
  PieceAt(2, 3)->StartDestroy();
  int landings = 0;
  engine::CompositeDisposable subs;
  for (Piece* p : Board().Pieces)
    subs.Add(p->Fallable()->OnLandingEndObserver().Subscribe([&](const engine::Unit&) { ++landings; }));
  ASSERT_TRUE(StepUntilStable());
  EXPECT_GT(landings, 0) << "pieces fell into the gap";
  engine.StepFrames(60);
  const float initial = FallPathManager::Speeds()->FallInitialSpeed();
  for (Piece* p : Board().Pieces) {
    ASSERT_NE(p->Fallable(), nullptr);
    EXPECT_EQ(p->Fallable()->GetFallSpeed(), initial) << "a piece rested before its speed came down";
    EXPECT_TRUE(p->IsResting());
  }
}

TEST_F(PlayFixture, PieceStatesPlayedByHashFollowTheController) {
  ASSERT_TRUE(Build(kRestfulBoard));
  NormalPiece* piece = PieceAt(0, 0);
  PieceAnimator* animator = piece->Animator();
  piece->CommonStartLanding();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));
  // A controller without the landing state: the piece stays where it is and the miss is logged.
  auto idleOnly = engine::AnimatorController::FromJsonText(
      R"({"name": "IdleOnly", "clips": [{"name": "Idle", "length": 1.0, "loop": true}],
          "layers": [{"name": "Base Layer", "default": "Idle", "states": [{"name": "Idle"}]}]})");
  ASSERT_NE(idleOnly, nullptr);
  animator->SetController(idleOnly);
  const int warnings = engine::Log::CountOf(engine::LogLevel::Warning);
  piece->CommonStartLanding();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Warning), warnings + 1);
  // Back on the piece controller the state plays again.
  animator->SetController(PieceAnimator::PieceController());
  piece->CommonStartLanding();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Warning), warnings + 1);
}

}  // namespace
}  // namespace puzzle::board
