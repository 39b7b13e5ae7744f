#pragma once
// The blast of a bomb: a board element with four lists of what it may still reach (cells of pieces, cells
// of slots, vertical and horizontal wall positions), each entry serving once. Its trigger area touches slots,
// pieces and walls (see BlastContacts); on each first touch the blast decides from its lists what to hit,
// and the touched object decides itself what a hit does. Area blasts stay put while their particles live;
// line blasts travel across the board. A blast keeps the board unstable while it lives.
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {
class Slot;
class Piece;
class SlotPartition;
}  // namespace puzzle::board

namespace puzzle::gimmicks {

using board::BombExplosionType;
using board::ObjectType;
using engine::Vector2Int;
using engine::Vector3;

// The four reach lists of a blast made at `cell`.
struct ExplosionTargets {
  std::vector<Vector2Int> TargetPiecePositions;
  std::vector<Vector2Int> TargetBackLayerPositions;
  std::vector<Vector2Int> TargetVerticalPartitionPositions;
  std::vector<Vector2Int> TargetHorizontalPartitionPositions;
};

// Cells enter both cell lists only where `hasSlot` says a slot stands; wall positions are listed whether
// or not a wall stands there. `moveDirection` is used by the line kind only.
ExplosionTargets MakeExplosionTargets(BombExplosionType type, Vector2Int cell, Vector2Int moveDirection,
                                      const std::function<bool(Vector2Int)>& hasSlot);

class BombExplosion : public board::BoardElement, public board::UnstableElementBase {
 public:
  std::vector<Vector2Int> TargetPiecePositions;
  std::vector<Vector2Int> TargetBackLayerPositions;
  std::vector<Vector2Int> TargetVerticalPartitionPositions;
  std::vector<Vector2Int> TargetHorizontalPartitionPositions;
  int ComboID = 0;

  virtual BombExplosionType GetBombExplosionType() const = 0;
  // Removes the blast from the board (its end).
  virtual void OnFinishAnimationEvent();
  // Places the blast at the world position and fills its lists for the cell.
  virtual void Initialize(Vector3 position, Vector2Int cell);
  void ClearTargets();
  Vector2Int Cell() const { return m_cell; }

  // The cells the trigger covers in this physics step, in the order its contacts are reported.
  virtual void TriggerCells(std::vector<Vector2Int>& out) const;

  // The first touch of a slot, a piece or a wall.
  void OnContactSlot(board::Slot* slot);
  void OnContactPiece(board::Piece* piece);
  void OnContactPartition(board::SlotPartition* partition);

 protected:
  // Seconds until the blast's effect ends (area particles, the missile's animation).
  virtual float Lifetime() const = 0;
  // Whether Initialize reports the blast unstable (the mini-cross blast does not).
  virtual bool HoldsBoard() const { return true; }
  void FixedUpdate() override;
  // A blast back in its pool has no lifetime running.
  void OnDisable() override { m_running = false; }
  void FillTargets(Vector2Int moveDirection);

  Vector2Int m_cell;
  float m_remaining = 0;
  bool m_running = false;
};

class LineBombExplosion : public BombExplosion {
 public:
  ObjectType GetObjectType() const override { return ObjectType::LineBombExplosion; }
  BombExplosionType GetBombExplosionType() const override { return BombExplosionType::Line; }
  void SetDirection(board::Direction::Type direction) { MoveDirection = board::Direction::GetVector(direction); }
  void Initialize(Vector3 position, Vector2Int cell) override;
  void TriggerCells(std::vector<Vector2Int>& out) const override;

  Vector2Int MoveDirection;
  Vector3 Speed;

 protected:
  float Lifetime() const override;
  void FixedUpdate() override;

 private:
  Vector2Int m_previousCell;
  Vector2Int m_currentCell;
};

class MiddleBombExplosion : public BombExplosion {
 public:
  ObjectType GetObjectType() const override { return ObjectType::MiddleBombExplosion; }
  BombExplosionType GetBombExplosionType() const override { return BombExplosionType::Middle; }

 protected:
  float Lifetime() const override;
};

class LargeBombExplosion : public BombExplosion {
 public:
  ObjectType GetObjectType() const override { return ObjectType::LargeBombExplosion; }
  BombExplosionType GetBombExplosionType() const override { return BombExplosionType::Large; }

 protected:
  float Lifetime() const override;
};

// The small cross of a missile bomb's lift-off. It does not hold the board itself: the flying missile does.
class MiniCrossBombExplosion : public BombExplosion {
 public:
  ObjectType GetObjectType() const override { return ObjectType::MiniCrossBombExplosion; }
  BombExplosionType GetBombExplosionType() const override { return BombExplosionType::MiniCross; }

 protected:
  float Lifetime() const override;
  bool HoldsBoard() const override { return false; }
};

class MissileBombExplosion : public BombExplosion {
 public:
  ObjectType GetObjectType() const override { return ObjectType::MissileBombExplosion; }
  BombExplosionType GetBombExplosionType() const override { return BombExplosionType::Missile; }

 protected:
  float Lifetime() const override;
};

// The base of short effects that keep the board unstable while they play; removal reports them stable.
class UnstableEffect : public board::BoardElement, public board::UnstableElementBase {};

}  // namespace puzzle::gimmicks
