/*
 * Turns each projected point into a hidden icon or one pushed back to the parent's edge. SetOffset
 * gives the target to a resolver, created on first use, whose callback feeds SetPosition; that
 * method decides on visibility and places the icon.
 */
#include "puppet/IconMarker.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/presentation/OffsetPositionResolver.h"

namespace puppet {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// On one axis, 95 to 105 against 0 to 100 gives -5. A span that sticks out at both ends is aligned
// to the lower edge, since that test comes first.
Vector2 IconMarker::InsideOffset(const Rect& a, const Rect& b) {
  auto axis = [](float aMin, float aMax, float bMin, float bMax) {
    if (aMin < bMin) return bMin - aMin;
    if (aMax > bMax) return bMax - aMax;
    return 0.0f;
  };
  return {axis(a.xMin(), a.xMax(), b.xMin(), b.xMax()), axis(a.yMin(), a.yMax(), b.yMin(), b.yMax())};
}

Rect IconMarker::Scaled(const Rect& r, float scale) {
  const Vector2 c = r.center();
  const float w = r.width * scale, h = r.height * scale;
  return {c.x - w / 2, c.y - h / 2, w, h};
}

engine::RectTransform* IconMarker::RectTransform() {
  if (!m_rectTransform) m_rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  return m_rectTransform.Get();
}

engine::RectTransform* IconMarker::ParentTransform() {
  if (!m_parentTransform) m_parentTransform = dynamic_cast<engine::RectTransform*>(transform()->parent());
  return m_parentTransform.Get();
}

foundation::OffsetPositionResolver* IconMarker::Resolver() {
  if (!m_offsetPositionResolver) {
    auto* r = gameObject()->GetComponent<foundation::OffsetPositionResolver>();
    if (!r) r = gameObject()->AddComponent<foundation::OffsetPositionResolver>();
    engine::Handle<IconMarker> self(this);
    // The callback holds a handle instead of a bare pointer, so a call after the marker is gone
    // does nothing.
    r->Init([self](Vector3 p) { if (self) self->SetPosition(p); }, ParentTransform());
    m_offsetPositionResolver = r;
  }
  return m_offsetPositionResolver.Get();
}

void IconMarker::SetOffset(engine::GameObject* targetObj, Vector3 pos) {
  foundation::OffsetPositionResolver* resolver = Resolver();
  // Hiding deactivates the object the resolver sits on, so it has to go on following then, or no
  // position update would show the marker again.
  resolver->AlwaysFollow = true;
  resolver->SetOffset(targetObj ? targetObj->transform() : nullptr, {0, 0, 0}, pos);
}

void IconMarker::Show(bool visible) {
  if (gameObject()->activeSelf() != visible) gameObject()->SetActive(visible);
}

void IconMarker::SetPosition(Vector3 pos) {
  engine::Transform* target = m_offsetPositionResolver ? m_offsetPositionResolver->TargetObject() : nullptr;
  engine::RectTransform* own = RectTransform();
  engine::RectTransform* parent = ParentTransform();
  if (!m_activeFlag || !target || !target->gameObject()->activeSelf() || !own || !parent) {
    Show(false);
    return;
  }
  const Vector2 size = own->size();
  const Rect icon(pos.x - size.x / 2, pos.y - size.y / 2, size.x, size.y);
  const Rect parentRect = parent->rect();
  // With a parent from -50 to 50 the enlarged span is -57.5 to 57.5. A 10 wide icon at 52 ends at
  // 57 and stays hidden; at 54 it ends at 59, shows, and is moved by -9 to 45.
  if (InsideOffset(icon, Scaled(parentRect, parentRectScale)) == Vector2{0, 0}) {
    Show(false);
    return;
  }
  Show(true);
  const Vector2 inside = InsideOffset(icon, parentRect);
  own->SetAnchoredPosition({pos.x + inside.x, pos.y + inside.y});
}

}  // namespace puppet
