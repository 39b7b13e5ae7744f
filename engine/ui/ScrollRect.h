#pragma once
// A view that shows part of a larger content rectangle and lets the pointer drag it. The content is a child
// of the viewport (the view itself when none is set); the viewport clips what lies outside it. Positions
// are normalised: vertical 1 shows the top of the content, 0 its bottom; horizontal 0 its left edge. After
// a drag the content glides on and slows down, always kept inside its bounds.
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public IDragHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // Also gives the viewport a RectMask, so the content is clipped to it.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v);

  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p) { SetHorizontalNormalizedPosition(p.x); SetVerticalNormalizedPosition(p.y); }
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  Subject<Vector2>& onValueChanged() { return onValueChanged_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void LateUpdate() override;

 private:
  // Content and viewport bounds in the viewport's local space.
  bool Bounds(Rect& view, Rect& contentBounds) const;
  void MoveContent(Vector2 localDelta);
  void Clamp();
  Handle<RectTransform> content_, viewport_;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 lastDragLocal_;
  Subject<Vector2> onValueChanged_;
};

}  // namespace engine
