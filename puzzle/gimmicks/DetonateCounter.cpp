/*
 * Tallies detonations by name and sends the tally to analytics when either level-end stream fires.
 * The subscriptions capture this object, so they are kept together and disposed when it is
 * destroyed.
 */
#include "puzzle/gimmicks/DetonateCounter.h"

#include <map>

#include "foundation/appstate/Services.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/gimmicks/GimmickServices.h"

namespace puzzle::gimmicks {

void DetonateCounter::AwakeChild() {
  m_subscriptions.Add(board::Services::LevelFlow().OnLevelInitializeObservable().Subscribe(
      [this](const board::LevelData*) { DetonateCount.clear(); }));
}

void DetonateCounter::OnDestroy() {
  SingletonBehaviour<DetonateCounter>::OnDestroy();
  m_subscriptions.Dispose();
}

// Each call adds two more subscriptions, so passing the same streams twice would send each report
// twice.
void DetonateCounter::SubscribeLevelEnd(engine::Observable<engine::Unit> clear, engine::Observable<engine::Unit> failed) {
  m_subscriptions.Add(clear.Subscribe([this](const engine::Unit&) { SendAnalytics(); }));
  m_subscriptions.Add(failed.Subscribe([this](const engine::Unit&) { SendAnalytics(); }));
}

void DetonateCounter::AddCount(const std::string& name) {
  for (auto& [n, c] : DetonateCount)
    if (n == name) {
      ++c;
      return;
    }
  // A new name goes to the end, which keeps first-seen order: A, B, A gives A 2, B 1.
  DetonateCount.emplace_back(name, 1);
}

int DetonateCounter::GetCount(const std::string& name) const {
  for (const auto& [n, c] : DetonateCount)
    if (n == name) return c;
  // A name never counted reads as zero and gains no entry.
  return 0;
}

void DetonateCounter::SendAnalytics() {
  auto* analytics = foundation::FindService<foundation::IAnalytics>();
  // Without an analytics service the report is skipped and the counts stay as they are.
  if (!analytics) return;
  const int level = GimmickServices::Level().PuzzleLevel();
  for (const auto& [name, count] : DetonateCount) {
    std::map<std::string, foundation::JsonValue> data{{"level", level}, {"bomb_name", name}, {"bomb_count", count}};
    analytics->Custom("level_bomb", data);
  }
}

}  // namespace puzzle::gimmicks
