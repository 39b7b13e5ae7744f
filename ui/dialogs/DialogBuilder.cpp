/*
 * Builds the screens' widgets in code: rects, canvases, panels, texts, buttons and check boxes,
 * and from these a whole dialog or a shield. NewRect is the base of nearly all of them, and the
 * other helpers add components to the rects it returns. BuildGenericDialog assembles the parts a
 * DialogLayout asks for and hands the close button, texts and choices to the GenericDialog
 * component. The two Register functions wrap such building in templates, which the engine stores
 * under a name and runs later.
 */
#include "ui/dialogs/DialogBuilder.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui::DialogBuilder {

using namespace engine;

// `size` is a size delta, relative to the span of the anchors: with equal anchors it is the actual
// size, while with anchors {0, 0} and {1, 1} a value of {-8, -8} makes the rect 8 smaller than its
// parent in each direction.
RectTransform* NewRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 position, Vector2 size) {
  auto* go = GameObject::Create<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

RectTransform* NewCanvas(const std::string& name, Transform* parent, int order) {
  auto* go = GameObject::Create<RectTransform>(name, parent);
  go->AddComponent<Canvas>()->SetSortingOrder(order);
  // Sizes and font sizes under this canvas are therefore in units of a 1280 x 720 screen, not in
  // device pixels.
  go->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  return static_cast<RectTransform*>(go->transform());
}

Image* AddPanel(RectTransform* rect, Color color, const std::string& sprite) {
  auto* img = rect->gameObject()->AddComponent<Image>();
  img->SetColor(color);
  // Without a sprite name the panel stays a plain coloured rectangle. With one, the 20 wide
  // borders of the 64 x 64 frame keep their shape while the middle stretches.
  if (!sprite.empty()) {
    img->SetSprite(Sprite::Create(sprite, {64, 64}, {20, 20, 20, 20}));
    img->SetType(Image::Type::Sliced);
  }
  return img;
}

Text* AddText(Transform* parent, const std::string& text, int fontSize, TextAnchor alignment, Color color,
              float inset) {
  // The rect fills the parent and shrinks by twice the inset, which leaves one inset on each side:
  // an inset of 8 gives a delta of -16.
  auto* rt = NewRect("Text", parent, {0, 0}, {1, 1}, {}, {-2 * inset, -2 * inset});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  // Lets a long text shrink down to this share of its font size, cut to a whole number.
  t->SetBestFitMinSize(static_cast<int>(kBestFitShare * static_cast<float>(fontSize)));
  t->SetAlignment(alignment);
  t->SetColor(color);
  // The text must not take pointer hits, which belong to the button or panel under it.
  t->SetRaycastTarget(false);
  return t;
}

Button* AddButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 size,
                  Color color) {
  auto* rt = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  auto* img = AddPanel(rt, color, "UI/button_frame");
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->SetTargetGraphic(img);
  AddText(rt, caption, 20, TextAnchor::MiddleCenter, Color::white(), kCaptionInset);
  return b;
}

Toggle* AddCheckBox(Transform* parent, const std::string& name, const std::string& caption, Vector2 size) {
  auto* rt = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  AddPanel(rt, Color(0.85f, 0.82f, 0.75f, 1), "UI/toggle_back");
  // Centred 24 from the left edge and 28 wide, the box covers 10 to 38; the label's left offset of
  // 46 below leaves a gap of 8 after it.
  auto* box = NewRect("Box", rt, {0, 0.5f}, {0, 0.5f}, {24, 0}, {28, 28});
  AddPanel(box, Color::white());
  auto* check = NewRect("Checkmark", box, {0, 0}, {1, 1}, {}, {-8, -8});
  auto* mark = AddPanel(check, Color(0.25f, 0.5f, 0.3f, 1));
  auto* label = AddText(rt, caption, 18, TextAnchor::MiddleLeft, Color(0.16f, 0.14f, 0.12f, 1));
  auto* labelRt = static_cast<RectTransform*>(label->transform());
  labelRt->SetOffsetMin({46, 0});
  auto* t = rt->gameObject()->AddComponent<Toggle>();
  t->SetGraphic(mark);
  return t;
}

