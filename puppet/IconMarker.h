#pragma once
// The off-screen marker of one field character: an icon that stays hidden while the character is on
// screen and, once it walks out of view, shows at the screen edge nearest to it. Its tracker projects the
// character's node (plus a world offset) into the parent rectangle every frame and hands the point to
// SetPosition; the character counts as in view while the icon, centred there, fits inside the parent
// rectangle enlarged 1.15 times.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace foundation {
class OffsetPositionResolver;
}

namespace puppet {

class IconMarker : public engine::Component {
 public:
  static constexpr float parentRectScale = 1.15f;

  // Follows `targetObj` with the world offset `pos`, also while the marker is hidden.
  void SetOffset(engine::GameObject* targetObj, engine::Vector3 pos);
  // Whether the marker may show at all; applied at the next position update.
  void SetActive(bool v) { m_activeFlag = v; }
  bool ActiveFlag() const { return m_activeFlag; }
  // The position update, with `pos` in the parent rectangle's local space.
  void SetPosition(engine::Vector3 pos);

  // How far rectangle `a` must move, per axis, to lie inside `b` (zero on an axis where it does).
  static engine::Vector2 InsideOffset(const engine::Rect& a, const engine::Rect& b);
  // `r` enlarged `scale` times about its centre.
  static engine::Rect Scaled(const engine::Rect& r, float scale);

 private:
  engine::RectTransform* RectTransform();
  engine::RectTransform* ParentTransform();
  foundation::OffsetPositionResolver* Resolver();
  void Show(bool visible);

  engine::Handle<engine::RectTransform> m_rectTransform;
  engine::Handle<engine::RectTransform> m_parentTransform;
  engine::Handle<foundation::OffsetPositionResolver> m_offsetPositionResolver;
  bool m_activeFlag = true;
};

}  // namespace puppet
