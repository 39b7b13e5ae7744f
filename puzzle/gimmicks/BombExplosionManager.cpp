/*
 * Rents blasts and effects and keeps each one's stability reports in balance with the board's
 * unstable count. Track subscribes to an element's unstable, stable and removal streams and passes
 * a report on just when the flag really flips, so repeats don't count twice. A removal runs
 * Untrack, which drops the element from the lists and settles its count. FixedUpdate steps the
 * contacts of the live blasts, while Clear drops everything at once without reporting any element
 * stable to the board.
 */
#include "puzzle/gimmicks/BombExplosionManager.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/gimmicks/BombExplosion.h"

namespace puzzle::gimmicks {

void BombExplosionManager::Track(board::BoardElement* element) {
  auto& bundle = m_disposers[element];
  bundle = std::make_unique<engine::CompositeDisposable>();
  if (auto* u = engine::CachedCast<board::IUnstableBoardElement>(element)) {
    bundle->Add(u->OnBecomeUnstableObserver().Subscribe([u](const board::Unit&) {
      if (!u->IsStable()) return;
      u->SetIsStable(false);
      if (auto* b = board::BoardManager::Instance()) b->OnElementUnstable();
    }));
    bundle->Add(u->OnBecomeStableObserver().Subscribe([u](const board::Unit&) {
      if (u->IsStable()) return;
      u->SetIsStable(true);
      if (auto* b = board::BoardManager::Instance()) b->OnElementStable();
    }));
  }
  // The board's removal reports the removal first and the stability after; the element settles here so
  // the count never misses its last report.
  bundle->Add(element->OnRemoveObserver().Subscribe([this, element](const board::Unit&) { Untrack(element); }));
}

void BombExplosionManager::Untrack(board::BoardElement* element) {
  std::erase(m_explosions, element);
  std::erase(m_effects, element);
  if (auto* blast = engine::CachedCast<BombExplosion>(element)) m_contacts.Forget(blast);
  // Moved out of the map so the entry is gone at once while the bundle, with the handler now
  // running, stays alive to the end of this method.
  std::unique_ptr<engine::CompositeDisposable> owned;
  if (auto it = m_disposers.find(element); it != m_disposers.end()) {
    owned = std::move(it->second);
    m_disposers.erase(it);
  }
  if (auto* u = engine::CachedCast<board::IUnstableBoardElement>(element); u && !u->IsStable()) {
    u->SetIsStable(true);
    if (auto* b = board::BoardManager::Instance()) b->OnElementStable();
  }
  // Disposed last: this very handler belongs to the bundle.
  if (owned) owned->Dispose();
}

BombExplosion* BombExplosionManager::GenerateBombExplosion(board::BombExplosionType type) {
  auto* pools = board::ObjectPoolManager::Instance();
  const board::ObjectType kind = board::ObjectPoolManager::ConvertExplosionType(type);
  if (!pools || kind == board::ObjectType::None) return nullptr;
  engine::Component* rented = pools->Rent(kind);
  auto* blast = engine::CachedCast<BombExplosion>(rented);
  if (!blast) {
    // A rented object that turns out not to be a blast goes back, or the pool would lose it.
    if (rented) pools->Return(rented);
    return nullptr;
  }
  blast->ClearTargets();
  // The flag must read stable before the first report: the handler in Track ignores an unstable
  // report from an element already marked unstable, and the board would miss it.
  blast->SetIsStable(true);
  blast->ComboID = 0;
  Track(blast);
  m_explosions.push_back(blast);
  SetResting(false);
  if (auto* b = board::BoardManager::Instance()) blast->transform()->SetParent(b->SpriteEffectParent(), false);
  return blast;
}

board::BoardElement* BombExplosionManager::GenerateBoardElement(board::ObjectType type) {
  auto* pools = board::ObjectPoolManager::Instance();
  auto* element = pools ? pools->Rent<board::BoardElement>(type) : nullptr;
  if (!element) return nullptr;
  // Same rule as for blasts: start out stable so the first unstable report is counted.
  if (auto* u = engine::CachedCast<board::IUnstableBoardElement>(element)) u->SetIsStable(true);
  Track(element);
  m_effects.push_back(element);
  if (auto* b = board::BoardManager::Instance()) element->transform()->SetParent(b->SpriteEffectParent(), false);
  return element;
}

void BombExplosionManager::FixedUpdate() {
  if (m_explosions.empty()) {
    // No blast to step until the next one is made, which wakes it.
    if (HasOnlyFixedUpdateHook()) SetResting(true);
    return;
  }
  auto* b = board::BoardManager::Instance();
  if (!b) return;
  // A blast that ends during the step is erased from m_explosions by Untrack; stepping a copy
  // keeps the running loop's list intact.
  m_stepping = m_explosions;  // blasts made during the step wait for the next one
  m_contacts.Step(*b, m_stepping);
}

void BombExplosionManager::Clear() {
  // Raised before anything is returned, so waiting work that compares counts sees the clear.
  ++m_clearCount;
  auto* pools = board::ObjectPoolManager::Instance();
  std::vector<board::BoardElement*> all(m_explosions.begin(), m_explosions.end());
  all.insert(all.end(), m_effects.begin(), m_effects.end());
  m_explosions.clear();
  m_effects.clear();
  // Disposed before the objects go back, so nothing raised on their return can reach Untrack or
  // change the board's count.
  for (auto& [e, d] : m_disposers) d->Dispose();
  m_disposers.clear();
  m_contacts.Clear();
  for (auto* e : all) {
    if (auto* u = engine::CachedCast<board::IUnstableBoardElement>(e)) u->SetIsStable(true);
    // Destroyed objects are left alone, and inactive ones are not returned a second time.
    if (pools && !e->IsDestroyed() && e->gameObject()->activeSelf()) pools->Return(e);
  }
}

void BombExplosionManager::OnDestroy() {
  SingletonBehaviour<BombExplosionManager>::OnDestroy();
  // The handlers hold a raw pointer to this manager, so they must not outlive it.
  for (auto& [e, d] : m_disposers) d->Dispose();
  m_disposers.clear();
}

}  // namespace puzzle::gimmicks
