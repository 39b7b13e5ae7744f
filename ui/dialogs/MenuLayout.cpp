/*
 * Builds the menus' dialog parts in code from DialogBuilder's rectangles, panels, texts and
 * buttons. Root makes the panel that the other pieces are parented to, and DialogFrame combines it
 * with a title bar and close button. Positions are offsets from anchors given as fractions of the
 * parent, so (1, 1) is its upper right corner. The helpers return the created piece, which callers
 * go on to fill or wire up.
 */
#include "ui/dialogs/MenuLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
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

namespace {
// The anchors span the parent's top edge, so the width in the size is relative: -24 on a 600 wide
// dialog gives a bar 576 wide, while the height is 48 as written.
void TitleBar(RectTransform* root, const std::string& title) {
  auto* bar = NewRect("Title", root, {0, 1}, {1, 1}, {0, -30}, {-24, 48});
  AddPanel(bar, Color(0.45f, 0.33f, 0.25f, 1), "UI/title_bar");
  AddText(bar, title, 24, TextAnchor::MiddleCenter, Color::white());
}
}  // namespace

RectTransform* Root(Transform* parent, const std::string& name, Vector2 size, const std::string& title) {
  auto* root = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  AddPanel(root, Color(0.96f, 0.94f, 0.89f, 1), "UI/dialog_frame");
  root->gameObject()->AddComponent<CanvasGroup>();
  root->gameObject()->AddComponent<InOutHelper>()->m_duration = 0.15f;
  root->gameObject()->AddComponent<ShieldScreen>();
  if (!title.empty()) TitleBar(root, title);
  return root;
}

// With different minimum and maximum anchors the box stretches with the parent and `size` is added
// to that span; with equal anchors `size` is the size itself.
Text* TextAt(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
             Vector2 size, const std::string& text, int fontSize, TextAnchor align, Color color) {
  return AddText(NewRect(name, parent, anchorMin, anchorMax, position, size), text, fontSize, align, color);
}

// Both anchors go to one point, so the rectangle no longer stretches with its parent. The cast is
// unchecked: the component must sit on an object whose transform is a RectTransform.
RectTransform* Place(Component* c, Vector2 anchor, Vector2 position) {
  auto* rt = static_cast<RectTransform*>(c->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return rt;
}

Button* ButtonAt(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                 Vector2 position, Vector2 size, Color color) {
  // AddButton takes no anchor or position, so the button is moved into place after it is made.
  auto* b = AddButton(parent, name, caption, size, color);
  Place(b, anchor, position);
  return b;
}

Button* CloseButton(Transform* root) {
  return ButtonAt(root, "Button_close", "×", {1, 1}, {-10, -10}, {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
}

RectTransform* DialogFrame(Transform* parent, const std::string& name, Vector2 size, const std::string& title,
                           Button** close) {
  // Root gets no title here, so it adds no bar of its own; passing the title on would give two
  // bars when it is not empty.
  auto* root = Root(parent, name, size);
  TitleBar(root, title);  // always: the dialog may set its title later
  *close = CloseButton(root);
  return root;
}

// One point serves as both anchors, which makes `box` the text's real size.
Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 anchor,
            Vector2 position, Vector2 box, Color color) {
  return TextAt(parent, name, anchor, anchor, position, box, text, size, TextAnchor::MiddleCenter, color);
}

GameObject* Badge(Transform* parent) {
  auto* rt = NewRect("NewBadge", parent, {1, 1}, {1, 1}, {-6, -6}, {16, 16});
  AddPanel(rt, Color(0.9f, 0.2f, 0.2f, 1));
  // The badge starts inactive; the caller activates the returned object when there is something to
  // mark.
  rt->gameObject()->SetActive(false);
  return rt->gameObject();
}

RectTransform* AddScrollList(Transform* parent, float inset, float spacing, ScrollRect** scrollRect) {
  // The inset counts on both sides: 10 in a parent 400 wide leaves a viewport 380 wide.
  auto* viewport = NewRect("Scroll", parent, {0, 0}, {1, 1}, {}, {-2 * inset, -2 * inset});
  auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
  auto* content = NewRect("Content", viewport, {0, 1}, {1, 1}, {}, {0, 0});
  // With the pivot on the top edge, the content grows downwards as rows are added and the first
  // row stays at the top.
  content->SetPivot({0.5f, 1});
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = spacing;
  column->childControlWidth = true;
  column->childControlHeight = true;
  // Rows keep their preferred heights instead of being stretched to share spare space; the fitter
  // below then sizes the content to their sum plus spacing.
  column->childForceExpandHeight = false;
  auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  if (scrollRect) *scrollRect = scroll;
  return content;
}

}  // namespace ui::MenuLayout
