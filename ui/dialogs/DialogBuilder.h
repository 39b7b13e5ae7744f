#pragma once
// Dialog layouts made in code, since the game has no layout files: rectangles, panels drawn from named
// sprites (the renderer draws a placeholder for a name the content does not ship), texts, buttons, check
// boxes, and whole dialogs (panel, title, message slots, choice slots, close button) registered as object
// templates by name. Also the shield's own template "UI/ShieldScreen".
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Layout.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace ui {

class GenericDialog;

namespace DialogBuilder {

// A label too long for its control shrinks down to this share of its size (then it overflows).
inline constexpr float kBestFitShare = 0.6f;
// A button's caption keeps this far from the button's edges.
inline constexpr float kCaptionInset = 6;

engine::RectTransform* NewRect(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 position = {}, engine::Vector2 size = {});
// A full-screen canvas of its own at the game's reference resolution, drawn in `order`.
engine::RectTransform* NewCanvas(const std::string& name, engine::Transform* parent, int order);
// A coloured panel, nine-sliced from `sprite` when one is named.
engine::Image* AddPanel(engine::RectTransform* rect, engine::Color color, const std::string& sprite = "");
// A text filling `parent` (less `inset` on each side).
engine::Text* AddText(engine::Transform* parent, const std::string& text, int fontSize,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                      engine::Color color = engine::Color::white(), float inset = 0);
engine::Button* AddButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                          engine::Vector2 size = {200, 52}, engine::Color color = {0.32f, 0.55f, 0.38f, 1});
// A check box with its caption; its label is the text among its children.
engine::Toggle* AddCheckBox(engine::Transform* parent, const std::string& name, const std::string& caption,
                            engine::Vector2 size = {200, 44});

struct DialogLayout {
  engine::Vector2 size{640, 340};
  std::string title;              // empty: no title bar
  int messageSlots = 1;
  int buttonSlots = 2;
  std::vector<int> checkBoxSlots;  // indices of choice slots that are check boxes
  std::string panelSprite = "UI/dialog_frame";
  engine::Color panelColor{0.96f, 0.94f, 0.89f, 1};
  engine::Color textColor{0.16f, 0.14f, 0.12f, 1};
  float fadeSeconds = 0.15f;
};

// Builds a generic dialog under `parent` (active; it hides itself when it first runs).
GenericDialog* BuildGenericDialog(engine::Transform* parent, const std::string& name, const DialogLayout& layout);
// Registers a generic dialog template under `name`.
void RegisterGenericDialogTemplate(const std::string& name, DialogLayout layout);
// Registers "UI/ShieldScreen": a dark full-screen button that fades over `fadeSeconds`.
void RegisterShieldTemplate(engine::Color color = {0, 0, 0, 0.6f}, float fadeSeconds = 0.2f);

}  // namespace DialogBuilder
}  // namespace ui
