/*
 * Places, moves and turns one canvas rectangle on behalf of the scripts. Direct positions go
 * through SetPosition, which asks the offset resolver whether they need stretching; timed moves
 * and paths go through MoveSegment, which writes the anchored position itself and so skips that
 * step. Moves, paths and rotations are all handed to m_motion. The resolver is fetched on first
 * need and calls back into SetPosition, so a change to either side affects the other.
 */
#include "script/CanvasPrefabControl.h"

#include "engine/ui/RectTransform.h"
#include "foundation/core/Exceptions.h"
#include "foundation/presentation/OffsetPositionResolver.h"
#include "foundation/presentation/PositionMagnification.h"
#include "script/ScriptEase.h"

namespace script {

using engine::Vector2;
using engine::Vector3;

engine::RectTransform* CanvasPrefabControl::Rect() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) throw foundation::InvalidOperationException(name() + ": a canvas object needs a canvas rectangle");
  return rect;
}

// Init runs only when the handle is empty, so the parent rectangle passed to it is the one in
// place at that moment; it is null if the parent is no canvas rectangle. The callback holds a
// handle instead of a bare pointer, so a call that comes after this control is gone does nothing.
foundation::OffsetPositionResolver* CanvasPrefabControl::Resolver() {
  if (!m_offsetPositionResolver) {
    auto* r = gameObject()->GetComponent<foundation::OffsetPositionResolver>();
    if (!r) r = gameObject()->AddComponent<foundation::OffsetPositionResolver>();
    engine::Handle<CanvasPrefabControl> self(this);
    r->Init([self](Vector3 p) { if (self) self->SetPosition(p); },
            dynamic_cast<engine::RectTransform*>(transform()->parent()));
    m_offsetPositionResolver = r;
  }
  return m_offsetPositionResolver.Get();
}

Vector3 CanvasPrefabControl::GetPosition() {
  const Vector2 p = Rect()->anchoredPosition();
  return {p.x, p.y, 0};
}

void CanvasPrefabControl::SetPosition(Vector3 pos) {
  Vector2 p{pos.x, pos.y};
  // The resolver's own results arrive here too and are already in canvas units; without this test
  // they would be stretched a second time. The first call also creates the resolver, even for an
  // object that follows nothing.
  if (!Resolver()->IsValid()) p = foundation::PositionMagnification::ConvPosition(pos.x, pos.y);
  Rect()->SetAnchoredPosition(p);
}

void CanvasPrefabControl::SetOffset(const std::string& targetName, Vector3 pos) {
  // Leaves before Resolver() is touched, so an empty name neither creates a resolver nor ends a
  // following already set up.
  if (targetName.empty()) return;
  Resolver()->SetOffsetByName(targetName, pos, {});
}

engine::Tween CanvasPrefabControl::MoveSegment(Vector3 to, float duration, const std::string& easing) {
  engine::Handle<engine::RectTransform> rect(Rect());
  // Both closures check the handle on each use: once the rectangle is gone, reads give zero and
  // writes are dropped.
  auto get = [rect] { return rect ? rect->anchoredPosition() : Vector2{}; };
  auto set = [rect](const Vector2& v) { if (rect) rect->SetAnchoredPosition(v); };
  return engine::tween::To<Vector2>(get, set, Vector2{to.x, to.y}, duration)
      .SetEase(EaseFromScript(easing))
      .SetLink(this);
}

void CanvasPrefabControl::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_motion.KeepMove(MoveSegment(pos, duration, easing));
}

// Every waypoint is a destination, the first included, so 4 waypoints over 2 seconds give 4
// segments of 0.5 seconds. An empty list stops the current move, and returning there also keeps
// the division below from having a zero divisor.
void CanvasPrefabControl::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  if (waypoints.empty()) {
    StopMove();
    return;
  }
  // Straight segments here, unlike the field and theatre objects' curves.
  const float segment = duration / static_cast<float>(waypoints.size());
  engine::Sequence path = engine::tween::NewSequence();
  for (const Vector3& point : waypoints) path.Append(MoveSegment(point, segment, easing));
  m_motion.KeepMove(path.SetLink(this));
}

Vector3 CanvasPrefabControl::GetRotation() { return transform()->localEulerAngles(); }
void CanvasPrefabControl::SetRotation(Vector3 euler) { transform()->SetLocalEulerAngles(euler); }

void CanvasPrefabControl::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_motion.Rotate(transform(), euler, duration, easing);
}

void CanvasPrefabControl::SetRectAnchors(Vector2 anchorMin, Vector2 anchorMax) { Rect()->SetAnchors(anchorMin, anchorMax); }
void CanvasPrefabControl::SetRectSize(Vector2 sizeDelta) { Rect()->SetSizeDelta(sizeDelta); }
void CanvasPrefabControl::SetRectOffsets(Vector2 offsetMin, Vector2 offsetMax) {
  Rect()->SetOffsetMin(offsetMin);
  Rect()->SetOffsetMax(offsetMax);
}
void CanvasPrefabControl::SetRectPivot(Vector2 pivot) { Rect()->SetPivot(pivot); }

void CanvasPrefabControl::SetUpperObject(engine::GameObject* upper) {
  m_upperObject = upper;
  if (!upper) return;
  TakeAnimatorFrom(upper);
  auto* upperRect = dynamic_cast<engine::RectTransform*>(upper->transform());
  // A body without a canvas rectangle is only attached; the control's own rectangle stays as it
  // was.
  if (!upperRect) {
    upper->transform()->SetParent(transform(), true);
    return;
  }
  // The control takes the upper body's rectangle; the body then fills the control.
  engine::RectTransform* own = Rect();
  own->SetAnchors(upperRect->anchorMin(), upperRect->anchorMax());
  own->SetOffsetMin(upperRect->offsetMin());
  own->SetOffsetMax(upperRect->offsetMax());
  own->SetPivot(upperRect->pivot());
  own->SetSizeDelta(upperRect->sizeDelta());
  own->SetLocalRotation(upperRect->localRotation());
  // The body's layout is copied before this point and reset after it. Copying later would give the
  // control the reset values, such as anchors from 0 to 1, instead of the body's real place.
  upper->transform()->SetParent(transform(), true);
  upperRect->SetAnchoredPosition({0, 0});
  upperRect->SetAnchors({0, 0}, {1, 1});
  upperRect->SetOffsetMin({0, 0});
  upperRect->SetOffsetMax({0, 0});
  upperRect->SetPivot({0.5f, 0.5f});
  upperRect->SetSizeDelta({1, 1});
  upperRect->SetLocalRotation(engine::Quaternion::identity());
}

const foundation::ScriptBinding& CanvasPrefabControl::GetBinding() const {
  using C = CanvasPrefabControl;
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b = SharedBinding("CanvasPrefabControl");
    // Both parameters have defaults, so a script may leave them out; the empty default name then
    // makes SetOffset return at once. The rectangle operations have none, and a call lacking a
    // value is answered with an error.
    b.Op("SetOffset", &C::SetOffset, {{"targetName", ""}, {"pos", foundation::JsonValue(foundation::JsonArray{0.0, 0.0, 0.0})}})
        .Op("SetRectAnchors", &C::SetRectAnchors, {"anchorMin", "anchorMax"})
        .Op("SetRectSize", &C::SetRectSize, {"sizeDelta"})
        .Op("SetRectOffsets", &C::SetRectOffsets, {"offsetMin", "offsetMax"})
        .Op("SetRectPivot", &C::SetRectPivot, {"pivot"});
    return b;
  }();
  return binding;
}

}  // namespace script
