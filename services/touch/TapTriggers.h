#pragma once
// Interface elements' presses as streams: a long press (held past an interval, reported while still held)
// and tap-or-long-press (true for a release inside the interval, false once held past it). Times are real
// time, untouched by the game's time scale. A later request for a stream completes the earlier one and
// hands out a fresh stream.
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Stream.h"
#include "engine/ui/EventSystem.h"

namespace services {

class ObservableLongTapTrigger : public engine::Component, public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler, public engine::IPointerExitHandler {
 public:
  engine::Observable<engine::Unit> OnLongTapAsObservable(double interval);
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override { pointerDownTime.reset(); }
  void OnPointerExit(engine::PointerEventData&) override { pointerDownTime.reset(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::optional<double> pointerDownTime;
  std::unique_ptr<engine::Subject<engine::Unit>> onLongTap;
  std::optional<double> m_interval;  // set while a stream is handed out
};

class ObservableTapOrLongTapTrigger : public engine::Component, public engine::IPointerDownHandler,
                                      public engine::IPointerUpHandler, public engine::IPointerExitHandler {
 public:
  engine::Observable<bool> OnTapOrLongTapObservable(double interval);
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  // Leaving the element while still pressing cancels the press.
  void OnPointerExit(engine::PointerEventData&) override;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::optional<double> pointerDownTime, pointerUpTime;
  std::unique_ptr<engine::Subject<bool>> onTapOrLongTap;
  std::optional<double> m_interval;
};

// The trigger on the component's object (added when missing) and its stream; an empty stream when the
// component or its object is missing.
engine::Observable<engine::Unit> OnLongTapAsObservable(engine::Component* component, double interval);
engine::Observable<bool> OnTapOrLongTapAsObservable(engine::Component* component, double interval);

}  // namespace services
