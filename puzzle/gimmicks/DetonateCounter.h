#pragma once
// Counts the detonations of the level per bomb kind, in the order the kinds first went off, and reports
// them to analytics ("level_bomb", one event per kind) when the level is cleared or failed. The counts are
// emptied when a level is initialised, not when they are sent.
#include <string>
#include <utility>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "foundation/core/Singleton.h"

namespace puzzle::gimmicks {

class DetonateCounter : public foundation::SingletonBehaviour<DetonateCounter> {
 public:
  std::vector<std::pair<std::string, int>> DetonateCount;

  void AddCount(const std::string& name);
  int GetCount(const std::string& name) const;
  void SendAnalytics();
  // The level flow's clear and level-failed streams; each unit sends the report.
  void SubscribeLevelEnd(engine::Observable<engine::Unit> clear, engine::Observable<engine::Unit> failed);

 protected:
  void AwakeChild() override;
  void OnDestroy() override;

 private:
  engine::CompositeDisposable m_subscriptions;
};

}  // namespace puzzle::gimmicks
