#pragma once
// The pieces the menus' object templates are laid out from, on top of the dialog builder: a modal frame
// (panel, title bar, close button, fade and shield), a label, and placing by anchor.
#include <string>

#include "engine/Math.h"

namespace engine {
class Button;
class Component;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace ui::MenuLayout {

inline const engine::Color kInk{0.16f, 0.14f, 0.12f, 1};

engine::RectTransform* Place(engine::Component* c, engine::Vector2 anchor, engine::Vector2 position);
// The frame's root (active; its dialog component is added by the caller); `close` receives the close button.
engine::RectTransform* DialogFrame(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                   const std::string& title, engine::Button** close);
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 box,
                    engine::Color color = kInk);

}  // namespace ui::MenuLayout
