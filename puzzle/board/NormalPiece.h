#pragma once
// The ordinary coloured piece: swapped, matched, shuffled, hit by explosions, destroyed, falls, and flies to
// the target icon when it counts for a main target. The empty piece is a colourless placeholder that only
// carries covering layers and goes with its last one.
#include "puzzle/board/FallablePiece.h"

namespace puzzle::board {

class NormalPiece : public FallablePiece,
                    public IColored, public IMatchable, public ISwappable, public IReactiveToExplosion,
                    public IDamageable, public IDestroyable, public IShufflable,
                    public IMovableToTargetIcon, public IDamagableByHelpItem, public ISwappableByHelpItem,
                    public IColorSweepTarget, public IDamageableToBackLayer {
 public:
  ObjectType GetObjectType() const override { return ObjectType::NormalPiece; }
  PieceType GetPieceType() const override { return PieceType::NormalPiece; }

  ColorLabel GetColor() const override { return m_color; }
  void SetColor(ColorLabel color) override {
    BoardChanges::Note();
    m_color = color;
  }
  // The picture shown; set from the colour by ChangeSprite (None until then).
  ColorLabel SpriteColor() const { return m_spriteColor; }
  void ChangeSprite();

  bool IsDamageable() const override;
  void Damage() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  void ReactToExplosion() override;
  void StartDestroy() override;
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  void OnExitDestroyAnimation() override;


  bool IsMovingToTargetIcon() const override { return m_movingToTargetIcon; }
  void SetIsMovingToTargetIcon(bool value) override { m_movingToTargetIcon = value; }
  UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMoveToTargetIcon; }

 private:
  ColorLabel m_color = ColorLabel::None;
  ColorLabel m_spriteColor = ColorLabel::None;
  bool m_movingToTargetIcon = false;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd, m_onStartMoveToTargetIcon;
};

class EmptyPiece : public Piece, public IDestroyable, public IDamageableToBackLayer {
 public:
  ObjectType GetObjectType() const override { return ObjectType::EmptyPiece; }
  PieceType GetPieceType() const override { return PieceType::EmptyPiece; }
  void StartDestroy() override {}
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  void OnFrontLayerRemoved(FrontLayer* frontLayer) override;

 private:
  UnitSubject m_onStartDestroy, m_onDestroyEnd;
};


}  // namespace puzzle::board
