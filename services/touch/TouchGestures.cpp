#include "services/touch/TouchGestures.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "engine/scene/Camera.h"

namespace services {

bool TapGestureUtil::OnTouchEnd(engine::Vector3 position) {
  if (!m_beginPosition) return false;
  const engine::Vector3 begin = *m_beginPosition;
  m_beginPosition.reset();
  return engine::Vector2::Distance({begin.x, begin.y}, {position.x, position.y}) < TapDistanceThreshold;
}

engine::Vector3 CameraGesture::ScreenToWorldPoint(engine::Vector2 point) const {
  const engine::Camera* camera = ParentCamera.Get();
  if (!camera) return {point.x, point.y, 0};
  const float depth = std::fabs(camera->transform()->position().z);
  return camera->ScreenToWorldPoint({point.x, point.y, depth});
}

bool CameraGesture::OnTouchMove(engine::Vector2 velocity) {
  engine::Camera* camera = ParentCamera.Get();
  if (!camera) return true;
  const engine::Vector3 from = ScreenToWorldPoint({0, 0});
  const engine::Vector3 to = ScreenToWorldPoint(velocity);
  engine::Transform* t = camera->transform();
  const engine::Vector3 p = t->position();
  t->SetPosition({p.x - (to.x - from.x), p.y - (to.y - from.y), p.z});
  return true;
}

bool CameraGesture::OnTouchPinch(float deltaScale) {
  if (engine::Camera* camera = ParentCamera.Get())
    camera->orthographicSize =
        std::clamp((deltaScale + 1) * camera->orthographicSize, CameraSizeRange.x, CameraSizeRange.y);
  return true;
}

bool TapGesture::OnTouchEnd(engine::Vector3 position) {
  if (!m_tapUtil.OnTouchEnd(position)) return false;
  if (OnTap) OnTap();
  return true;
}

}  // namespace services
