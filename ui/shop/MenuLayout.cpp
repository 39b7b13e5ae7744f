/*
 * Builds the common parts of menu dialogs in code: a framed root with title bar and close button,
 * centred labels, and placement at a single anchor point.
 */
#include "ui/shop/MenuLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui::MenuLayout {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewRect;

// Both anchors get the same point, so the position is an offset from that point of the parent. The
// component must sit on a RectTransform, because the cast is unchecked.
RectTransform* Place(Component* c, Vector2 anchor, Vector2 position) {
  auto* rt = static_cast<RectTransform*>(c->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return rt;
}

RectTransform* DialogFrame(Transform* parent, const std::string& name, Vector2 size, const std::string& title,
                           Button** close) {
  // The caller gets the root back and the button through close, which is written unconditionally
  // and must not be null.
  auto* root = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  AddPanel(root, Color(0.96f, 0.94f, 0.89f, 1), "UI/dialog_frame");
  root->gameObject()->AddComponent<CanvasGroup>();
  // The anchors span the whole top edge, so the width of -24 is relative: a frame 600 wide gets a
  // bar of 576.
  auto* bar = NewRect("Title", root, {0, 1}, {1, 1}, {0, -30}, {-24, 48});
  AddPanel(bar, Color(0.45f, 0.33f, 0.25f, 1), "UI/title_bar");
  AddText(bar, title, 24, TextAnchor::MiddleCenter, Color::white());
  *close = AddButton(root, "CloseButton", "×", {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
  Place(*close, {1, 1}, {-10, -10});
  auto* io = root->gameObject()->AddComponent<InOutHelper>();
  io->m_duration = 0.15f;
  root->gameObject()->AddComponent<ShieldScreen>();
  return root;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor,
            Vector2 position, Vector2 box, Color color) {
  auto* rt = NewRect(name, parent, anchor, anchor, position, box);
  return AddText(rt, text, size, TextAnchor::MiddleCenter, color);
}

}  // namespace ui::MenuLayout
