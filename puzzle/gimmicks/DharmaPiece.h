#pragma once
// The dharma: a colourless obstacle piece that stands still in its slot (no match, swap or fall). Blasts
// and hits on its slot wear it down, with an invincible time after each hit that leaves it standing;
// matches beside it do not. With one hit point left a light burns on it.
#include "puzzle/gimmicks/DurableGimmickPiece.h"

namespace puzzle::gimmicks {

class DharmaPiece : public DurableGimmickPiece<board::Piece> {
 public:
  DharmaPiece() : DurableGimmickPiece(3) {}
  board::ObjectType GetObjectType() const override { return board::ObjectType::DharmaPiece; }
  board::PieceType GetPieceType() const override { return board::PieceType::Dharma; }
  void Initialize() override;
  void Damage() override;

  int SpriteIndex() const { return m_spriteIndex; }
  bool IsLightShown() const { return m_light; }

 protected:
  void Update() override;
  // Its Update waits only on the invincible time after a hit.
  bool IsUpdateIdle() const override { return !m_invincible.IsRunning(); }

 private:
  bool m_light = false;
  int m_spriteIndex = 0;
};

}  // namespace puzzle::gimmicks
