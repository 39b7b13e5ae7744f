#pragma once
// Counts the detonations of one chain under its combo ID. The player's swap or tap takes a new ID; each
// bomb hands its ID to its blasts and each blast to the bombs it reaches, so every detonation of a chain
// is counted under one ID. From the second detonation on, a pooled telop shows the running number where the
// bomb went off. Everything is forgotten when the board has settled.
#include <map>

#include "engine/Disposable.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"

namespace puzzle::board {
class Piece;
}

namespace puzzle::gimmicks {

// The pooled combo number popup of the three kinds; it returns itself to its pool when its animation ends.
class ComboTelop : public board::BoardElement {
 public:
  explicit ComboTelop(board::ObjectType kind = board::ObjectType::LowComboTelop) : m_kind(kind) {}
  board::ObjectType GetObjectType() const override { return m_kind; }
  void SetNumber(int number);
  int Number() const { return m_number; }

 protected:
  void Update() override;

 private:
  board::ObjectType m_kind;
  int m_number = 0;
  float m_remaining = 0;
};

class BombComboManager : public foundation::SingletonBehaviour<BombComboManager> {
 public:
  bool IsActive = true;
  int ComboID = 0;
  std::map<int, int> ComboTable;

  // The next ID; the first after a reset is 1.
  int GetNewComboID() { return ++ComboID; }
  void UpdateCombo(int comboID);
  int GetComboNumber(int comboID) const;
  // The telop of a detonation, after its UpdateCombo; null for the first detonation of a chain.
  ComboTelop* ShowComboTelop(board::Piece* bomb, int comboID);
  void Initialize();
  // The telop kind of a shown number.
  static board::ObjectType TelopKind(int number, int middleComboCount, int highComboCount);

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_boardStable;
};

}  // namespace puzzle::gimmicks
