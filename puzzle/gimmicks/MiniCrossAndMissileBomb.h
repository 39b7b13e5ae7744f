#pragma once
// The missile bomb: on detonation it blasts a small cross around its cell, lifts off, chooses a cell that
// helps the level's goals (open main targets, then the sub-target, then any cell, never one another flying
// missile has chosen), turns towards it by a fixed angle per physics step, flies straight with rising speed
// and blasts the cell it lands on. From detonation to removal it is a destroying piece that blasts ignore
// and that keeps the board unstable. Every missile lands: a target straight behind the heading gets a turn
// direction, a full turn without aiming snaps onto the target, and with no candidate slot it aims at its
// own launch cell.
#include <vector>

#include "engine/Math.h"
#include "puzzle/board/ClipAnimator.h"
#include "puzzle/gimmicks/Bomb.h"
#include "puzzle/gimmicks/GimmickServices.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::gimmicks {

class MiniCrossAndMissileBomb : public Bomb {
 public:
  enum class MissilePhase : int { Default = 0, LiftoffAnimation = 1, Rotation = 2, Straight = 3, End = 4 };

  ObjectType GetObjectType() const override { return ObjectType::MiniCrossAndMissileBomb; }
  PieceType GetPieceType() const override { return PieceType::MiniCrossAndMissileBomb; }
  int BombPriority() const override { return 5; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  std::string ScriptName() const override { return "MissileBomb"; }
  std::string DetonateCue() const override { return "SE_PUZ_ROCKET01"; }

  void Initialize() override;
  void Detonate() override;
  void OnLiftoffAnimationEnd();
  void OnExitDestroyAnimation() override;

  void SearchTarget();
  bool TrySetTargetSlot(const MissileTargetData& data, const std::vector<board::Slot*>& candidates);
  bool TrySetTargetSlot(board::Slot* slot);
  bool TrySetTargetPiece(board::Piece* piece);
  board::Slot* SearchSlotOnFallPath(board::Slot* slot, const std::vector<board::Slot*>& candidates);
  void RotationToTarget(float deltaTime);
  void StraightToTarget(float deltaTime);

  // Degrees: the heading is the z rotation plus the sprite's nose angle.
  float ZRotation() const { return m_zRotation; }
  void SetZRotation(float degrees);
  engine::Vector2 Heading() const;

  Vector2Int TargetIntPosition;
  bool IsSetTarget = false;
  engine::Vector3 TargetPosition;
  MissilePhase Phase = MissilePhase::LiftoffAnimation;
  float Velocity = 0;
  bool IsCheckTurnDirection = false;
  bool IsTurnRight = false;
  bool IsFuseEffectOn = true;
  bool IsJetEffectOn = false;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  // Waiting on the board it is a piece like any other; from its launch on it steps every frame.
  bool RestsWhenSettled() const override { return Phase == MissilePhase::Default; }

 private:
  // The bottom-layer target: a cell of a matching tile whose back layer has one hit left, else any
  // candidate with a back layer that a blast reaches.
  bool TrySetRevealTarget(const MissileTargetData& data, const std::vector<board::Slot*>& candidates);

  board::AnimationClipTable m_clips;
  float m_zRotation = 0;
  float m_turnedDegrees = 0;
  Vector2Int m_launchCell;
};

}  // namespace puzzle::gimmicks
