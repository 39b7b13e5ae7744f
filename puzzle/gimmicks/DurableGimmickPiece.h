#pragma once
// The shared part of the obstacle pieces that wear down by hits (tub, dharma): durability with its
// invincible time after a hit, the damage and destroy streams, the flight to a target icon, and the destroy
// start and end. `Base` is the piece base the kind builds on (a plain piece, or one that falls).
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceAnimator.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

template <class Base>
class DurableGimmickPiece : public Base,
                            public board::IReactiveToExplosion,
                            public board::IDamagableByHelpItem,
                            public board::IDamageable,
                            public board::IDestroyable,
                            public board::IDurable,
                            public board::IMovableToTargetIcon {
 public:
  void Initialize() override {
    m_invincible.Cancel();
    Base::Initialize();
  }
  void Clear() override {
    m_invincible.Cancel();
    Base::Clear();
  }
  void OnExitDestroyAnimation() override {
    m_onDestroyEnd.OnNext({});
    if (auto* board = board::BoardManager::Instance()) board->RemoveBoardElement(this, false);
  }

  // Damageable while it may still start destroying and no hit is wearing off.
  bool IsDamageable() const override {
    return this->State().IsChangeableState(board::PieceStateType::Destroying) && !m_decreasing;
  }
  void ReactToExplosion() override {
    if (this->State().IsReactiveToExplosion()) this->Damage();
  }
  void StartDestroy() override {
    m_invincible.Cancel();
    this->State().TryChangeState(board::PieceStateType::Destroying);
    m_onStartDestroy.OnNext({});
    if (m_moving)
      this->State().TryChangeState(board::PieceStateType::ToTargetIcon);
    else if (this->Animator())
      this->Animator()->CrossFadeInFixedTime(board::AnimationState::PieceDestroy,
                                             board::Services::Settings().m_pieceDestroyAnimationFixedDuration);
  }

  board::UnitSubject& OnDamageObserver() override { return m_onDamage; }
  board::UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  board::UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  board::UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  int GetDurability() const override { return m_durability; }
  void SetDurability(int value) override { m_durability = value; }
  bool IsDecreasingDurability() const override { return m_decreasing; }
  void SetIsDecreasingDurability(bool value) override { m_decreasing = value; }
  bool IsMovingToTargetIcon() const override { return m_moving; }
  void SetIsMovingToTargetIcon(bool value) override { m_moving = value; }
  board::UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMove; }

 protected:
  explicit DurableGimmickPiece(int durability) : m_durability(durability) {}

  int m_durability;
  bool m_decreasing = false;
  bool m_moving = false;
  OneShotTimer m_invincible;
  board::UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd, m_onStartMove;
};

}  // namespace puzzle::gimmicks
