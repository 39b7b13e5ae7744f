/*
 * An early hook in each frame runs Process over the input's pointer events, and Process keeps one
 * Press per pointer id from Down until Up. Down casts a ray, resolves the objects that will
 * receive the press, click, drag and exit, and stores them. Move and Up work from that record and
 * cast again only to see what lies under the pointer now. The record holds objects, not handlers:
 * the component is looked up at each delivery, so one disabled in between is passed over.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem& EventSystem::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetService<EventSystem>()) return *s;
  Input::touchCount();  // input's frame hook first, so events are fresh when we run
  auto* s = e.SetService(std::make_shared<EventSystem>());
  s->hook_ = e.AddFrameHook(FramePhase::EarlyUpdate, [s] {
    if (s->enabled) s->Process();
  });
  return *s;
}

EventSystem::~EventSystem() = default;

namespace {
// Climbs from go to the root and returns the first active, enabled component that implements T.
// owner is written only on success, so the caller must initialise it.
template <typename T>
T* FindHandler(GameObject* go, GameObject** owner = nullptr) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      auto* h = dynamic_cast<T*>(c.get());
      if (h && c->isActiveAndEnabled()) {
        if (owner) *owner = t->gameObject();
        return h;
      }
    }
  }
  return nullptr;
}
// The same climb, but it yields the object, which Process can keep in a Handle across frames.
GameObject* HandlerObject(GameObject* go, bool (*has)(Component*)) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && has(c.get())) return t->gameObject();
  return nullptr;
}
bool HasDown(Component* c) { return dynamic_cast<IPointerDownHandler*>(c) != nullptr; }
bool HasClick(Component* c) { return dynamic_cast<IPointerClickHandler*>(c) != nullptr; }
bool HasDrag(Component* c) { return dynamic_cast<IDragHandler*>(c) != nullptr; }
bool HasExit(Component* c) { return dynamic_cast<IPointerExitHandler*>(c) != nullptr; }
// An object counts as within itself, and a null go is within nothing.
bool IsWithin(GameObject* go, GameObject* ancestor) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<RaycastResult> out;
  static thread_local std::vector<UiGraphicEntry> entries;
  auto canvases = Canvas::RootCanvasesInOrder();
  // Later canvases and later graphics draw over earlier ones, so both lists are walked backwards
  // to get the topmost first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    canvas->UpdateLayout();
    entries.clear();
    CollectCanvasGraphics(canvas, entries);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (!e->blocksRaycasts || !e->graphic->raycastTarget()) continue;
      if (e->clip && !e->clip->Contains(screen)) continue;
      if (!e->graphic->IsRaycastHit(screen)) continue;
      // The null camera marks a UI hit; IsPointerOverGameObject relies on it.
      out.push_back({e->graphic->gameObject(), nullptr, std::nullopt, canvas->sortingOrder()});
    }
  }
  auto cams = Camera::allCameras();
  for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
    Camera* cam = *it;
    if (!cam->pixelRect().Contains(screen)) continue;
    Ray ray = cam->ScreenPointToRay(screen);
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, cam->farClipPlane, cam->cullingMask);
    if (auto h2 = Physics2D::GetRayIntersection(ray, cam->farClipPlane, cam->cullingMask)) hits.push_back(*h2);
    // Sorting is per camera: a near collider seen by a camera later in this walk still ranks below
    // a far one from an earlier camera. At equal distance the 3D hits stay ahead of the 2D one.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    for (auto& h : hits) out.push_back({h.collider->gameObject(), cam, h.point, 0});
  }
  return out;
}

std::optional<RaycastResult> EventSystem::Raycast(Vector2 screen) {
  auto all = RaycastAll(screen);
  if (all.empty()) return std::nullopt;
  return all.front();
}

bool EventSystem::IsPointerOverGameObject(Vector2 screen) {
  auto r = Raycast(screen);
  return r && !r->camera;
}

void EventSystem::Process() {
  // Copied: handlers may inject or change the scene.
  const std::vector<PointerEvent> events = Input::pointerEvents();
  for (const PointerEvent& ev : events) {
    if (ev.kind == PointerEvent::Kind::Down) {
      Press p;
      p.data.pointerId = ev.pointerId;
      p.data.position = p.data.pressPosition = ev.position;
      auto hit = Raycast(ev.position);
      GameObject* target = hit ? hit->gameObject : nullptr;
      if (hit) p.data.pressEventCamera = hit->camera, p.data.worldPosition = hit->worldPosition;
      p.data.pointerCurrentRaycast = target;
      GameObject* pressObj = HandlerObject(target, HasDown);
      GameObject* clickObj = HandlerObject(target, HasClick);
      GameObject* dragObj = HandlerObject(target, HasDrag);
      // An object that only handles clicks still counts as the pressed one, so a drag of another
      // object can cancel it.
      p.press = pressObj ? pressObj : clickObj;
      p.click = clickObj;
      p.drag = dragObj;
      p.exit = HandlerObject(target, HasExit);
      p.data.pointerPress = p.press.Get();
      p.data.pointerDrag = dragObj;
      // Pressing selects the nearest selectable (input fields take focus from it); empty space clears it.
      GameObject* sel = nullptr;
      FindHandler<Selectable>(target, &sel);
      selected_ = sel;
      // A second Down with the same id replaces the old press. p is moved from here, so stored is
      // used afterwards.
      auto& stored = presses_[ev.pointerId] = std::move(p);
      if (auto* h = FindHandler<IPointerDownHandler>(stored.press.Get())) h->OnPointerDown(stored.data);
      continue;
    }
    auto it = presses_.find(ev.pointerId);
    // Moves without a press, such as a hovering mouse, produce nothing.
    if (it == presses_.end()) continue;
    Press& p = it->second;
    // delta must be taken before position is overwritten.
    p.data.delta = ev.position - p.data.position;
    p.data.position = ev.position;
    if (ev.kind == PointerEvent::Kind::Move) {
      // The ray is cast only while an exit can still be reported.
      if (!p.exited && p.exit) {
        auto hit = Raycast(ev.position);
        if (!IsWithin(hit ? hit->gameObject : nullptr, p.exit.Get())) {
          p.exited = true;
          if (auto* h = FindHandler<IPointerExitHandler>(p.exit.Get())) h->OnPointerExit(p.data);
        }
      }
      // Distance is measured straight from the press point, not along the path: with the threshold
      // at 10, a pointer now 6 right and 8 up has moved exactly 10 and starts the drag.
      if (!p.data.dragging && p.drag && (ev.position - p.data.pressPosition).magnitude() >= dragThreshold) {
        p.data.dragging = true;
        if (auto* h = FindHandler<IDragHandler>(p.drag.Get())) h->OnBeginDrag(p.data);
        if (p.press.Get() != p.drag.Get()) {
          // The press became a drag of something else: release it without a click.
          if (auto* h = FindHandler<IPointerUpHandler>(p.press.Get())) h->OnPointerUp(p.data);
          p.data.eligibleForClick = false;
          p.press = nullptr;
        }
      }
      // The move that starts a drag delivers OnBeginDrag and then OnDrag as well.
      if (p.data.dragging)
        if (auto* h = FindHandler<IDragHandler>(p.drag.Get())) h->OnDrag(p.data);
      continue;
    }
    // Up.
    if (auto* h = FindHandler<IPointerUpHandler>(p.press.Get())) h->OnPointerUp(p.data);
    // A click needs the release to resolve to the same click object as the press. Releasing over a
    // child that has no click handler of its own still counts, as the climb ends at the same
    // object.
    if (p.data.eligibleForClick && p.click) {
      auto hit = Raycast(ev.position);
      GameObject* clickUp = HandlerObject(hit ? hit->gameObject : nullptr, HasClick);
      if (clickUp && clickUp == p.click.Get())
        if (auto* h = FindHandler<IPointerClickHandler>(clickUp)) h->OnPointerClick(p.data);
    }
    if (p.data.dragging)
      if (auto* h = FindHandler<IDragHandler>(p.drag.Get())) h->OnEndDrag(p.data);
    presses_.erase(ev.pointerId);
  }
}

}  // namespace engine
