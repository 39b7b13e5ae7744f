#pragma once
// Walls on the edge between two slots. While a wall intercepts, no swap or fall crosses its edge; matches
// and blasts pass it. The destroyable wall is removed by the first blast that reaches it, within that
// call, and the pieces it held back fall through at once; the undestroyable one stays for the level.
#include "puzzle/board/SlotPartition.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

class DestroyableInterceptor : public board::SlotPartition,
                               public board::IDamageable,
                               public board::IDestroyable,
                               public board::IReactiveToExplosion,
                               public board::IInterceptor {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::DestroyableInterceptor; }
  board::SlotPartitionType GetSlotPartitionType() const override {
    return board::SlotPartitionType::DestroyableInterceptor;
  }
  void Initialize(engine::Vector2Int position, board::Direction::Type portalDirection) override;

  bool IsDamageable() const override { return !IsDestroying; }
  void Damage() override;
  void ReactToExplosion() override { Damage(); }
  void StartDestroy() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  bool IsInterceptEnable() const override { return m_enabled; }
  void SetIsInterceptEnable(bool value) override { m_enabled = value; }
  UnitSubject& OnDisableInterceptorObserver() override { return m_onDisable; }

  // Set when the destruction starts, so a hit that arrives while it runs is not taken again.
  bool IsDestroying = false;
  // The break effect's turn in degrees (90 for a vertical wall, plus 180 half the time).
  float BreakEffectAngle = 0;

 private:
  bool m_enabled = true;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd, m_onDisable;
};

class UndestroyableInterceptor : public board::SlotPartition, public board::IInterceptor {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::UndestroyableInterceptor; }
  board::SlotPartitionType GetSlotPartitionType() const override {
    return board::SlotPartitionType::UndestroyableInterceptor;
  }
  bool IsInterceptEnable() const override { return m_enabled; }
  void SetIsInterceptEnable(bool value) override { m_enabled = value; }
  UnitSubject& OnDisableInterceptorObserver() override { return m_onDisable; }

 private:
  bool m_enabled = true;
  UnitSubject m_onDisable;
};

}  // namespace puzzle::gimmicks
