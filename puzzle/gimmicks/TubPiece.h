#pragma once
// The tub: an obstacle piece that falls and swaps like a plain one but never matches. A match beside it, a
// blast, a colour sweep or the scissors take one point each, with a short invincible time after a hit that
// leaves points; line blasts stop at it.
#include "puzzle/board/Match.h"
#include "puzzle/board/Piece.h"
#include "puzzle/gimmicks/GimmickCapabilities.h"
#include "puzzle/gimmicks/DurableGimmickPiece.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

// The fall capability shared by the special pieces that fall (tub, diamond).
class FallingGimmickPiece : public board::Piece, public board::IFallable {
 public:
  float GetFallSpeed() const override { return m_fallSpeed; }
  void SetFallSpeed(float speed) override { m_fallSpeed = speed; }
  engine::Vector2Int GetWarpFallDestinationOffset() const override { return m_warpOffset; }
  void SetWarpFallDestinationOffset(engine::Vector2Int offset) override { m_warpOffset = offset; }
  UnitSubject& OnFallMoveEndObserver() override { return m_onFallMoveEnd; }
  UnitSubject& OnLandingEndObserver() override { return m_onLandingEnd; }
  void StartFall() override { CommonStartFall(); }
  void StartWarpEnterFall(engine::Vector2Int offset) override { CommonStartWarpEnterFall(offset); }
  void StartWarpExitFall() override { CommonStartWarpExitFall(); }
  void StartLanding() override { CommonStartLanding(); }

 private:
  float m_fallSpeed = 0;
  engine::Vector2Int m_warpOffset;
  UnitSubject m_onFallMoveEnd, m_onLandingEnd;
};

class TubPiece : public DurableGimmickPiece<FallingGimmickPiece>,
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
