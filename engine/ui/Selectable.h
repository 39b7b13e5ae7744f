#pragma once
// Controls the pointer can press: the shared interactable flag and pressed/disabled looks (a tint on the
// target graphic), and the controls built on it: Button, Toggle with ToggleGroup, Slider. A control is
// interactable when its own flag and every CanvasGroup above it allow it.
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectTransform;
class ToggleGroup;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerExitHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; RefreshLook(); }
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  bool isPressed() const { return pressed_; }

  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  // A finger that slides off the control lets it go: the pressed look ends before the release.
  void OnPointerExit(PointerEventData& e) override;
  // A press beginning on the control while it is interactable (spinners step on the press, not the click).
  Subject<Unit>& onPointerDown() { return onPointerDown_; }

 protected:
  void Awake() override;
  void Update() override { RefreshLook(); }
  void RefreshLook();
  bool interactable_ = true;
  bool pressed_ = false;
  Handle<Graphic> targetGraphic_;
  Subject<Unit> onPointerDown_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Subject<Unit>& onClick() { return onClick_; }
  // Completes at the next click; ends with a cancellation failure when `ct` is cancelled.
  Task<void> OnClickAsync(CancellationToken ct = {});
  // Clicks as a pointer would (nothing when not interactable).
  void Press();

  void OnPointerClick(PointerEventData& e) override;

 private:
  Subject<Unit> onClick_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* g);
  // The check mark: shown while on.
  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* g) { graphic_ = g; RefreshGraphic(); }
  Subject<bool>& onValueChanged() { return onValueChanged_; }
  // Completes at the next change of state.
  Task<bool> OnValueChangedAsync(CancellationToken ct = {});

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void RefreshGraphic();
  bool isOn_ = false;
  Handle<ToggleGroup> group_;
  Handle<Graphic> graphic_;
  Subject<bool> onValueChanged_;
};

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  void NotifyToggleOn(Toggle* t);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  std::vector<Toggle*> toggles_;
};

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Direction direction = Direction::LeftToRight;
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool v) { whole_ = v; SetValue(value_); }
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Between 0 and 1 over the range.
  float normalizedValue() const;
  void SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(v)); }
  // The filled part (its anchor max follows the value) and the knob (its anchors follow the value).
  void SetFillRect(RectTransform* r) { fillRect_ = r; UpdateVisuals(); }
  void SetHandleRect(RectTransform* r) { handleRect_ = r; UpdateVisuals(); }
  Subject<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Handle<RectTransform> fillRect_, handleRect_;
  Subject<float> onValueChanged_;
};

}  // namespace engine
