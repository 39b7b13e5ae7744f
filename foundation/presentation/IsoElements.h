#pragma once
// Objects of the isometric field: an IsoObject keeps a position in isometric cells (x along one diagonal,
// y along the other, z the height) and places its scene node from it every frame (the enabled ones are
// listed for the view that orders their drawing, `All`). A disabled one keeps its position but leaves the
// node where other code puts it.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace foundation {

class IsoObject : public engine::Component {
 public:
  // Size of one cell on screen: a step in x or y moves half of it sideways and half of its height up.
  engine::Vector2 tileSize{1, 0.5f};
  // The cells the object covers (x, y) and its height (z), for placement and ordering.
  engine::Vector3 size{1, 1, 1};

  engine::Vector3 position() const { return m_position; }
  // Stored always; applied to the node while enabled.
  void SetPosition(engine::Vector3 isoPosition);
  // Enabled iso objects, in the order they were enabled.
  static const std::vector<IsoObject*>& All();

  // The local position of the scene node for an isometric position.
  engine::Vector3 ToLocal(engine::Vector3 isoPosition) const { return Project(isoPosition, tileSize); }
  // The flat plane's point (z 0) of an isometric position on a grid of `cellSize` cells.
  static engine::Vector3 Project(engine::Vector3 isoPosition, engine::Vector2 cellSize);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  engine::Vector3 m_position;
};

}  // namespace foundation
