/*
 * Turns pointer events into streams by noting times in the handlers and judging them in Update. A
 * press sets the down time, the other handlers clear it or add a release time, and Update compares
 * them with the interval. It clears the times before it emits, so one press gives at most one
 * value. Without a requested stream the interval is unset and Update does nothing.
 */
#include "services/touch/TapTriggers.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace services {
namespace {
double RealTime() { return engine::Time::Get().realtimeSinceStartup; }
}  // namespace

// ---- long press ----

engine::Observable<engine::Unit> ObservableLongTapTrigger::OnLongTapAsObservable(double interval) {
  if (onLongTap) onLongTap->OnCompleted();
  onLongTap = std::make_unique<engine::Subject<engine::Unit>>();
  // A press begun before this request is dropped, so it cannot fire on the new stream with the new
  // interval.
  pointerDownTime.reset();
  m_interval = interval;
  return onLongTap->AsObservable();
}

void ObservableLongTapTrigger::OnPointerDown(engine::PointerEventData&) { pointerDownTime = RealTime(); }

void ObservableLongTapTrigger::Update() {
  if (!m_interval || !pointerDownTime || !(RealTime() > *pointerDownTime + *m_interval)) return;
  pointerDownTime.reset();
  onLongTap->OnNext({});
}

void ObservableLongTapTrigger::OnDestroy() {
  if (onLongTap) onLongTap->OnCompleted();
  m_interval.reset();
}

// ---- tap or long press ----

engine::Observable<bool> ObservableTapOrLongTapTrigger::OnTapOrLongTapObservable(double interval) {
  if (onTapOrLongTap) onTapOrLongTap->OnCompleted();
  onTapOrLongTap = std::make_unique<engine::Subject<bool>>();
  pointerDownTime.reset();
  pointerUpTime.reset();
  m_interval = interval;
  return onTapOrLongTap->AsObservable();
}

void ObservableTapOrLongTapTrigger::OnPointerDown(engine::PointerEventData&) {
  pointerDownTime = RealTime();
  pointerUpTime.reset();
}

void ObservableTapOrLongTapTrigger::OnPointerUp(engine::PointerEventData&) {
  if (pointerDownTime) pointerUpTime = RealTime();
}

void ObservableTapOrLongTapTrigger::OnPointerExit(engine::PointerEventData&) {
  // A release is judged only in the next Update, which still needs the down time, so an exit that
  // follows the release must not clear it.
  if (!pointerUpTime) pointerDownTime.reset();
}

void ObservableTapOrLongTapTrigger::Update() {
  if (!m_interval || !pointerDownTime) return;
  const double end = *pointerDownTime + *m_interval;
  std::optional<bool> tap;
  // With a press at 10.0 and an interval of 0.5, a release at 10.3 gives true even if this Update
  // runs at 10.6, because the release is tested first. Without a release, false comes in the first
  // Update past 10.5.
  if (pointerUpTime && end > *pointerUpTime) tap = true;
  else if (end < RealTime()) tap = false;
  if (!tap) return;
  pointerDownTime.reset();
  pointerUpTime.reset();
  onTapOrLongTap->OnNext(*tap);
}

void ObservableTapOrLongTapTrigger::OnDestroy() {
  if (onTapOrLongTap) onTapOrLongTap->OnCompleted();
  m_interval.reset();
}

// ---- entry operations ----

namespace {
template <class Trigger>
Trigger* TriggerOf(engine::Component* component) {
  if (!component || !component->gameObject()) return nullptr;
  engine::GameObject* go = component->gameObject();
  if (auto* t = go->GetComponent<Trigger>()) return t;
  return go->AddComponent<Trigger>();
}
}  // namespace

engine::Observable<engine::Unit> OnLongTapAsObservable(engine::Component* component, double interval) {
  auto* trigger = TriggerOf<ObservableLongTapTrigger>(component);
  return trigger ? trigger->OnLongTapAsObservable(interval) : engine::Observable<engine::Unit>();
}

engine::Observable<bool> OnTapOrLongTapAsObservable(engine::Component* component, double interval) {
  auto* trigger = TriggerOf<ObservableTapOrLongTapTrigger>(component);
  return trigger ? trigger->OnTapOrLongTapObservable(interval) : engine::Observable<bool>();
}

}  // namespace services
