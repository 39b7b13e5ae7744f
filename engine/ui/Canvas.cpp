/*
 * Sizes canvases to the screen, resolves group opacity and input flags, and flattens a canvas's
 * object tree into a list of graphics. Enabled canvases sit in a shared registry, from which the
 * active root ones are taken in sorting order and laid out. Layout first fits a root canvas
 * outside world space to the screen, using the scale factor from its scaler, then runs the layout
 * pass below it. Graphics are gathered by a separate walk from the root down, carrying opacity,
 * raycast blocking and clip rectangle from parent to child.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

Camera* Canvas::worldCamera() const { return worldCamera_.Get(); }
void Canvas::SetWorldCamera(Camera* c) { worldCamera_ = c; }

RectTransform* Canvas::rectTransform() const { return As<RectTransform>(transform()); }

// A disabled canvas above does not count, so this one becomes a root when each canvas over it is
// switched off. Its own enabled state is not looked at here.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = FirstOf<Canvas>(t->gameObject()); c && c->enabled()) return false;
  return true;
}

// Walks to the top without stopping, so the outermost enabled canvas wins, not the nearest one.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = FirstOf<Canvas>(t->gameObject()); c && c->enabled()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (renderMode_ == RenderMode::WorldSpace) return 1;
  if (auto* s = FirstOf<CanvasScaler>(gameObject())) return s->ComputeScaleFactor(Screen::width(), Screen::height());
  return 1;
}

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend in log space so that halving one axis and doubling the other cancel out.
  float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // With a reference of 1920x1080, a 3840x1080 screen and m = 0.5, lw is 1 and lh is 0, so the
  // factor is 2^0.5, about 1.41. m = 0 follows the width alone, m = 1 the height.
  return std::pow(2.0f, lw + (lh - lw) * m);
}

void Canvas::UpdateLayout() {
  auto* rt = rectTransform();
  if (!rt) return;
  if (isRootCanvas() && renderMode_ != RenderMode::WorldSpace) {
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The canvas covers the screen wherever it stands: it stays with its parent (a stage's root, whose
    // unloading takes it along), and what that parent moves, turns or scales is undone.
    Vector3 position{w / 2, h / 2, 0}, scale{s, s, 1};
    Quaternion turn = Quaternion::identity();
    if (Transform* p = rt->parent()) {
      position = p->InverseTransformPoint(position);
      const Vector3 ps = p->lossyScale();
      // A parent axis scaled to zero cannot be undone, so the value is kept undivided. Otherwise a
      // factor of 2 under a parent scale of 4 gives a local 0.5.
      auto div = [](float a, float b) { return b == 0 ? a : a / b; };
      scale = {div(s, ps.x), div(s, ps.y), div(1, ps.z)};
      turn = p->rotation().Inverse();
    }
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // The size is in canvas units, before scaling: 1920 pixels at factor 2 make 960 units, which
    // the local scale brings back to 1920.
    if (!(rt->sizeDelta() == Vector2{w / s, h / s})) rt->SetSizeDelta({w / s, h / s});
    if (!(rt->localScale() == scale)) rt->SetLocalScale(scale);
    if (!(rt->localPosition() == position)) rt->SetLocalPosition(position);
    if (!(rt->localRotation() == turn)) rt->SetLocalRotation(turn);
  }
  // Nested and world-space canvases reach this too, with their own rectangle left as it was set.
  Layout::Run(rt);
}

void Canvas::OnEnable() { Registry<Canvas>::Get().Add(this); }
void Canvas::OnDisable() { Registry<Canvas>::Get().Remove(this); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry<Canvas>::Get().items())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Stable, so canvases with equal sorting order keep their registry order.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
  return out;
}

void Canvas::UpdateAllLayouts() {
  for (Canvas* c : RootCanvasesInOrder()) c->UpdateLayout();
}

Canvas* Canvas::Of(const Component* c) {
  for (Transform* t = c->transform(); t; t = t->parent())
    if (auto* cv = FirstOf<Canvas>(t->gameObject())) return cv;
  return nullptr;
}

CanvasGroup::Effective CanvasGroup::Of(const GameObject* go) {
  Effective e;
  for (Transform* t = go->transform(); t; t = t->parent()) {
    auto* g = FirstOf<CanvasGroup>(t->gameObject());
    if (!g || !g->enabled()) continue;
    e.alpha *= g->alpha_;
    e.interactable = e.interactable && g->interactable_;
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
    // Checked after this group's own values are applied: it cuts off only the groups above. Alphas
    // of 0.5 inside 0.5 give 0.25, or 0.5 if the inner group ignores its parents.
    if (g->ignoreParentGroups_) break;
  }
  return e;
}

namespace {
void Collect(Transform* t, Canvas* canvas, float alpha, bool blocks, bool interactableUnused,
             const std::optional<Rect>& clip, std::vector<UiGraphicEntry>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  std::optional<Rect> myClip = clip;
  Graphic* graphics[4];
  int graphicCount = 0;
  for (auto& comp : go->components()) {
    Component* c = comp.get();
    if (c->IsDestroyed()) continue;
    if (auto* g = As<CanvasGroup>(c)) {
      if (!g->enabled()) continue;
      if (g->ignoreParentGroups()) {
        alpha = 1;
        blocks = true;
      }
      alpha *= g->alpha();
      blocks = blocks && g->blocksRaycasts();
    } else if (auto* gr = As<Graphic>(c)) {
      if (gr->enabled() && graphicCount < 4) graphics[graphicCount++] = gr;
    } else if (auto* m = As<RectMask>(c)) {
      if (!m->enabled()) continue;
      if (auto* rt = As<RectTransform>(t)) {
        Rect r = rt->WorldRect();
        if (myClip) {
          float x0 = std::max(r.xMin(), myClip->xMin()), y0 = std::max(r.yMin(), myClip->yMin());
          float x1 = std::min(r.xMax(), myClip->xMax()), y1 = std::min(r.yMax(), myClip->yMax());
          // Masks that do not overlap give an empty rectangle, not a negative one: 0 to 100
          // against 150 to 200 yields x0 = 150, x1 = 100 and width 0.
          r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        myClip = r;
      }
    }
  }
  // Emitted only after the component loop, so a group or mask affects its object's own graphics
  // even when it comes later in the component list. Parents go out before their children.
  for (int i = 0; i < graphicCount; ++i) out.push_back({graphics[i], canvas, alpha, blocks, myClip});
  for (Transform* child : t->children()) Collect(child, canvas, alpha, blocks, interactableUnused, myClip, out);
}
}  // namespace

void CollectCanvasGraphics(Canvas* root, std::vector<UiGraphicEntry>& out) {
  Collect(root->transform(), root, 1.0f, true, true, std::nullopt, out);
}

}  // namespace engine
