#pragma once
// Blends the colours of two lights into a third every frame: the written colour is the first light's
// times (1 - blend) plus the second's times blend, per channel including alpha. The blend is usually
// animated (a day turning to evening).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/scene/Light.h"

namespace field {

class LightMixer : public engine::Component {
 public:
  engine::Handle<engine::Light> m_cachedLight;
  engine::Handle<engine::Light> m_light1;
  engine::Handle<engine::Light> m_light2;
  // The second light's share, 0 to 1.
  float m_blend = 0;

  // The colour written for these inputs.
  static engine::Color Mix(engine::Color first, engine::Color second, float blend);

 protected:
  void Update() override;
};

}  // namespace field
