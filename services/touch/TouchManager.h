#pragma once
// Turns presses on the world into gestures. A press on an object of the "TouchGesture" layer that carries
// gesture components begins a gesture once held for touchThreshold; dragging moves it, two fingers pinch
// it, lifting ends it (offered nearest first until one handles it), and a drag let go goes on as a flick
// that slows by flickDampingRate a frame. Presses that start on the interface, or hit nothing, are ignored
// until released. Positions are the pointer's, scaled to the main camera's pixel rectangle. The mouse wheel
// pinches the gestures under the pointer (wheelMagnification per notch, turning away zooms in), so a desk
// reaches the zoom that phones reach with two fingers.
#include <deque>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace services {

class ITouchGesture;

enum class TouchStatus : std::int32_t { None = 0, Standby = 1, Running = 2, Block = 3 };

// The layer whose colliders take gesture presses.
inline constexpr int TouchGestureLayerNo = 9;

class TouchManager : public engine::Component {
 public:
  float touchThreshold = 0.05f;      // seconds
  int flickQueueCount = 10;
  float flickDampingRate = 0.95f;
  float flickMinimumVelocity = 0.05f;  // pixels per frame
  float wheelMagnification = 0.1f;     // pinch per wheel notch

  TouchStatus touchStatus() const { return m_touchStatus; }
  void SetTouchStatus(TouchStatus status) {
    if (m_touchStatus != status) m_touchStatus = status;
  }
  void EnterDrag() { isDrag = true; }
  void ExitDrag() { isDrag = false; }
  // The gestures under a normalised screen point, nearest first; empty when none.
  std::vector<ITouchGesture*> getHitGestures(engine::Vector2 normalizedPos) const;

  engine::Vector2 flickVelocity() const { return m_flickVelocity; }
  bool dragging() const { return isDrag; }

 protected:
  void Start() override;
  void Update() override;

 private:
  // The gestures of the current press that are still alive.
  std::vector<ITouchGesture*> Current() const;
  bool IsPressOnInterface(int presses) const;
  void PinchByWheel();

  TouchStatus m_touchStatus = TouchStatus::None;
  int prevTouchCount = 0;
  double touchDelay = 0;
  engine::Vector2 prevMousePosition;
  bool isDrag = false;
  std::deque<engine::Vector2> queueDeltaPosition;
  engine::Vector2 m_flickVelocity;
  float pinchDistance = 0;
  engine::Vector2 mouseWheel;  // this frame's turn of the wheel
  std::vector<engine::Handle<engine::Component>> m_currentGesture;
};

}  // namespace services
