#pragma once
// The dharma: a colourless obstacle piece that stands still in its slot (no match, swap or fall). Blasts
// and hits on its slot wear it down, with an invincible time after each hit that leaves it standing;
// matches beside it do not. With one hit point left a light burns on it.
#include "puzzle/board/Piece.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

class DharmaPiece : public board::Piece,
                    public board::IReactiveToExplosion,
                    public board::IDamagableByHelpItem,
                    public board::IDamageable,
                    public board::IDestroyable,
                    public board::IDurable,
                    public board::IMovableToTargetIcon {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::DharmaPiece; }
  board::PieceType GetPieceType() const override { return board::PieceType::Dharma; }
  void Initialize() override;
  void Clear() override;
  void OnExitDestroyAnimation() override;

  bool IsDamageable() const override;
  void Damage() override;
  void ReactToExplosion() override;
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

  int SpriteIndex() const { return m_spriteIndex; }
  bool IsLightShown() const { return m_light; }

 protected:
  void Update() override;

 private:
  int m_durability = 3;
  bool m_decreasing = false;
  bool m_moving = false;
  bool m_light = false;
  int m_spriteIndex = 0;
  OneShotTimer m_invincible;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd, m_onStartMove;
};

}  // namespace puzzle::gimmicks
