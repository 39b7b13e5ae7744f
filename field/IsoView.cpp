#include "field/IsoView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/Renderers.h"
#include "foundation/presentation/IsoElements.h"

namespace field {
namespace {

// Flat: no height, or only pictures no taller than the cell's diamond (a ground tile drawn as a sprite).
bool IsGround(const foundation::IsoObject& o) {
  if (o.size.z <= 0) return true;
  const auto renderers = o.gameObject()->GetComponents<engine::Renderer>();
  if (renderers.empty()) return false;
  for (const engine::Renderer* r : renderers) {
    const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(r);
    if (!sprite || !sprite->sprite()) return false;
    const float height = sprite->sprite()->worldSize().y * std::fabs(r->transform()->lossyScale().y);
    if (height > o.tileSize.y * 1.001f) return false;
  }
  return true;
}

// The middle of the footprint along the view: the greater, the farther back.
float Depth(const foundation::IsoObject& o) {
  const engine::Vector3 p = o.position();
  return p.x + p.y + (o.size.x + o.size.y) * 0.5f;
}

// Hands `order` to the renderers of `node` and its descendants that no nearer iso object owns.
void Assign(engine::GameObject* node, const foundation::IsoObject* owner, int order) {
  if (auto* iso = node->GetComponent<foundation::IsoObject>(); iso && iso != owner && iso->enabled()) return;
  for (auto* r : node->GetComponents<engine::Renderer>()) r->SetSortingOrder(order);
  for (engine::Transform* child : node->transform()->children()) Assign(child->gameObject(), owner, order);
}

}  // namespace

bool IsoView::DrawsBefore(const foundation::IsoObject& a, const foundation::IsoObject& b) {
  if (IsGround(a) != IsGround(b)) return IsGround(a);
  const float da = Depth(a), db = Depth(b);
  if (da != db) return da > db;
  if (a.position().z != b.position().z) return a.position().z < b.position().z;
  return a.size.z < b.size.z;
}

void IsoView::Sort() {
  const auto& all = foundation::IsoObject::All();
  m_order.assign(all.begin(), all.end());
  // Stable: equal places keep the order the objects were enabled in.
  std::stable_sort(m_order.begin(), m_order.end(),
                   [](const foundation::IsoObject* a, const foundation::IsoObject* b) { return DrawsBefore(*a, *b); });
  int order = m_baseOrder;
  for (foundation::IsoObject* iso : m_order) Assign(iso->gameObject(), iso, order++);
}

}  // namespace field