GenericDialog* BuildGenericDialog(Transform* parent, const std::string& name, const DialogLayout& layout) {
  auto* root = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, layout.size);
  AddPanel(root, layout.panelColor, layout.panelSprite);
  root->gameObject()->AddComponent<CanvasGroup>();

  float top = 0;
  if (!layout.title.empty()) {
    // The bar is centred 30 below the top edge and 48 high, so it covers 6 to 54. `top` = 60
    // reserves that strip plus 6, and the messages start another 16 lower, at 76; without a title
    // they start at 16.
    auto* bar = NewRect("Title", root, {0, 1}, {1, 1}, {0, -30}, {-24, 48});
    AddPanel(bar, Color(0.45f, 0.33f, 0.25f, 1), "UI/title_bar");
    AddText(bar, layout.title, 24, TextAnchor::MiddleCenter, Color::white());
    top = 60;
  }
  auto* close = AddButton(root, "Button_close", "×", {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
  auto* closeRt = static_cast<RectTransform*>(close->transform());
  // Moved from the centre, where AddButton puts it, to the upper right corner. Its centre lies 10
  // inside both edges, so the 44 wide button sticks out by 12.
  closeRt->SetAnchors({1, 1}, {1, 1});
  closeRt->SetAnchoredPosition({-10, -10});

  // Room kept free below the messages. The button row is centred at height 44 and 56 high, so it
  // covers 16 to 72, and 76 clears it by 4. Without button slots only a margin of 16 remains.
  const float buttonsHeight = layout.buttonSlots > 0 ? 76.0f : 16.0f;
  auto* messages = NewRect("Messages", root, {0, 0}, {1, 1});
  messages->SetOffsetMin({28, buttonsHeight});
  messages->SetOffsetMax({-28, -top - 16});
  auto* vlg = messages->gameObject()->AddComponent<VerticalLayoutGroup>();
  vlg->childControlWidth = vlg->childControlHeight = true;
  vlg->spacing = 6;
  std::vector<Handle<Component>> texts;
  // The texts start empty and are collected in slot order, so an index into m_texts is the
  // message's number from the top.
  for (int i = 0; i < layout.messageSlots; ++i) {
    auto* slot = NewRect("Message" + std::to_string(i), messages, {0, 0}, {1, 1});
    auto* t = slot->gameObject()->AddComponent<Text>();
    t->SetFontSize(22);
    t->SetBestFitMinSize(14);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(layout.textColor);
    t->SetRaycastTarget(false);
    slot->gameObject()->AddComponent<foundation::UITextProcessor>();
    texts.push_back(t);
  }

  auto* row = NewRect("Buttons", root, {0, 0}, {1, 0}, {0, 44}, {-48, 56});
  auto* hlg = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 16;
  hlg->childAlignment = TextAnchor::MiddleCenter;
  // Children are not forced to expand, so a few buttons stay grouped around the centre instead of
  // spreading over the row.
  hlg->childForceExpandWidth = false;
  hlg->childForceExpandHeight = false;
  std::vector<Handle<Component>> slots;
  for (int i = 0; i < layout.buttonSlots; ++i) {
    // Slot numbers listed in checkBoxSlots become check boxes, the others buttons. Both kinds go
    // into one list, so position i always stands for choice i: with three slots and checkBoxSlots
    // {1}, the list holds button, check box, button.
    const bool box = std::find(layout.checkBoxSlots.begin(), layout.checkBoxSlots.end(), i) !=
                     layout.checkBoxSlots.end();
    const std::string slotName = "Choice" + std::to_string(i);
    if (box) slots.push_back(AddCheckBox(row, slotName, ""));
    else slots.push_back(AddButton(row, slotName, ""));
  }

  auto* io = root->gameObject()->AddComponent<InOutHelper>();
  io->m_duration = layout.fadeSeconds;
  root->gameObject()->AddComponent<ShieldScreen>();
  auto* dialog = root->gameObject()->AddComponent<GenericDialog>();
  dialog->m_closeButton = close;
  dialog->m_texts = std::move(texts);
  dialog->m_buttons = std::move(slots);
  return dialog;
}

void RegisterGenericDialogTemplate(const std::string& name, DialogLayout layout) {
  // Name and layout are captured by value, because the template runs after this function has
  // returned. Each run builds a separate dialog.
  Engine::Current().RegisterTemplate(name, [name, layout](Transform* parent) {
    return BuildGenericDialog(parent, name, layout)->gameObject();
  });
}

void RegisterShieldTemplate(Color color, float fadeSeconds) {
  Engine::Current().RegisterTemplate(ShieldScreen::TemplateAddress, [color, fadeSeconds](Transform* parent) {
    auto* rt = NewRect("ShieldScreen(Clone)", parent, {0.5f, 0.5f}, {0.5f, 0.5f});
    // Switched off before its components are added, and returned that way: whoever creates a
    // shield has to activate it.
    rt->gameObject()->SetActive(false);
    auto* img = AddPanel(rt, color);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->SetTargetGraphic(img);
    // One colour for both states, so pressing the shield does not change its look.
    b->normalColor = b->pressedColor = Color::white();
    rt->gameObject()->AddComponent<CanvasGroup>();
    auto* io = rt->gameObject()->AddComponent<InOutHelper>();
    io->m_duration = fadeSeconds;
    return rt->gameObject();
  });
}

}  // namespace ui::DialogBuilder
