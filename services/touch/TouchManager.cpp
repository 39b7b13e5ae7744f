/*
 * Runs the press state machine each frame and sends its results to the gesture components under
 * the pointer. Update reads the pointer, moves the state on, sends begin, end and pinch, then
 * works out the drag or flick movement, and handles the wheel last. From None a press goes to
 * Standby when it hits a gesture and otherwise to Block; Standby becomes Running after the hold
 * time, and lifting leads back to None.
 */
#include "services/touch/TouchManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "services/touch/TouchGestures.h"

namespace services {
namespace {

engine::Vector2 CameraPixelSize() {
  if (const engine::Camera* camera = engine::Camera::main()) return camera->pixelRect().size();
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

engine::Vector2 Normalised(engine::Vector2 screen) {
  return {screen.x / static_cast<float>(std::max(1, engine::Screen::width())),
          screen.y / static_cast<float>(std::max(1, engine::Screen::height()))};
}

engine::Vector2 Scale(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

void TouchManager::Start() {
  queueDeltaPosition.clear();
  m_flickVelocity = {};
}

std::vector<ITouchGesture*> TouchManager::getHitGestures(engine::Vector2 normalizedPos) const {
  std::vector<ITouchGesture*> out;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return out;
  const engine::Ray ray = camera->ScreenPointToRay(Scale(normalizedPos, camera->pixelRect().size()));
  // RaycastAll answers nearest first and keeps the cast's order for equal distances.
  for (const auto& hit : engine::Physics::RaycastAll(ray, 1e30f, 1u << TouchGestureLayerNo))
    if (auto* gesture = hit.collider->GetComponent<ITouchGesture>()) out.push_back(gesture);
  return out;
}

std::vector<ITouchGesture*> TouchManager::Current() const {
  std::vector<ITouchGesture*> out;
  for (const auto& h : m_currentGesture)
    if (auto* c = h.Get())
      if (auto* g = dynamic_cast<ITouchGesture*>(c)) out.push_back(g);
  return out;
}

bool TouchManager::IsPressOnInterface(int presses) const {
  auto& events = engine::EventSystem::Get();
  // Without touches the press came from the mouse, so its position is tested and no touch is asked
  // for.
  if (engine::Input::touchCount() == 0) return events.IsPointerOverGameObject(engine::Input::mousePosition());
  for (int i = 0; i < presses; ++i)
    if (events.IsPointerOverGameObject(engine::Input::GetTouch(i).position)) return true;
  return false;
}

void TouchManager::Update() {
  const double now = engine::Time::Get().time;
  const engine::Vector2 mouse = engine::Input::mousePosition();
  const engine::Vector2 P = Scale(Normalised(mouse), CameraPixelSize());
  const engine::Vector3 P3{P.x, P.y, 0};

  int n = engine::Input::touchCount();
  if (n == 0) n = engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0) ? 1 : 0;

  switch (m_touchStatus) {
    case TouchStatus::Block:
      // Block lasts until everything is lifted, so a press that began on the interface cannot
      // slide onto a gesture.
      if (n == 0) {
        SetTouchStatus(TouchStatus::None);
        isDrag = false;
      }
      break;
    case TouchStatus::Standby:
      if (n < 1) {
        SetTouchStatus(TouchStatus::None);
      } else if (n == prevTouchCount) {
        if (now >= touchDelay) {
          SetTouchStatus(TouchStatus::Running);
          // The drag is measured from here, so movement made while holding is not sent and the
          // first step is zero. A pinch distance of 0 means not yet measured.
          prevMousePosition = P;
          pinchDistance = 0;
          for (auto* g : Current()) g->OnTouchBegin(P3);
        }
      } else {
        // A finger added or lifted during the wait starts over: the next frame finds None and
        // makes a new hit test with a new hold time.
        SetTouchStatus(TouchStatus::None);
      }
      break;
    case TouchStatus::None:
      if (n > 0) {
        if (IsPressOnInterface(n)) {
          SetTouchStatus(TouchStatus::Block);
        } else if (auto hits = getHitGestures(Normalised(mouse)); !hits.empty()) {
          SetTouchStatus(TouchStatus::Standby);
          m_currentGesture.clear();
          // Kept as component handles, so a gesture destroyed during the press drops out in
          // Current instead of leaving a dangling pointer.
          for (auto* g : hits) m_currentGesture.emplace_back(dynamic_cast<engine::Component*>(g));
          touchDelay = now + touchThreshold;
        } else {
          SetTouchStatus(TouchStatus::Block);
        }
      }
      break;
    case TouchStatus::Running:
      break;
  }

  if (m_touchStatus == TouchStatus::Running) {
    // A change in the number of fingers ends the gesture just as lifting does; fingers still down
    // begin again from None in the next frame.
    if (n < 1 || (n != prevTouchCount && prevTouchCount > 0)) {
      SetTouchStatus(TouchStatus::None);
      isDrag = false;
      for (auto* g : Current())
        if (g->OnTouchEnd(P3)) break;
    } else {
      if (!isDrag) {
        isDrag = true;
        // A new drag stops a flick that is still running and drops steps left from before.
        m_flickVelocity = {};
        queueDeltaPosition.clear();
      }
      if (n == 2) {
        const float d = (engine::Input::GetTouch(0).position - engine::Input::GetTouch(1).position).magnitude();
        // Fingers on one spot give no ratio (0 / 0 at the first measure): that frame does not pinch.
        if (d > 0) {
          if (pinchDistance == 0) pinchDistance = d;
          // Fingers going from 100 to 110 pixels apart give 0.1, sent as -0.1. The distance is
          // then replaced, so each frame reports only its own change.
          const float r = d / pinchDistance - 1;
          pinchDistance = d;
          if (r != 0)
            for (auto* g : Current()) g->OnTouchPinch(-r);
        }
      }
    }
  }

  prevTouchCount = n;

  engine::Vector2 m;
  if (isDrag) {
    const engine::Vector2 step = P - prevMousePosition;
    prevMousePosition = P;
    queueDeltaPosition.push_back(step);
    while (static_cast<int>(queueDeltaPosition.size()) > std::max(1, flickQueueCount)) queueDeltaPosition.pop_front();
    m = step;
  } else if (!queueDeltaPosition.empty()) {
    engine::Vector2 sum;
    for (const auto& s : queueDeltaPosition) sum += s;
    // The first frame after a drag averages the queued steps: 4, 6 and 8 give a flick of 6.
    // Emptying the queue keeps this from happening again.
    m_flickVelocity = sum / static_cast<float>(queueDeltaPosition.size());
    queueDeltaPosition.clear();
  }
  if (m_flickVelocity != engine::Vector2{}) {
    m = m_flickVelocity;
    // With the default rate a flick of 6 is sent as 6 now and 5.7 in the next frame. Damping alone
    // would never quite reach zero, so the minimum ends it.
    m_flickVelocity = m_flickVelocity * flickDampingRate;
    if (m_flickVelocity.magnitude() < flickMinimumVelocity) m_flickVelocity = {};
  }
  // The gesture list outlives OnTouchEnd, so a flick keeps reaching the released gestures until a
  // later press that hits something replaces the list.
  if (m != engine::Vector2{})
    for (auto* g : Current()) g->OnTouchMove(m);
  PinchByWheel();
}

void TouchManager::PinchByWheel() {
  mouseWheel = engine::Input::mouseScrollDelta();
  if (mouseWheel.y == 0 || engine::Input::touchCount() > 0) return;
  const engine::Vector2 mouse = engine::Input::mousePosition();
  if (engine::EventSystem::Get().IsPointerOverGameObject(mouse)) return;
  // Away from the user (positive) brings the view closer, as fingers spreading do.
  const float deltaScale = -mouseWheel.y * wheelMagnification;
  for (auto* g : getHitGestures(Normalised(mouse))) g->OnTouchPinch(deltaScale);
}

}  // namespace services
