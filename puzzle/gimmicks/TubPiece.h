#pragma once
// The tub: an obstacle piece that falls and swaps like a plain one but never matches. A match beside it, a
// blast, a colour sweep or the scissors take one point each, with a short invincible time after a hit that
// leaves points; line blasts stop at it.
#include "puzzle/board/Match.h"
#include "puzzle/board/Piece.h"
#include "puzzle/gimmicks/GimmickCapabilities.h"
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

class TubPiece : public FallingGimmickPiece,
                 public board::ISwappable,
                 public board::ISwappableByHelpItem,
                 public board::IReactiveToExplosion,
                 public board::IDamagableByHelpItem,
                 public board::IDamageable,
                 public board::IDestroyable,
                 public board::IDurable,
                 public board::IReactiveToNearMatch,
                 public IInterceptLineBombExplosion,
                 public board::IMovableToTargetIcon,
                 public board::IColorSweepTarget {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::TubPiece; }
  board::PieceType GetPieceType() const override { return board::PieceType::Tub; }
  void Initialize() override;
  void Clear() override;
  void OnExitDestroyAnimation() override;

  bool IsDamageable() const override;
  void Damage() override;
  void ReactToExplosion() override;
  void ReactToNearMatch(board::Match*) override { Damage(); }
  void StartDestroy() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  int GetDurability() const override { return m_durability; }
  void SetDurability(int value) override { m_durability = value; }
  bool IsDecreasingDurability() const override { return m_decreasing; }
  void SetIsDecreasingDurability(bool value) override { m_decreasing = value; }
  bool IsMovingToTargetIcon() const override { return m_moving; }
  void SetIsMovingToTargetIcon(bool value) override { m_moving = value; }
  UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMove; }
  // The sprite entry shown: durability - 1, within 0 to 3.
  int SpriteIndex() const { return m_spriteIndex; }

 protected:
  void Update() override;

 private:
  void ChangeSprite();
  int m_durability = 1;
  bool m_decreasing = false;
  bool m_moving = false;
  int m_spriteIndex = 0;
  OneShotTimer m_invincible;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd, m_onStartMove;
};

}  // namespace puzzle::gimmicks
