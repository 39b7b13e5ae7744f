/*
 * Projects isometric cells to a flat local position and keeps the enabled objects in a shared
 * registry, which they join and leave as they are enabled and disabled.
 */
#include "foundation/presentation/IsoElements.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Registry.h"

namespace foundation {

engine::Vector3 IsoObject::Project(engine::Vector3 p, engine::Vector2 cell) {
  // With cells of (1, 0.5), position (2, 1, 1) gives x = 0.5 and y = 0.75 + 0.5 = 1.25.
  return {(p.x - p.y) * cell.x * 0.5f, (p.x + p.y) * cell.y * 0.5f + p.z * cell.y, 0};
}

const std::vector<IsoObject*>& IsoObject::All() { return engine::Registry<IsoObject>::Get().items(); }

void IsoObject::OnEnable() {
  engine::Registry<IsoObject>::Get().Add(this);
  Apply();
}

void IsoObject::OnDisable() { engine::Registry<IsoObject>::Get().Remove(this); }

void IsoObject::SetPosition(engine::Vector3 isoPosition) {
  m_position = isoPosition;
  if (isActiveAndEnabled()) Apply();
}

void IsoObject::Apply() {
  const engine::Vector3 local = ToLocal(m_position);
  if (transform()->localPosition() != local) transform()->SetLocalPosition(local);
}

}  // namespace foundation
