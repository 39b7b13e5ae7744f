#pragma once
// Turns the frame's pointer events into events on scene objects: down, up, click, begin-drag, drag and
// end-drag. The object under a pointer is the topmost raycast target: canvases from the highest sorting
// order down, inside a canvas the graphic drawn last first, a CanvasGroup that does not block raycasts
// letting the pointer through, a RectMask hiding what it clips; below every canvas, the colliders seen by
// the cameras (highest depth first). Events go to the nearest component at or above the hit object that
// handles them. A pressed pointer that moves off the object it went down on tells its exit handler. A press that turns into a drag of another object (a scroll view under a button) is no
// longer a click.
#include <map>
#include <optional>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Camera;
class GameObject;

struct PointerEventData {
  int pointerId = -1;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  Camera* pressEventCamera = nullptr;  // null for screen-space canvases
  GameObject* pointerCurrentRaycast = nullptr;
  GameObject* pointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
  bool eligibleForClick = true;
  std::optional<Vector3> worldPosition;  // where a collider was hit
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// A pressed pointer left the object (it moved off it before the release); told once per press.
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual void OnEndDrag(PointerEventData&) {}
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Camera* camera = nullptr;            // set for collider hits
  std::optional<Vector3> worldPosition;
  int sortingOrder = 0;
};

class EventSystem {
 public:
  // The current engine's event system (a service); made on first use, it handles every later frame.
  static EventSystem& Get();
  ~EventSystem();

  bool enabled = true;
  float dragThreshold = 10;  // pixels a press moves before it becomes a drag

  // The topmost object under a screen point, or null.
  std::optional<RaycastResult> Raycast(Vector2 screen);
  // Every raycast target under a screen point, topmost first (UI, then colliders).
  std::vector<RaycastResult> RaycastAll(Vector2 screen);
  // Whether a pointer is over a UI graphic that takes rays.
  bool IsPointerOverGameObject(Vector2 screen);

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go) { selected_ = go; }

  // Handles this frame's pointer events (the frame hook calls it).
  void Process();

 private:
  struct Press {
    PointerEventData data;
    Handle<GameObject> press, click, drag, exit;
    bool exited = false;
  };
  Subscription hook_;
  std::map<int, Press> presses_;
  Handle<GameObject> selected_;
};

}  // namespace engine
