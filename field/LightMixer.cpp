/*
 * Recolours one light on every update as a per-channel weighted average of two others.
 */
#include "field/LightMixer.h"

namespace field {

engine::Color LightMixer::Mix(engine::Color first, engine::Color second, float blend) {
  const float keep = 1 - blend;
  return {first.r * keep + second.r * blend, first.g * keep + second.g * blend, first.b * keep + second.b * blend,
          first.a * keep + second.a * blend};
}

void LightMixer::Update() {
  engine::Light* target = m_cachedLight.Get();
  engine::Light* first = m_light1.Get();
  engine::Light* second = m_light2.Get();
  // If a light is missing nothing is written, so the target keeps its last colour.
  if (!target || !first || !second) return;
  target->color = Mix(first->color, second->color, m_blend);
}

}  // namespace field
