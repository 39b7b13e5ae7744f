/*
 * Takes a breakable wall down within one call: it opens the edge, places a break effect and asks
 * for removal, with no animation to wait for. Damage and StartDestroy both check IsDestroying, so
 * repeated or nested hits do nothing until Initialize clears it.
 */
#include "puzzle/gimmicks/DestroyInterceptor.h"

#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/ObjectPool.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void DestroyableInterceptor::Initialize(Vector2Int position, Direction::Type portalDirection) {
  SlotPartition::Initialize(position, portalDirection);
  IsDestroying = false;
  m_isStable = true;
}

void DestroyableInterceptor::Damage() {
  if (IsDestroying) return;
  m_onDamage.OnNext({});
  StartDestroy();
}

void DestroyableInterceptor::StartDestroy() {
  if (IsDestroying) return;
  IsDestroying = true;
  // The edge opens before the notification, so a subscriber that queries the wall already finds it
  // passable.
  m_enabled = false;
  m_onDisable.OnNext({});
  // A vertical wall ends up with 90 or 270 degrees, a horizontal one with 0 or 180.
  BreakEffectAngle = (IsVertical ? 90.0f : 0.0f) + (BoardRandom().Range(0, 2) == 0 ? 180.0f : 0.0f);
  if (auto* pools = ObjectPoolManager::Instance())
    if (auto* effect = pools->Rent(ObjectType::PoleDestroyEffect)) {
      auto* board = BoardManager::Instance();
      effect->transform()->SetParent(board ? board->SpriteEffectParent() : nullptr, false);
      effect->transform()->SetPosition(transform()->position());
      effect->transform()->SetLocalEulerAngles({0, 0, BreakEffectAngle});
    }
  OnBecomeUnstableObserver().OnNext({});
  m_onStartDestroy.OnNext({});
  m_onDestroyEnd.OnNext({});
  OnRemoveRequestObserver().OnNext({});
}

}  // namespace puzzle::gimmicks
