/*
 * Gives pointer input its effect on buttons, toggles and sliders, with a shared press state and
 * tint underneath. Each control funnels its changes through one method (Press() or Set()), which
 * applies the rules and then publishes the event. Toggles and their group call each other: a
 * toggle reports that it went on, and the group switches the others off.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Of(gameObject()).interactable; }

void Selectable::RefreshLook() {
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  // Disabled wins over pressed, so a control disabled while held shows the disabled colour at the
  // next refresh.
  Color c = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
  if (!(g->tint() == c)) g->SetTint(c);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshLook();
  onPointerDown_.OnNext(Unit{});
}
void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without asking IsInteractable(), or a control disabled during a press would stay
  // pressed.
  pressed_ = false;
  RefreshLook();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pressed_ = false;
  RefreshLook();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  // Checked here rather than in OnPointerClick() so that presses made from code obey the same
  // conditions.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.OnNext(Unit{});
}

Task<void> Button::OnClickAsync(CancellationToken ct) {
  co_await detail::AwaitFirst(onClick_.AsObservable(), std::move(ct));
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.Get();
  // The last toggle on in a group that needs one stays on.
  if (!on && g && !g->allowSwitchOff && g->isActiveAndEnabled() && notify) {
    bool other = false;
    // Refusing happens before any state changes, so neither the graphic nor the subscribers notice
    // the attempt.
    for (Toggle* t : g->toggles()) other = other || (t != this && t->isOn_);
    if (!other) return;
  }
  // Must be set before the group is told. The group then publishes false for the toggles it
  // switches off, ahead of this toggle's own true.
  isOn_ = on;
  RefreshGraphic();
  if (on && g) g->NotifyToggleOn(this);
  if (notify) onValueChanged_.OnNext(isOn_);
}

void Toggle::RefreshGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (auto* old = group_.Get()) old->UnregisterToggle(this);
  group_ = g;
  if (g) {
    g->RegisterToggle(this);
    // A toggle that joins while on takes over, and the group's other toggles go off.
    if (isOn_) g->NotifyToggleOn(this);
  }
}

Task<bool> Toggle::OnValueChangedAsync(CancellationToken ct) {
  co_return co_await detail::AwaitFirst(onValueChanged_.AsObservable(), std::move(ct));
}

void Toggle::OnDestroy() {
  // The group stores plain pointers, so the toggle has to leave before it is gone.
  if (auto* g = group_.Get()) g->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }
void ToggleGroup::NotifyToggleOn(Toggle* on) {
  // Walks a copy because a subscriber may register or unregister toggles, which would invalidate
  // iterators into toggles_.
  for (Toggle* t : std::vector<Toggle*>(toggles_))
    if (t != on && t->isOn()) t->SetIsOnWithoutNotify(false), t->onValueChanged().OnNext(false);
}
bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn()) out.push_back(t);
  return out;
}
void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifted for the loop, since otherwise the last toggle still on would refuse to switch off.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
  allowSwitchOff = keep;
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  // A maximum below the minimum collapses the range to min, where normalizedValue() returns 0
  // instead of dividing by zero.
  max_ = std::max(min, max);
  // Setting the same value again fits it to the new limits and publishes if that alters it.
  SetValue(value_);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Mathf::Clamp(v, min_, max_);
  if (whole_) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, because the range may have moved: 5 sits at 0.5 in 0 to 10
  // but at 0.25 in 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged_.OnNext(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  if (reversed) n = 1 - n;
  if (auto* f = fillRect_.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    // The fill grows from the end where the value is lowest. At 0.3 from right to left, n is 0.7,
    // so the fill spans 0.7 to 1 and the handle sits at 0.7.
    if (horizontal) (reversed ? mn.x : mx.x) = n;
    else (reversed ? mn.y : mx.y) = n;
    f->SetAnchors(mn, mx);
  }
  if (auto* h = handleRect_.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    if (horizontal) mn.x = mx.x = n;
    else mn.y = mx.y = n;
    h->SetAnchors(mn, mx);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  // The track is the fill's parent (or the slider itself).
  RectTransform* track = nullptr;
  if (auto* f = fillRect_.Get()) track = As<RectTransform>(f->parent());
  if (!track) track = As<RectTransform>(transform());
  if (!track) return;
  Vector2 l = track->WorldToLocalPoint(screen);
  Rect r = track->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // Local x starts at the pivot, so r.x is subtracted: on a centred track 200 wide, 50 gives (50 +
  // 100) / 200 = 0.75. The small floor avoids dividing by a zero size.
  float n = horizontal ? (l.x - r.x) / std::max(r.width, 1e-5f) : (l.y - r.y) / std::max(r.height, 1e-5f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base handler publishes the press first, so its subscribers run before the value jumps to
  // the pointer; one that disables the slider prevents the jump.
  if (IsInteractable()) SetFromPointer(e.position);
}
void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
