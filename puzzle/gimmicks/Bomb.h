#pragma once
// The bomb pieces. A bomb sits in a slot, falls and is swapped like any piece but never matches; it goes
// off when swapped or double-tapped, when a blast reaches it, when its slot's surface is struck, or when
// bonus time sets it off. Going off counts the chain combo and the detonation, feeds the special gauge,
// tells the script, starts the bomb's destroy animation and makes its blasts. The five kinds here differ
// only in their blasts: one row, one column, three rows and three columns, and two area sizes; the
// missile bomb is in MiniCrossAndMissileBomb.h.
#include <string>
#include <vector>

#include "puzzle/board/Direction.h"
#include "puzzle/board/FallablePiece.h"

namespace puzzle::gimmicks {

using board::BombExplosionType;
using board::ObjectType;
using board::PieceType;
using board::UnitSubject;
using engine::Vector2Int;

class Bomb : public board::FallablePiece,
             public board::ISwappable, public board::IReactiveToExplosion, public board::IDamageable,
             public board::IDestroyable, public board::IBomb,
             public board::IDamagableByHelpItem, public board::ISwappableByHelpItem,
             public board::IDamageableToBackLayer {
 public:
  void ReactToExplosion() override;
  bool IsDamageable() const override;
  void Damage() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  void StartDestroy() override;
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  void OnExitDestroyAnimation() override;


  int GetComboID() const override { return m_comboID; }
  void SetComboID(int id) override { m_comboID = id; }

  // A pooled bomb starts its new life outside any chain.
  void Initialize() override;

  // The script's name of the bomb kind ("MissileBomb" for the missile bomb).
  virtual std::string ScriptName() const = 0;
  virtual std::string DetonateCue() const = 0;

 protected:
  // Combo, telop, special gauge, script trigger and detonation count, in this order.
  void OnDetonateCommon();
  void IncreaseSpecialGauge();
  // An area or missile blast at the bomb's position and grid cell, with the pieces around pushed away.
  void GenerateExplosion(BombExplosionType type);

  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd;

 private:
  int m_comboID = 0;
};

class LineBomb : public Bomb {
 protected:
  // A line blast from `cell` (which need not hold a slot) travelling towards `direction`.
  void GenerateOneLineExplosion(board::Direction::Type direction, Vector2Int cell);
};

class HorizontalBomb : public LineBomb {
 public:
  ObjectType GetObjectType() const override { return ObjectType::HorizontalBomb; }
  PieceType GetPieceType() const override { return PieceType::HorizontalBomb; }
  int BombPriority() const override { return 3; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  void Detonate() override;
  std::string ScriptName() const override { return "HorizontalBomb"; }
  std::string DetonateCue() const override { return "SE_PUZ_CRACKER01"; }
};

class VerticalBomb : public LineBomb {
 public:
  ObjectType GetObjectType() const override { return ObjectType::VerticalBomb; }
  PieceType GetPieceType() const override { return PieceType::VerticalBomb; }
  int BombPriority() const override { return 3; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  void Detonate() override;
  std::string ScriptName() const override { return "VerticalBomb"; }
  std::string DetonateCue() const override { return "SE_PUZ_CRACKER01"; }
};

class TripleCrossLineBomb : public LineBomb {
 public:
  ObjectType GetObjectType() const override { return ObjectType::TripleCrossLineBomb; }
  PieceType GetPieceType() const override { return PieceType::TripleCrossLineBomb; }
  int BombPriority() const override { return 20; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  void Detonate() override;
  std::string ScriptName() const override { return "TripleCrossLineBomb"; }
  std::string DetonateCue() const override { return "se_puz_bigcrossbomb01"; }
};

class MiddleBomb : public Bomb {
 public:
  ObjectType GetObjectType() const override { return ObjectType::MiddleBomb; }
  PieceType GetPieceType() const override { return PieceType::MiddleBomb; }
  int BombPriority() const override { return 10; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  void Detonate() override;
  std::string ScriptName() const override { return "MiddleBomb"; }
  std::string DetonateCue() const override { return "SE_PUZ_BOMB01"; }
};

class LargeBomb : public Bomb {
 public:
  ObjectType GetObjectType() const override { return ObjectType::LargeBomb; }
  PieceType GetPieceType() const override { return PieceType::LargeBomb; }
  int BombPriority() const override { return 15; }
  const std::vector<Vector2Int>& TargetPositions() const override;
  void Detonate() override;
  std::string ScriptName() const override { return "LargeBomb"; }
  std::string DetonateCue() const override { return "SE_PUZ_DYNAMITE01"; }
};

// The enumerator name of a pooled kind as the detonation counter records it ("HorizontalBomb"); empty for
// kinds that are no bomb.
std::string BombObjectTypeName(ObjectType type);

// The offsets each bomb kind's blast reaches, without duplicates; empty for a kind that is no bomb.
const std::vector<Vector2Int>& BombTargetPositions(PieceType type);

}  // namespace puzzle::gimmicks
