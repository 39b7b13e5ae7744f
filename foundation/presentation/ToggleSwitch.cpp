/*
 * Records the new state at once and leaves two tweens to bring the knob and the track colour to it
 * over m_duration, while the caption changes immediately. Clicks and submits share OnSubmit, which
 * checks that the control is usable; setValue called from code skips that check.
 */
#include "foundation/presentation/ToggleSwitch.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace foundation {

void ToggleSwitch::setValue(bool value) {
  m_isOn = value;
  const float x = value ? 1.0f : 0.0f;
  // The old tweens must stop first, or they would go on writing the same anchors and colour. The
  // new ones start from the present values, so a flip in mid-slide turns back without a jump.
  m_slide.Kill();
  m_colour.Kill();
  if (auto* knob = m_slideItem.Get()) {
    engine::Handle<engine::RectTransform> h = knob;
    const engine::Vector2 fromMin = knob->anchorMin(), fromMax = knob->anchorMax(), fromPivot = knob->pivot();
    const engine::Vector2 toMin{x, 0}, toMax{x, 1}, toPivot{x, 0.5f};
    m_slide = engine::tween::Value(0.0f, 1.0f, m_duration, [=](float t) {
                if (auto* k = h.Get()) {
                  k->SetAnchorMin(engine::Vector2::LerpUnclamped(fromMin, toMin, t));
                  k->SetAnchorMax(engine::Vector2::LerpUnclamped(fromMax, toMax, t));
                  k->SetPivot(engine::Vector2::LerpUnclamped(fromPivot, toPivot, t));
                }
              }).SetLink(knob);
  }
  if (auto* g = m_targetGraphic.Get()) {
    engine::Handle<engine::Graphic> h = g;
    const engine::Color from = g->color(), to = value ? rightColor : leftColor;
    m_colour = engine::tween::Value(0.0f, 1.0f, m_duration, [=](float t) {
                 if (auto* gr = h.Get()) gr->SetColor(engine::Color::Lerp(from, to, t));
               }).SetLink(g);
  }
  if (auto* t = m_text.Get()) t->SetText(value ? rightString : leftString);
}

void ToggleSwitch::OnPointerClick(engine::PointerEventData&) { OnSubmit(); }

void ToggleSwitch::OnSubmit() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  setValue(!m_isOn);
}

}  // namespace foundation
