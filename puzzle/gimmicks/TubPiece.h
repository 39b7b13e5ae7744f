#pragma once
// The tub: an obstacle piece that falls and swaps like a plain one but never matches. A match beside it, a
// blast, a colour sweep or the scissors take one point each, with a short invincible time after a hit that
// leaves points; line blasts stop at it.
#include "puzzle/board/Match.h"
#include "puzzle/board/FallablePiece.h"
#include "puzzle/gimmicks/GimmickCapabilities.h"
#include "puzzle/gimmicks/DurableGimmickPiece.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

class TubPiece : public DurableGimmickPiece<board::FallablePiece>,
                 public board::ISwappable,
                 public board::ISwappableByHelpItem,
                 public board::IReactiveToNearMatch,
                 public IInterceptLineBombExplosion,
                 public board::IColorSweepTarget {
 public:
  TubPiece() : DurableGimmickPiece(1) {}
  board::ObjectType GetObjectType() const override { return board::ObjectType::TubPiece; }
  board::PieceType GetPieceType() const override { return board::PieceType::Tub; }
  void Initialize() override;

  void Damage() override;
  void ReactToNearMatch(board::Match*) override { Damage(); }
  // The sprite entry shown: durability - 1, within 0 to 3.
  int SpriteIndex() const { return m_spriteIndex; }

 protected:
  void Update() override;

 private:
  void ChangeSprite();
  int m_spriteIndex = 0;
};

}  // namespace puzzle::gimmicks
