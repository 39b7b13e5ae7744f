#pragma once
// Gestures on world objects: the receiver interface the touch manager calls, a camera pan-and-zoom
// gesture, a tap gesture, and the tap test the characters share (released within 10 pixels of the press).
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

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

class CameraGesture : public engine::Component, public ITouchGesture {
 public:
  engine::Vector2 CameraSizeRange{1, 20};  // smallest and largest orthographic size
  engine::Handle<engine::Camera> ParentCamera;

  bool OnTouchBegin(engine::Vector3) override { return false; }
  bool OnTouchEnd(engine::Vector3) override { return false; }
  // The world follows the finger.
  bool OnTouchMove(engine::Vector2 velocity) override;
  bool OnTouchPinch(float deltaScale) override;
  engine::Vector3 ScreenToWorldPoint(engine::Vector2 point) const;
};

class TapGesture : public engine::Component, public ITouchGesture {
 public:
  std::function<void()> OnTap;

  bool OnTouchBegin(engine::Vector3 position) override {
    m_tapUtil.OnTouchBegin(position);
    return true;
  }
  bool OnTouchEnd(engine::Vector3 position) override;
  bool OnTouchMove(engine::Vector2) override { return false; }
  bool OnTouchPinch(float) override { return false; }

 private:
  TapGestureUtil m_tapUtil;
};

}  // namespace services
