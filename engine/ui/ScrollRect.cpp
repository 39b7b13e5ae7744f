/*
 * Scrolls by moving the content's anchored position and measuring the result in the viewport's
 * local space. Bounds() supplies both rectangles, MoveContent() shifts the content and publishes
 * the new normalised position, and Clamp() pulls it back within its limits. Dragging feeds
 * velocity_, which LateUpdate() spends as a glide once the drag has ended.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace engine {

RectTransform* ScrollRect::viewport() const {
  if (auto* v = viewport_.Get()) return v;
  return As<RectTransform>(transform());
}

void ScrollRect::SetViewport(RectTransform* v) {
  viewport_ = v;
  if (v) v->gameObject()->GetOrAddComponent<RectMask>();
}

bool ScrollRect::Bounds(Rect& view, Rect& cb) const {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return false;
  view = v->rect();
  auto corners = c->GetWorldCorners();
  // Starts inverted so that the first corner sets all four limits; the result is an axis-aligned
  // box even if the content is rotated.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& w : corners) {
    Vector3 l = v->InverseTransformPoint(w);
    x0 = std::min(x0, l.x), y0 = std::min(y0, l.y), x1 = std::max(x1, l.x), y1 = std::max(y1, l.y);
  }
  cb = Rect(x0, y0, x1 - x0, y1 - y0);
  return true;
}

float ScrollRect::verticalNormalizedPosition() const {
  Rect view, cb;
  if (!Bounds(view, cb)) return 0;
  float hidden = cb.height - view.height;
  if (hidden <= 0) return cb.yMin() > view.yMin() ? 1.0f : 0.0f;
  // With a view from -50 to 50 and content from -150 to 150, hidden is 200 and the result is (-50
  // + 150) / 200 = 0.5.
  return Mathf::Clamp01((view.yMin() - cb.yMin()) / hidden);
}

float ScrollRect::horizontalNormalizedPosition() const {
  Rect view, cb;
  if (!Bounds(view, cb)) return 0;
  float hidden = cb.width - view.width;
  if (hidden <= 0) return cb.xMin() > view.xMin() ? 1.0f : 0.0f;
  return Mathf::Clamp01((view.xMin() - cb.xMin()) / hidden);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  float hidden = std::max(0.0f, cb.height - view.height);
  // At 1 the content's bottom lies the whole hidden height below the view's bottom, which brings
  // the two tops together; at 0 the bottoms meet.
  float wantMin = view.yMin() - Mathf::Clamp01(v) * hidden;
  MoveContent({0, wantMin - cb.yMin()});
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  float hidden = std::max(0.0f, cb.width - view.width);
  float wantMin = view.xMin() - Mathf::Clamp01(v) * hidden;
  MoveContent({wantMin - cb.xMin(), 0});
}

void ScrollRect::MoveContent(Vector2 d) {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v || (d.x == 0 && d.y == 0)) return;
  // The delta is in the viewport's space; the content's anchored position is in its parent's.
  Vector3 w0 = v->TransformPoint({0, 0, 0}), w1 = v->TransformPoint({d.x, d.y, 0});
  Transform* parent = c->parent();
  // Converting two points and subtracting them cancels the translation, leaving only the scale and
  // rotation between the two spaces.
  Vector3 p0 = parent ? parent->InverseTransformPoint(w0) : w0, p1 = parent ? parent->InverseTransformPoint(w1) : w1;
  c->SetAnchoredPosition(c->anchoredPosition() + Vector2(p1.x - p0.x, p1.y - p0.y));
  onValueChanged_.OnNext(normalizedPosition());
}

void ScrollRect::Clamp() {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  Vector2 d;
  // Short content keeps its top at the top; long content may not leave a gap at either end.
  if (cb.height <= view.height) d.y = view.yMax() - cb.yMax();
  else if (cb.yMax() < view.yMax()) d.y = view.yMax() - cb.yMax();
  else if (cb.yMin() > view.yMin()) d.y = view.yMin() - cb.yMin();
  // Content narrower than the view is held at the left edge.
  if (cb.width <= view.width) d.x = view.xMin() - cb.xMin();
  else if (cb.xMin() > view.xMin()) d.x = view.xMin() - cb.xMin();
  else if (cb.xMax() < view.xMax()) d.x = view.xMax() - cb.xMax();
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  // The tolerance keeps rounding residue from moving the content and notifying subscribers on
  // every frame.
  if (std::fabs(d.x) > 1e-4f || std::fabs(d.y) > 1e-4f) {
    MoveContent(d);
    // Only the corrected axis loses its speed, so a glide can go on along the other.
    if (std::fabs(d.x) > 1e-4f) velocity_.x = 0;
    if (std::fabs(d.y) > 1e-4f) velocity_.y = 0;
  }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = viewport();
  if (!v) return;
  dragging_ = true;
  velocity_ = {};
  lastDragLocal_ = v->WorldToLocalPoint(e.position);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = viewport();
  if (!v || !dragging_) return;
  // Measured against the viewport because the content itself moves with the drag.
  Vector2 l = v->WorldToLocalPoint(e.position);
  Vector2 d = l - lastDragLocal_;
  lastDragLocal_ = l;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  MoveContent(d);
  Clamp();
  float dt = Time::Get().unscaledDeltaTime;
  // Averages the old speed with this step's to smooth jitter: from rest, 10 units in 0.02 s is 500
  // per second, stored as 250.
  if (dt > 0) velocity_ = Vector2::Lerp(velocity_, d / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (dragging_) return;
  float dt = Time::Get().unscaledDeltaTime;
  if (inertia && velocity_.sqrMagnitude() > 1.0f && dt > 0) {
    MoveContent(velocity_ * dt);
    // The power makes the slowdown independent of frame rate: two steps of 0.5 s each leave about
    // 0.367 of the speed, together 0.135, the same as one step of a second.
    velocity_ *= std::pow(decelerationRate, dt);
  } else {
    velocity_ = {};
  }
  // Also runs without a glide, so content or a viewport that changed size is brought back into
  // bounds.
  Clamp();
}

}  // namespace engine
