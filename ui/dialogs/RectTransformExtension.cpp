/*
 * Intersects the pointer's ray with the rect's plane; the rect's edges play no part, so points
 * outside it are returned as well.
 */
#include "ui/dialogs/RectTransformExtension.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace ui {

engine::Vector3 RectTransformExtension::ScreenPointToWorldPoint(const engine::RectTransform& rectTransform,
                                                                const engine::PointerEventData& eventData) {
  using engine::Vector3;
  engine::Ray ray;
  if (const engine::Camera* camera = eventData.pressEventCamera) {
    ray = camera->ScreenPointToRay(eventData.position);
  } else {
    // Without a camera the ray starts far in front and runs along z: an event at (100, 50) meets
    // an unrotated rect at z = 0 in (100, 50, 0).
    ray.origin = {eventData.position.x, eventData.position.y, -1e4f};
    ray.direction = Vector3::forward();
  }
  const Vector3 normal = rectTransform.forward();
  const float facing = Vector3::Dot(ray.direction, normal);
  if (std::fabs(facing) < 1e-6f) return {0, 0, 0};
  const float distance = Vector3::Dot(rectTransform.position() - ray.origin, normal) / facing;
  if (distance < 0) return {0, 0, 0};
  return ray.GetPoint(distance);
}

}  // namespace ui
