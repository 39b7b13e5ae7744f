#pragma once
// Where a pointer event meets a rect: the ray through the event's position, cast from the camera that
// saw the press (none for a screen-space canvas, whose world space is the screen's pixels), against the
// plane of the rect.
#include "engine/Math.h"

namespace engine {
class RectTransform;
struct PointerEventData;
}  // namespace engine

namespace ui {

class RectTransformExtension {
 public:
  // (0, 0, 0) when the ray runs parallel to the plane or the plane lies behind the camera.
  static engine::Vector3 ScreenPointToWorldPoint(const engine::RectTransform& rectTransform,
                                                 const engine::PointerEventData& eventData);
};

}  // namespace ui
