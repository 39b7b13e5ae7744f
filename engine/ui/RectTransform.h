#pragma once
// The transform of a user-interface object: a rectangle placed inside its parent's rectangle by anchors
// (fractions of the parent), a pivot (a fraction of its own size), an anchored position (the pivot's offset
// from the anchor reference point) and a size delta (its size beyond the anchors' span). The local position
// of the underlying Transform is derived from these and the parent's rectangle; Apply() rewrites it when the
// parent changed size (the canvas calls it top-down before layout, drawing and hit tests). Moving the object
// through the plain Transform setters is honoured: the anchored position is read back from it.
#include <array>

#include "engine/Transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Keeps the anchored position: the rectangle moves around the new pivot.
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Lower-left and upper-right corners relative to the anchors' corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Makes the rectangle `size` wide (or high) with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors (0,0)-(1,1), offsets zero: fills the parent.
  void Stretch();

  // The rectangle in local space (its origin at the pivot).
  Rect rect() const;
  Vector2 size() const { Rect r = rect(); return {r.width, r.height}; }
  // Lower-left, upper-left, upper-right, lower-right, in world space (screen pixels on an overlay canvas).
  std::array<Vector3, 4> GetWorldCorners() const;
  // The axis-aligned bounds of the world corners.
  Rect WorldRect() const;
  // Whether a world point (screen point on an overlay canvas) lies inside the rectangle.
  bool ContainsScreenPoint(Vector2 point) const;
  // The local point of a world point, in the rectangle's own plane.
  Vector2 WorldToLocalPoint(Vector2 world) const;

  // Rewrites the local position from the anchored position and the parent's current rectangle.
  void Apply();
  // Apply() on this object and every RectTransform below it.
  void ApplyTree();

 protected:
  void OnTransformParentChanged() override { Touch(); }

 private:
  // Rectangles are cached until any rectangle's geometry or parent changes anywhere (a stamp, not state).
  static inline unsigned s_geometryStamp = 1;
  static void Touch() { ++s_geometryStamp; }
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;  // in the parent's local space
  void SyncFromLocal() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_;
  Vector2 writtenLocal_;
  mutable unsigned rectStamp_ = 0;
  mutable Rect rect_;  // the local x/y Apply() last wrote; anything else was moved from outside
};

}  // namespace engine
