/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a cached
 * rectangle. Sizes come from above: rect() asks for the parent's size, which asks the parent's own
 * rect(). Setters read outside moves back through SyncFromLocal() before they change a field, then
 * Apply() writes the local position. Geometry changes also bump one shared stamp, which outdates
 * the cached rectangles of all instances at once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"

namespace engine {

Vector2 RectTransform::ParentSize() const {
  // A parent that is missing or is no RectTransform counts as zero-sized, so the size delta alone
  // then gives the size.
  if (auto* p = As<RectTransform>(parent())) return p->size();
  return {0, 0};
}

Vector2 RectTransform::AnchorReference() const {
  auto* p = As<RectTransform>(parent());
  if (!p) return {0, 0};
  Rect pr = p->rect();
  // The pivot picks a point between the two anchors. With anchors 0.25 and 0.75 and pivot 1, a.x
  // is 0.75; in a parent 200 wide with a centred pivot (pr.x = -100) the reference is -100 + 150 =
  // 50.
  Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::SyncFromLocal() const {
  // Someone moved us through the Transform setters: read the anchored position back.
  Vector3 lp = localPosition();
  // Equality with the last written x/y means nobody else moved the object, so the stored anchored
  // position still holds.
  if (lp.x == writtenLocal_.x && lp.y == writtenLocal_.y) return;
  Vector2 ref = AnchorReference();
  anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
}

Vector2 RectTransform::anchoredPosition() const {
  SyncFromLocal();
  return anchoredPosition_;
}

void RectTransform::Apply() {
  SyncFromLocal();
  Vector2 ref = AnchorReference();
  Vector3 lp = localPosition();
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
  // Recorded even when the position is already right, because SyncFromLocal() takes any difference
  // from this value as an outside move.
  writtenLocal_ = {want.x, want.y};
  if (!(lp.x == want.x && lp.y == want.y)) SetLocalPosition(want);
}

void RectTransform::ApplyTree() {
  Apply();
  for (auto* c : children())
    if (auto* r = As<RectTransform>(c)) r->ApplyTree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  SyncFromLocal();
  anchoredPosition_ = v;
  Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (min.x == anchorMin_.x && min.y == anchorMin_.y && max.x == anchorMax_.x && max.y == anchorMax_.y) return;
  Touch();
  SyncFromLocal();
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}

void RectTransform::SetPivot(Vector2 v) {
  if (v.x == pivot_.x && v.y == pivot_.y) return;
  Touch();
  SyncFromLocal();
  pivot_ = v;
  Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
  Touch();
  SyncFromLocal();
  sizeDelta_ = v;
  OnChanged();  // children read our size
  Apply();
}

Vector2 RectTransform::offsetMin() const {
  Vector2 ap = anchoredPosition();
  return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  Vector2 ap = anchoredPosition();
  return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 omax = offsetMax();
  Vector2 size{omax.x - v.x, omax.y - v.y};
  // The opposite corner stays put: the new size spans from v to the old upper-right offset, and
  // the pivot is placed at its fraction of that span.
  Vector2 ap{v.x + size.x * pivot_.x, v.y + size.y * pivot_.y};
  sizeDelta_ = size;
  Touch();
  OnChanged();
  SetAnchoredPosition(ap);
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 omin = offsetMin();
  Vector2 size{v.x - omin.x, v.y - omin.y};
  Vector2 ap{omin.x + size.x * pivot_.x, omin.y + size.y * pivot_.y};
  sizeDelta_ = size;
  Touch();
  OnChanged();
  SetAnchoredPosition(ap);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 parent = ParentSize();
  Vector2 sd = sizeDelta_;
  // Subtracts the part the anchors already supply. For size 300 in a parent 400 wide with anchors
  // 0 to 0.5, the delta is 300 - 200 = 100.
  if (axis == Axis::Horizontal) sd.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
  else sd.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

void RectTransform::Stretch() {
  SetAnchors({0, 0}, {1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

Rect RectTransform::rect() const {
  // The stamp starts at 1 and rectStamp_ at 0, so the first call computes.
  if (rectStamp_ == s_geometryStamp) return rect_;
  Vector2 parent = ParentSize();
  float w = parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  rect_ = Rect(-pivot_.x * w, -pivot_.y * h, w, h);
  rectStamp_ = s_geometryStamp;
  return rect_;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
          TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::WorldRect() const {
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation or mirroring can make any corner the extreme one, so all four are compared.
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vector2 RectTransform::WorldToLocalPoint(Vector2 world) const {
  Vector3 l = InverseTransformPoint({world.x, world.y, position().z});
  return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 point) const {
  // Testing in local space keeps the answer right for rotated rectangles; points on an edge count
  // as inside.
  Vector2 l = WorldToLocalPoint(point);
  Rect r = rect();
  return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

}  // namespace engine
