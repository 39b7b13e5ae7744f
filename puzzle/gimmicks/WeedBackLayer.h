#pragma once
// Weed and newspaper: durable back layers under a slot's piece, worn down by blasts and by hits on their
// slot's surface. While above one hit point they hide the bottom layer beneath; their destruction lets a
// beckoning cat under them be revealed. The weed also spreads: after every spent move in which no weed was
// hit, one weed with one hit point grows on a free neighbouring slot.
#include <string>

#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Layers.h"
#include "puzzle/gimmicks/FrontLayerState.h"
#include "puzzle/gimmicks/LayerMultiplyer.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::gimmicks {

// The back layers of the gimmicks: their kind and whether they still cover a bottom layer beneath.
class GimmickBackLayer : public board::BackLayer {
 public:
  virtual board::BackLayerType GetBackLayerType() const = 0;
  virtual bool IsHideBottomLayer() const = 0;
};

class DurableBackLayer : public GimmickBackLayer,
                         public board::IReactiveToExplosion,
                         public board::IDamageable,
                         public board::IDestroyable,
                         public board::IDurable,
                         public board::INeedToClear {
 public:
  void Initialize() override;
  bool IsHideBottomLayer() const override { return m_durability > 1; }
  bool IsDamageable() const override { return !m_isDestroying; }
  void Damage() override;
  void ReactToExplosion() override { Damage(); }
  void StartDestroy() override;
  UnitSubject& OnDamageObserver() override { return m_onDamage; }
  UnitSubject& OnDamagingEndObserver() override { return m_onDamagingEnd; }
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  int GetDurability() const override { return m_durability; }
  void SetDurability(int value) override { m_durability = value; }
  bool IsDecreasingDurability() const override { return m_decreasing; }
  void SetIsDecreasingDurability(bool value) override { m_decreasing = value; }
  // Cancels the pending waits (the layer goes back to its pool).
  void Clear() override;
  // Which picture set is shown: the two-point set while above one hit point.
  bool IsShowingHp2Sprite() const { return m_hp2Sprite; }

 protected:
  virtual void OnHitPointTaken() {}
  virtual board::ObjectType HitEffect() const = 0;
  virtual std::string HitSound() const = 0;
  void Update() override;

 private:
  void ChangeSprite() { m_hp2Sprite = m_durability > 1; }
  int m_durability = 1;
  bool m_decreasing = false;
  bool m_isDestroying = false;
  bool m_hp2Sprite = false;
  OneShotTimer m_invincible;
  OneShotTimer m_destroyAnimation;
  UnitSubject m_onDamage, m_onDamagingEnd, m_onStartDestroy, m_onDestroyEnd;
};

class WeedBackLayer : public DurableBackLayer, public IMultiplyable {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::WeedBackLayer; }
  board::BackLayerType GetBackLayerType() const override { return board::BackLayerType::Weed; }

 protected:
  void OnHitPointTaken() override;
  board::ObjectType HitEffect() const override { return board::ObjectType::WeedDamageEffect; }
  std::string HitSound() const override { return "se_puz_bubble02"; }
};

class NewspaperBackLayer : public DurableBackLayer {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::NewspaperBackLayer; }
  board::BackLayerType GetBackLayerType() const override { return board::BackLayerType::Newspaper; }

 protected:
  board::ObjectType HitEffect() const override { return board::ObjectType::NewsPaperDamageParticle; }
  std::string HitSound() const override { return "se_puz_leaf01"; }
};

class WeedMultiplyer : public LayerMultiplyer {
 public:
  static bool IsMultiplyTarget(const board::Slot* slot);

 protected:
  void MultiplyOne() override;
};

}  // namespace puzzle::gimmicks
