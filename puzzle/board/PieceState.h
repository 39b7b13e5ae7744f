#pragma once
// The state object of a piece: which states it may change to, whether the piece can match or be hit in it,
// how its fall speed changes, and for the moving states how it moves inside its slot each fixed step.
// Every change goes through TryChangeState, which checks the permission and the piece's capabilities,
// enters the piece's state object of the new kind, runs the entry action and reports stability to the board.
#include <cstddef>
#include <memory>

#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

class Piece;

class PieceState {
 public:
  virtual ~PieceState() = default;
  // Fixed by the kind at construction and read on every match and fall check, so not a virtual call; the
  // kind's permissions and flags are copied from its table row then, for the same reason.
  PieceStateType Type() const { return m_type; }

  // The state's own permission to change to `next` (capabilities not considered).
  bool IsChangeableTo(PieceStateType next) const {
    const auto n = static_cast<unsigned>(next);
    return n < 32 && (m_allowed & (1u << n)) != 0;
  }
  bool IsCanMatch() const { return (m_flags & kCanMatch) != 0; }
  bool IsReactiveToExplosion() const { return (m_flags & kReactive) != 0; }
  bool IsMissileTarget() const { return (m_flags & kMissileTarget) != 0; }
  // Change of the fall speed per second.
  float IncreaseFallSpeed() const;

  // Whether TryChangeState(next) would succeed now; changes nothing. Asked by the swap, fall and match checks
  // many times a frame, so it is inline (defined in Piece.h, which this header pulls in).
  inline bool IsChangeableState(PieceStateType next) const;
  void TryChangeState(PieceStateType next);
  // Called by the piece every fixed step.
  virtual void Update(float deltaTime);
  // A piece keeps one state object per kind and enters it again on each change to that kind: what a fresh
  // object would start with is set here.
  virtual void Restart() {}
  // Whether a step of `deltaTime` would change nothing now (no motion of its own, fall speed settled).
  bool IsSettled(float deltaTime) const { return (m_flags & kOwnStep) == 0 && IsSpeedSettled(deltaTime); }

  Piece* piece = nullptr;

  static constexpr int kKinds = 20;
  static std::unique_ptr<PieceState> Make(PieceStateType type);

  // A piece changes state several times a move: the objects' memory is recycled by the engine's block pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // The flags of a kind's table row; kOwnStep marks the states that move the piece each step themselves.
  enum Flag : unsigned char { kCanMatch = 1, kReactive = 2, kMissileTarget = 4, kOwnStep = 8 };

 protected:
  explicit PieceState(PieceStateType type);

 private:
  // The capability checks of the rarely asked kinds, which read the board's services.
  bool IsChangeableByBoard(PieceStateType next) const;
  bool IsSpeedSettled(float deltaTime) const;

 protected:
  // The fall speed after a step of `deltaTime` from `current` in this state.
  float NextFallSpeed(float current, float deltaTime) const;
  // The speed change every state makes each step; the moving states call it beside their own motion.
  void StepFallSpeed(float deltaTime);

 private:
  PieceStateType m_type;
  unsigned m_allowed;
  // +1 gains the fall acceleration each second, -1 loses it, 0 keeps the speed.
  int m_speedSign;
  unsigned char m_flags;
};

template <PieceStateType Kind>
class SimplePieceState : public PieceState {
 public:
  SimplePieceState() : PieceState(Kind) {}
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
  FallingPieceState() : PieceState(PieceStateType::Falling) {}
  void Update(float deltaTime) override;
};
class WarpEnterFallingPieceState : public PieceState {
 public:
  WarpEnterFallingPieceState() : PieceState(PieceStateType::WarpEnterFalling) {}
  void Update(float deltaTime) override;
};
class WarpExitFallingPieceState : public PieceState {
 public:
  WarpExitFallingPieceState() : PieceState(PieceStateType::WarpExitFalling) {}
  void Update(float deltaTime) override;
};
class LandingPieceState : public PieceState {
 public:
  LandingPieceState();
  void Update(float deltaTime) override;
  void Restart() override;
  float LandingDuration = 0;
};
class SlidingPieceState : public PieceState {
 public:
  SlidingPieceState() : PieceState(PieceStateType::Sliding) {}
  void Update(float deltaTime) override;
  // Units per second; the river list sets it (a scene value of the gimmicks).
  static inline float SlideSpeed = 4.0f;
};

}  // namespace puzzle::board

// The inline permission check needs the whole piece.
#include "puzzle/board/Piece.h"
