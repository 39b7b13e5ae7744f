#pragma once
// The drawing order of the isometric field. Every frame it orders the enabled iso objects back to front
// and hands each one's renderers (on its node and below, down to the next iso object) consecutive sorting
// orders from `m_baseOrder`, so the engine's renderer draws the field as an isometric grid is drawn:
// flat ground first (no height, or only a picture no taller than its cell), then everything standing on it from the far corner (greater x + y, higher on the
// screen) to the near one, and at equal depth the lower before the higher. One view serves a scene.
#include <vector>

#include "engine/Component.h"

namespace foundation {
class IsoObject;
}

namespace field {

class IsoView : public engine::Component {
 public:
  int m_baseOrder = 0;

  // Whether `a` is drawn before `b`.
  static bool DrawsBefore(const foundation::IsoObject& a, const foundation::IsoObject& b);
  // Orders the objects now (also done every frame).
  void Sort();

 protected:
  void LateUpdate() override { Sort(); }

 private:
  std::vector<foundation::IsoObject*> m_order;
};

}  // namespace field
