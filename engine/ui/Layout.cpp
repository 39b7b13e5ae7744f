/*
 * Computes sizes and positions for a tree of RectTransforms. Run goes top-down: it resolves a
 * node's rectangle, fits it to its content, lets its group place the children, then recurses, so a
 * child is resolved only after its parent has set it. Measuring recurses too: a group's Preferred
 * asks Layout::PreferredSize about its children, which may call the groups below. Axis 0 is
 * horizontal and 1 vertical; the groups count y downwards until Place converts it.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Only the first LayoutElement counts; if it is disabled, the object is treated as having none.
LayoutElement* ElementOf(RectTransform* rt) {
  auto* e = FirstOf<LayoutElement>(rt->gameObject());
  return e && e->enabled() ? e : nullptr;
}
LayoutGroup* GroupOf(RectTransform* rt) {
  auto* g = FirstOf<LayoutGroup>(rt->gameObject());
  return g && g->enabled() ? g : nullptr;
}

// Active children that take part in layout.
void LayoutChildren(RectTransform* rt, std::vector<RectTransform*>& out) {
  out.clear();
  for (Transform* c : rt->children()) {
    auto* r = As<RectTransform>(c);
    // Skipped children leave no gap, since the groups see only this list.
    if (!r || !r->gameObject()->activeSelf()) continue;
    if (auto* e = ElementOf(r); e && e->ignoreLayout) continue;
    out.push_back(r);
  }
}

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Places a child's rectangle with its upper-left corner at (x, -y) of the parent's upper-left corner.
void Place(RectTransform* child, float x, float y, float w, float h) {
  child->SetAnchors({0, 1}, {0, 1});
  if (!(child->sizeDelta() == Vector2{w, h})) child->SetSizeDelta({w, h});
  Vector2 p = child->pivot();
  // Anchors at the parent's upper-left corner make sizeDelta the size itself. A 100 by 40 child at
  // (10, 20) with a centred pivot gets (60, -40).
  child->SetAnchoredPosition({x + w * p.x, -y - h * (1 - p.y)});
}

}  // namespace

// The first source with an answer wins: an explicit element value, then the group, then the
// largest wish among enabled graphics, then the current size. Negative means unset, so 0 is a real
// answer.
float Layout::PreferredSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return v;
  }
  if (auto* g = GroupOf(rt)) return g->Preferred(rt, axis);
  float best = -1;
  for (auto& c : rt->gameObject()->components())
    if (auto* gr = As<Graphic>(c.get()); gr && gr->enabled() && !gr->IsDestroyed())
      best = std::max(best, Get(gr->PreferredSize(), axis));
  if (best >= 0) return best;
  return Get(rt->size(), axis);
}

float Layout::MinSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

float Layout::FlexibleSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// Sums the children along the group's direction and takes the largest across it. Children 50 and
// 30 wide with spacing 10 and padding 5 on each side ask for a width of 100 in a row and 60 in a
// column.
float HorizontalOrVerticalLayoutGroup::Preferred(RectTransform* rt, int axis) {
  std::vector<RectTransform*> kids;
  LayoutChildren(rt, kids);
  const int main = vertical_ ? 1 : 0;
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  float total = 0;
  for (auto* k : kids) {
    float p = Layout::PreferredSize(k, axis);
    total = axis == main ? total + p : std::max(total, p);
  }
  if (axis == main && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
  return total + pad;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform* rt) {
  std::vector<RectTransform*> kids;
  LayoutChildren(rt, kids);
  // This also keeps kids.size() - 1 below from wrapping around.
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  Vector2 size = rt->size();
  float inner[2] = {size.x - padding.horizontal(), size.y - padding.vertical()};
  const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

  std::vector<float> mainSizes(kids.size());
  float used = spacing * static_cast<float>(kids.size() - 1), flexTotal = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    mainSizes[i] = controlMain ? Layout::PreferredSize(kids[i], main) : Get(kids[i]->size(), main);
    used += mainSizes[i];
    flexTotal += Layout::FlexibleSize(kids[i], main);
  }
  // Negative when the children overflow: nothing is shrunk along this axis, and they run on past
  // the far edge.
  float extra = inner[main] - used;
  float gap = spacing;
  if (extra > 0 && controlMain) {
    if (flexTotal > 0) {
      // Free room is shared by weight: 200 spare with weights 1 and 3 adds 50 and 150.
      for (std::size_t i = 0; i < kids.size(); ++i) mainSizes[i] += extra * Layout::FlexibleSize(kids[i], main) / flexTotal;
      extra = 0;
    } else if (expandMain) {
      for (auto& m : mainSizes) m += extra / static_cast<float>(kids.size());
      extra = 0;
    }
  } else if (extra > 0 && expandMain) {
    // Children keep their size; the free room spreads between their slots.
    gap += extra / static_cast<float>(kids.size());
    extra = 0;
  }
  // The alignment value counts row by row, three to a row: 5 gives col 2 and row 1, so right and
  // halfway down.
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float align[2] = {col * 0.5f, row * 0.5f};  // x: left to right; y: top to bottom
  float pos = (main == 0 ? padding.left : padding.top) + std::max(0.0f, extra) * align[main];
  for (std::size_t i = 0; i < kids.size(); ++i) {
    RectTransform* k = kids[i];
    float crossSize = controlCross ? Layout::PreferredSize(k, cross) : Get(k->size(), cross);
    // A controlled child fills the cross side when expanding and is otherwise capped to it; an
    // uncontrolled one keeps its size even if it sticks out.
    if (controlCross && expandCross) crossSize = inner[cross];
    else if (controlCross) crossSize = std::min(crossSize, inner[cross]);
    float crossPos = (cross == 0 ? padding.left : padding.top) + (inner[cross] - crossSize) * align[cross];
    float w = main == 0 ? mainSizes[i] : crossSize, h = main == 0 ? crossSize : mainSizes[i];
    float x = main == 0 ? pos : crossPos, y = main == 0 ? crossPos : pos;
    if (!controlMain && expandMain && gap != spacing) {
      // Centre a fixed-size child in its widened slot.
      float slot = mainSizes[i] + gap - spacing;
      if (main == 0) x += (slot - mainSizes[i]) * 0.5f;
      else y += (slot - mainSizes[i]) * 0.5f;
    }
    Place(k, x, y, w, h);
    pos += mainSizes[i] + gap;
  }
}

int GridLayoutGroup::Columns(RectTransform* rt, int n) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 rows need 3 columns.
    return std::max(1, (n + rows - 1) / rows);
  }
  float inner = rt->size().x - padding.horizontal();
  // One spacing is added because n columns have only n - 1 gaps: 320 wide with cells of 100 and
  // spacing 10 gives 330 / 110, so 3 columns. The small term keeps rounding from losing an exact
  // fit, and the minimum of 1 matters because callers divide by the result.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

float GridLayoutGroup::Preferred(RectTransform* rt, int axis) {
  std::vector<RectTransform*> kids;
  LayoutChildren(rt, kids);
  int n = static_cast<int>(kids.size());
  int cols = Columns(rt, n);
  if (axis == 0) {
    int c = constraint == Constraint::Flexible ? std::max(1, std::min(n, cols)) : cols;
    return padding.horizontal() + c * cellSize.x + (c - 1) * spacing.x;
  }
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  return padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout(RectTransform* rt) {
  std::vector<RectTransform*> kids;
  LayoutChildren(rt, kids);
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = Columns(rt, n);
  int rows = (n + cols - 1) / cols;
  // Fewer children than columns are aligned as a block of their own width, not as a full row.
  int usedCols = std::min(cols, n);
  Vector2 size = rt->size();
  float w = usedCols * cellSize.x + (usedCols - 1) * spacing.x, h = rows * cellSize.y + (rows - 1) * spacing.y;
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float x0 = padding.left + (size.x - padding.horizontal() - w) * col * 0.5f;
  float y0 = padding.top + (size.y - padding.vertical() - h) * row * 0.5f;
  for (int i = 0; i < n; ++i) {
    int c = i % cols, r = i / cols;
    Place(kids[static_cast<std::size_t>(i)], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y),
          cellSize.x, cellSize.y);
  }
}

void ContentSizeFitter::Fit(RectTransform* rt) {
  // Width is fitted before height because a flexible grid derives its row count from the current
  // width.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float v = mode == FitMode::MinSize ? Layout::MinSize(rt, axis) : Layout::PreferredSize(rt, axis);
    if (std::fabs(Get(rt->size(), axis) - v) > 0.001f)
      rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, v);
  }
}

void Layout::Run(RectTransform* root) {
  root->Apply();
  GameObject* go = root->gameObject();
  if (!go->activeInHierarchy()) return;
  // The fitter may change the size that SetLayout divides among the children, so it runs first.
  if (auto* f = FirstOf<ContentSizeFitter>(go); f && f->enabled()) f->Fit(root);
  if (auto* g = GroupOf(root)) g->SetLayout(root);
  // A child without a RectTransform is skipped along with everything below it.
  for (Transform* c : root->children())
    if (auto* r = As<RectTransform>(c)) Run(r);
}

}  // namespace engine
