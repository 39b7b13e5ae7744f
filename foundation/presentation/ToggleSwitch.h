#pragma once
// A sliding two-state switch: the knob slides to the right end and the track takes the "on" colour when
// on, the left end and the "off" colour when off, and an optional caption shows the side's text. Screens
// poll isOn each frame; the switch raises no event of its own. Setting the current value again replays
// the slide and the caption. It is a selectable control: a click on it (or a submit) flips it while it is
// interactable.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace foundation {

class ToggleSwitch : public engine::Selectable, public engine::IPointerClickHandler {
 public:
  engine::Handle<engine::RectTransform> m_slideItem;
  engine::Handle<engine::Graphic> m_targetGraphic;  // the track whose colour follows the state
  float m_duration = 0.5f;
  engine::Handle<engine::Text> m_text;
  std::string leftString, rightString;
  engine::Color leftColor = engine::Color::gray(), rightColor = engine::Color::green();

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool value) { setValue(value); }
  void setValue(bool value);
  // A click or a submit flips the state (nothing while not interactable).
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnSubmit();

 private:
  bool m_isOn = false;
  engine::Tween m_slide, m_colour;
};

}  // namespace foundation
