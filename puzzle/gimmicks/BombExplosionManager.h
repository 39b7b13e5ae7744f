#pragma once
// The board's side of blasts and short board effects: it rents them from the pools, ties their stability
// to the board's count of unstable elements, keeps the blasts in progress and steps their contacts every
// physics step. Clearing the board returns whatever is still playing.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Disposable.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/gimmicks/BlastContacts.h"

namespace puzzle::gimmicks {

class BombExplosion;

class BombExplosionManager : public foundation::SingletonBehaviour<BombExplosionManager> {
 public:
  // A cleared blast of that kind, parented under the board's effect parent and counted while unstable;
  // none for the kinds without a blast object (Mini, Small, None).
  BombExplosion* GenerateBombExplosion(board::BombExplosionType type);
  // A pooled board effect of that kind under the effect parent; an unstable one holds the board.
  board::BoardElement* GenerateBoardElement(board::ObjectType type);

  const std::vector<BombExplosion*>& BombExplosions() const { return m_explosions; }
  // Returns every blast and effect still playing to its pool (the board is being cleared).
  void Clear();
  // Counts the clears; work started before a clear must not touch the pooled objects after it.
  int ClearCount() const { return m_clearCount; }

 protected:
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Track(board::BoardElement* element);
  void Untrack(board::BoardElement* element);

  std::vector<BombExplosion*> m_explosions;
  std::vector<BombExplosion*> m_stepping;  // the blasts of the running step
  std::vector<board::BoardElement*> m_effects;
  std::unordered_map<board::BoardElement*, std::unique_ptr<engine::CompositeDisposable>> m_disposers;
  BlastContacts m_contacts;
  int m_clearCount = 0;
};

}  // namespace puzzle::gimmicks
