/*
 * Measures how far a release lies from the remembered press, which is used up, so a second release
 * answers false.
 */
#include "services/touch/TouchGestures.h"

namespace services {

bool TapGestureUtil::OnTouchEnd(engine::Vector3 position) {
  if (!m_beginPosition) return false;
  const engine::Vector3 begin = *m_beginPosition;
  m_beginPosition.reset();
  return engine::Vector2::Distance({begin.x, begin.y}, {position.x, position.y}) < TapDistanceThreshold;
}

}  // namespace services
