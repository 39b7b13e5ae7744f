#pragma once
// The pieces the menus' code-built templates share, on the 1280x720 reference screen: a dialog root (its
// panel, fade, shield and optional title bar), a titled frame with its close button, placed texts and
// buttons, the close button, a "new" badge and a scrolling list.
#include <string>

#include "engine/Math.h"
#include "engine/ui/Layout.h"

namespace engine {
class Button;
class Component;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace ui::MenuLayout {

inline const engine::Color kInk{0.16f, 0.14f, 0.12f, 1};
inline const engine::Color kPage{0.9f, 0.87f, 0.8f, 1};
inline const engine::Color kAccent{0.32f, 0.55f, 0.38f, 1};
inline const engine::Color kTab{0.55f, 0.45f, 0.35f, 1};
inline const engine::Color kNote{0.4f, 0.38f, 0.34f, 1};

// A centred dialog panel of `size` with its fade and shield; a title bar when `title` is not empty.
engine::RectTransform* Root(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                            const std::string& title = "");
engine::Text* TextAt(engine::Transform* parent, const std::string& name, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size, const std::string& text,
                     int fontSize, engine::TextAnchor align = engine::TextAnchor::MiddleLeft,
                     engine::Color color = kInk);
engine::Button* ButtonAt(engine::Transform* parent, const std::string& name, const std::string& caption,
                         engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                         engine::Color color = kAccent);
engine::Button* CloseButton(engine::Transform* root);
// A dialog root with its title bar (even for an empty title) and close button (`close` receives it).
engine::RectTransform* DialogFrame(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                   const std::string& title, engine::Button** close);
// A centred text in a box of `box` at `position` from `anchor`.
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 box,
                    engine::Color color = kInk);
// Anchors the component's rectangle at `anchor` and places it at `position` from there.
engine::RectTransform* Place(engine::Component* c, engine::Vector2 anchor, engine::Vector2 position);
// A small red marker at the upper right of `parent`, hidden.
engine::GameObject* Badge(engine::Transform* parent);
// A scrolling list inside `parent` (filling it less `inset`); the returned content holds the rows, laid
// out top-down with `spacing`.
engine::RectTransform* AddScrollList(engine::Transform* parent, float inset, float spacing,
                                     engine::ScrollRect** scrollRect = nullptr);

}  // namespace ui::MenuLayout
