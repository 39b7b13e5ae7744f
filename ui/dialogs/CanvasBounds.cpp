/*
 * Keeps rects inside the usable part of the screen and lays out rows. The bounds live in one
 * engine service, BoundsShared: a frame hook compares the safe area with the stored one,
 * recomputes the anchors on a change and raises onUpdate, on which each enabled SetCanvasBounds
 * sets its own anchors. LayoutHelper is independent of this and places its children from its own
 * size.
 */
#include "ui/dialogs/CanvasBounds.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace ui {

using namespace engine;

Rect SafeArea::Get() { return Screen::safeArea(); }

namespace {
struct BoundsShared {
  Subject<Unit> onUpdate;
  Subscription check;
  int subscribers = 0;
  Rect safeArea{0, 0, 0, 0};
  Vector2 anchorMin, anchorMax;
};
BoundsShared& Shared() {
  auto& e = Engine::Current();
  auto* s = e.GetService<BoundsShared>();
  return s ? *s : *e.SetService(std::make_shared<BoundsShared>());
}
void CalcSafeArea(bool withEvent) {
  auto& s = Shared();
  const Rect area = SafeArea::Get();
  // The stored rect starts as all zeros, so the first non-zero area counts as a change and fills
  // the anchors.
  if (area.x == s.safeArea.x && area.y == s.safeArea.y && area.width == s.safeArea.width &&
      area.height == s.safeArea.height)
    return;
  s.safeArea = area;
  SetCanvasBounds::ComputeBounds(Screen::width(), Screen::height(), area, s.anchorMin, s.anchorMax);
  if (withEvent) s.onUpdate.OnNext(Unit{});
}
}  // namespace

void SetCanvasBounds::ComputeBounds(int screenWidth, int screenHeight, Rect s, Vector2& anchorMin,
                                    Vector2& anchorMax) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // Margin and safe area are not added up; the stricter one wins on each side. On 1920 x 1080 k is
  // 1.5, so the margins are 30 and 24: a safe area starting at x = 0 gives xmin 30, one starting
  // at x = 100 gives 100. The left anchor is then 30 / 1920 = 0.0156 or 100 / 1920 = 0.052.
  const float k = std::min(w / 1280.0f, h / 720.0f);
  const float mx = 20 * k, my = 16 * k;
  const float xmin = std::max(mx, s.x), ymin = std::max(my, s.y);
  const float xmax = std::min(w - mx, s.x + s.width), ymax = std::min(h - my, s.y + s.height);
  anchorMin = {xmin / w, ymin / h};
  anchorMax = {xmax / w, ymax / h};
}

Vector2 SetCanvasBounds::AnchorMin() { return Shared().anchorMin; }
Vector2 SetCanvasBounds::AnchorMax() { return Shared().anchorMax; }
Subject<Unit>& SetCanvasBounds::OnUpdateSafeArea() { return Shared().onUpdate; }

void SetCanvasBounds::UpdateSafeArea() {
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) rt->SetAnchors(AnchorMin(), AnchorMax());
}

void SetCanvasBounds::OnEnable() {
  CalcSafeArea(false);
  UpdateSafeArea();
  auto& s = Shared();
  // Counted only when no subscription is held, to match the test in OnDisable; the count decides
  // when the shared hook may stop.
  if (m_subscription.IsDisposed()) ++s.subscribers;
  Handle<SetCanvasBounds> self = this;
  m_subscription = s.onUpdate.Subscribe([self](const Unit&) { if (self) self->UpdateSafeArea(); });
  if (s.check.IsDisposed())
    s.check = Engine::Current().AddFrameHook(FramePhase::EarlyUpdate, [] { CalcSafeArea(true); });
}

void SetCanvasBounds::OnDisable() {
  if (!Engine::HasCurrent()) return;
  auto& s = Shared();
  if (!m_subscription.IsDisposed()) --s.subscribers;
  m_subscription.Dispose();
  // The last instance to leave stops the per-frame check; the next OnEnable starts it again.
  if (s.subscribers <= 0) s.check.Dispose();
}

void LayoutHelper::HorizontalLayoutUpdate() {
  auto* own = dynamic_cast<RectTransform*>(transform());
  if (!own) return;
  float x = padding.left;
  const float y = -padding.top;
  const Vector2 size = own->size();
  // Width left for the middle items. With width 400, side padding 10, spacing 10, a left item of
  // 50 and a right item of 60, it goes 380, 320, 260 while x moves from 10 to 70; the right item
  // lands at 330. Two middle items then get 260 / 2 - 10 = 120 each, at 70 and 200.
  float avail = size.x - padding.left - padding.right;
  auto* left = leftItem.Get();
  auto* right = rightItem.Get();
  if (left && left->gameObject()->activeSelf()) {
    left->SetAnchoredPosition({x, y});
    x += left->size().x + spacing;
    avail -= left->size().x + spacing;
  }
  if (right && right->gameObject()->activeSelf()) {
    avail -= right->size().x;
    right->SetAnchoredPosition({x + avail, y});
  }
  std::vector<RectTransform*> mids;
  for (auto* child : own->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    // A side item is skipped here even while inactive: its space goes to the middle items, but it
    // never becomes one.
    if (!rt || rt == left || rt == right) continue;
    if (std::any_of(ignoreItems.begin(), ignoreItems.end(), [rt](auto& h) { return h.GetUnchecked() == rt; }))
      continue;
    mids.push_back(rt);
  }
  if (mids.empty()) return;
  const float n = static_cast<float>(mids.size());
  for (auto* rt : mids) {
    rt->SetSizeDelta({avail / n - spacing, size.y - padding.top - padding.bottom});
    rt->SetAnchoredPosition({x, y});
    x += avail / n;
  }
}

}  // namespace ui
