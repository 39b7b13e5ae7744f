#pragma once
// Gestures on world objects: the receiver interface the touch manager calls, and the tap test the
// characters share (released within 10 pixels of the press).
#include <optional>

#include "engine/Math.h"

namespace services {

class ITouchGesture {
 public:
  virtual ~ITouchGesture() = default;
  // The press became a gesture (third component 0).
  virtual bool OnTouchBegin(engine::Vector3 position) = 0;
  // True: handled, the gestures behind get no end.
  virtual bool OnTouchEnd(engine::Vector3 position) = 0;
  // Pixels per frame.
  virtual bool OnTouchMove(engine::Vector2 velocity) = 0;
  // Positive when the fingers move together.
  virtual bool OnTouchPinch(float deltaScale) = 0;
};

class TapGestureUtil {
 public:
  static constexpr float TapDistanceThreshold = 10.0f;
  void OnTouchBegin(engine::Vector3 position) { m_beginPosition = position; }
  // Whether a remembered press ended less than the threshold away (x and y only); forgets the press.
  bool OnTouchEnd(engine::Vector3 position);

 private:
  std::optional<engine::Vector3> m_beginPosition;
};

}  // namespace services
