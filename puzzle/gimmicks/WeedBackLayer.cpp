/*
 * Wears down durable back layers and spreads the weed. A hit takes a point and starts either the
 * invincible wait or the destroy wait; Update finishes these waits, sends the matching events and
 * lets the layer rest again. Separately, the weed multiplier looks for a free slot beside a living
 * weed and grows one there.
 */
#include "puzzle/gimmicks/WeedBackLayer.h"

#include "engine/Cast.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void DurableBackLayer::Initialize() {
  m_invincible.Cancel();
  m_destroyAnimation.Cancel();
  m_isDestroying = false;
  m_isStable = true;
  ChangeSprite();
}

void DurableBackLayer::Clear() {
  m_invincible.Cancel();
  m_destroyAnimation.Cancel();
}

// Despite its name, m_isDestroying also blocks hits during the invincible wait. With durability 2,
// the first hit leaves 1 and Update lowers the flag when the wait ends; the second leaves 0, and
// the flag stays up until Initialize.
void DurableBackLayer::Damage() {
  if (m_isDestroying) return;
  m_isDestroying = true;
  --m_durability;
  OnHitPointTaken();
  m_onDamage.OnNext({});
  if (m_durability <= 0) {
    StartDestroy();
  } else {
    ChangeSprite();
    m_invincible.Start(LayerSettings::Instance().DurableGimmickInvincibleTime);
    // A resting layer must be woken here, or Update would not run to end the wait.
    SetResting(false);
  }
  PlaceBoardEffect(HitEffect(), this, true);
  PlayCue(HitSound());
}

void DurableBackLayer::StartDestroy() {
  m_isDestroying = true;
  // With this wait cancelled, Update cannot lower m_isDestroying and open the layer to hits during
  // its destruction.
  m_invincible.Cancel();
  OnBecomeUnstableObserver().OnNext({});
  m_onStartDestroy.OnNext({});
  m_destroyAnimation.Start(LayerSettings::Instance().BackLayerDestroyDuration);
  SetResting(false);
}

void DurableBackLayer::Update() {
  if (m_invincible.Fire()) {
    m_isDestroying = false;
    m_onDamagingEnd.OnNext({});
  }
  if (m_destroyAnimation.Fire()) m_onDestroyEnd.OnNext({});
  // Nothing to wait for: the layer sleeps until a hit starts a wait (most layers of a board are untouched).
  if (!m_invincible.IsRunning() && !m_destroyAnimation.IsRunning() && HasOnlyUpdateHook()) SetResting(true);
}

void WeedBackLayer::OnHitPointTaken() {
  if (auto* g = LayerGimmicks::Instance()) g->weed.IsDestroyed = true;
}

// An empty slot is a valid target, since the weed lies on the slot itself; a piece only stands in
// the way if it has a front layer or refuses back layers.
bool WeedMultiplyer::IsMultiplyTarget(const Slot* slot) {
  if (!slot || slot->m_backLayer) return false;
  Piece* p = slot->GetPiece();
  return !p || (!p->TopFrontLayer() && !engine::CachedCast<IBackLayerUnmultiplyable>(p));
}

void WeedMultiplyer::MultiplyOne() {
  if (!IsMultiply) return;
  auto* board = BoardManager::Instance();
  auto* g = LayerGimmicks::Instance();
  if (!board || !g) return;
  // Nothing changes the board before the one weed grows, so each source is taken as the walk meets it.
  for (Slot* source : board->CurrentWaveSlots()) {
    auto* own = engine::CachedCast<WeedBackLayer>(source->m_backLayer);
    if (!own || own->GetDurability() <= 0) continue;
    Direction::Type order[8];
    Direction::ShuffledDirections(order);
    for (auto d : order) {
      // The shuffle covers eight directions, so the ones outside the cross are skipped.
      if (!Direction::IsInCross(d)) continue;
      Slot* n = board->GetSlot(source->Position + Direction::GetVector(d));
      if (!IsMultiplyTarget(n)) continue;
      auto* weed = g->GenerateBackLayer(BackLayerType::Weed, n->Position, 1, Direction::Type::Null);
      if (!weed) return;
      ++g->Tally.weedsSpread;
      ILayerTargets::Instance().OnObstacleMultiplied(weed);
      PlaceBoardEffect(ObjectType::WeedMultiplyEffect, n, false);
      PlayCue("se_puz_bubble01");
      return;
    }
  }
}

}  // namespace puzzle::gimmicks
