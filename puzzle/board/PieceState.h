#pragma once
// The state object of a piece: which states it may change to, whether the piece can match or be hit in it,
// how its fall speed changes, and for the moving states how it moves inside its slot each fixed step.
// Every change goes through TryChangeState, which checks the permission and the piece's capabilities,
// installs a fresh state object, runs the entry action and reports stability to the board.
#include <memory>

#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

class Piece;

class PieceState {
 public:
  virtual ~PieceState() = default;
  virtual PieceStateType Type() const = 0;

  // The state's own permission to change to `next` (capabilities not considered).
  bool IsChangeableTo(PieceStateType next) const;
  bool IsCanMatch() const;
  bool IsReactiveToExplosion() const;
  bool IsMissileTarget() const;
  // Change of the fall speed per second.
  float IncreaseFallSpeed() const;

  // Whether TryChangeState(next) would succeed now; changes nothing.
  bool IsChangeableState(PieceStateType next) const;
  void TryChangeState(PieceStateType next);
  // Called by the piece every fixed step.
  virtual void Update(float deltaTime);

  Piece* piece = nullptr;

  static std::unique_ptr<PieceState> Make(PieceStateType type);
};

template <PieceStateType Kind>
class SimplePieceState : public PieceState {
 public:
  PieceStateType Type() const override { return Kind; }
};

using StablePieceState = SimplePieceState<PieceStateType::Stable>;
using SwappingPieceState = SimplePieceState<PieceStateType::Swapping>;
using SwapMoveEndPieceState = SimplePieceState<PieceStateType::SwapMoveEnd>;
using DestroyingPieceState = SimplePieceState<PieceStateType::Destroying>;
using FallMoveEndPieceState = SimplePieceState<PieceStateType::FallMoveEnd>;
using ShufflingPieceState = SimplePieceState<PieceStateType::Shuffling>;
using ShuffleMoveEndPieceState = SimplePieceState<PieceStateType::ShuffleMoveEnd>;
using HelpItemSwappingPieceState = SimplePieceState<PieceStateType::HelpItemSwapping>;
using HelpItemSwappingEndPieceState = SimplePieceState<PieceStateType::HelpItemSwappingEnd>;
using SlideMoveEndPieceState = SimplePieceState<PieceStateType::SlideMoveEnd>;
using ToTargetIconPieceState = SimplePieceState<PieceStateType::ToTargetIcon>;
using GatheringToGenerateBombPieceState = SimplePieceState<PieceStateType::GatheringToGenerateBomb>;
using ColorSweepTargetPieceState = SimplePieceState<PieceStateType::ColorSweepTarget>;
using ChangingToOtherPiecePieceState = SimplePieceState<PieceStateType::ChangingToOtherPiece>;
using MovingCargoPieceState = SimplePieceState<PieceStateType::MovingToCargo>;

class FallingPieceState : public PieceState {
 public:
  PieceStateType Type() const override { return PieceStateType::Falling; }
  void Update(float deltaTime) override;
};
class WarpEnterFallingPieceState : public PieceState {
 public:
  PieceStateType Type() const override { return PieceStateType::WarpEnterFalling; }
  void Update(float deltaTime) override;
};
class WarpExitFallingPieceState : public PieceState {
 public:
  PieceStateType Type() const override { return PieceStateType::WarpExitFalling; }
  void Update(float deltaTime) override;
};
class LandingPieceState : public PieceState {
 public:
  LandingPieceState();
  PieceStateType Type() const override { return PieceStateType::Landing; }
  void Update(float deltaTime) override;
  float LandingDuration = 0;
};
class SlidingPieceState : public PieceState {
 public:
  PieceStateType Type() const override { return PieceStateType::Sliding; }
  void Update(float deltaTime) override;
  // Units per second; the river list sets it (a scene value of the gimmicks).
  static inline float SlideSpeed = 4.0f;
};

}  // namespace puzzle::board
