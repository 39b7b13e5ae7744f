/*
 * Runs a per-frame loop that carries a target's position from its camera to the follower's and
 * passes it to a setter. Init comes first, then SetOffset starts the loop, either directly or once
 * a search by name has found the target. The loop lives as long as the target handle does, so
 * clearing that handle is how following is stopped. The offsets are read afresh each frame, so
 * changing them takes effect while following.
 */
#include "foundation/presentation/OffsetPositionResolver.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/appstate/Services.h"
#include "foundation/presentation/CameraHelpers.h"

namespace foundation {

void OffsetPositionResolver::Init(std::function<void(engine::Vector3)> setter, engine::RectTransform* parentRect) {
  m_setter = std::move(setter);
  m_parentRect = parentRect;
  // SetOffset reads this camera's size and Resolve gives up without the camera, so Init has to run
  // before either.
  m_myCamera = CameraExtensions::GetCameraFromLayer(gameObject()->layer());
}

void OffsetPositionResolver::SetOffset(engine::Transform* targetObj, engine::Vector3 screenOffset,
                                       engine::Vector3 worldOffset) {
  m_targetObject = targetObj;
  // Passing null ends the current following, since the handle is already cleared, and leaves the
  // offsets as they were.
  if (!targetObj) return;
  m_screenOffset = screenOffset;
  m_worldOffset = worldOffset;
  m_targetCamera = CameraExtensions::GetCameraFromLayer(targetObj->gameObject()->layer());
  // Both sizes are taken once here and stay fixed for the loop started below; the ones only stand
  // in when a camera is missing, and Resolve then returns false anyway.
  engine::Vector3 inverseTargetSize{1, 1, 1}, ownSize{1, 1, 1};
  if (auto* cam = m_targetCamera.Get())
    inverseTargetSize = {1.0f / static_cast<float>(cam->pixelWidth()), 1.0f / static_cast<float>(cam->pixelHeight()), 1};
  if (auto* cam = m_myCamera.Get())
    ownSize = {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()), 1};
  Follow(inverseTargetSize, ownSize, GetCancellationTokenOnDestroy()).Forget();
}

bool OffsetPositionResolver::Resolve(engine::Vector3 inverseTargetSize, engine::Vector3 ownSize,
                                     engine::Vector3& out) const {
  engine::Transform* target = m_targetObject.Get();
  engine::Camera* targetCamera = m_targetCamera.Get();
  engine::Camera* myCamera = m_myCamera.Get();
  if (!target || !targetCamera || !myCamera) return false;
  // The world offset goes in before projection, so its size on screen varies with a perspective
  // camera's distance; the screen offset is added at the end, in the setter's units.
  const engine::Vector3 p = target->position() + m_worldOffset;
  engine::Vector3 s = targetCamera->WorldToScreenPoint(p);
  // Rescales between the two cameras: the point (960, 540) on a 1920 x 1080 target camera becomes
  // (480, 270) on a 960 x 540 own camera. The depth z is kept.
  s = {s.x * inverseTargetSize.x * ownSize.x, s.y * inverseTargetSize.y * ownSize.y, s.z};
  if (auto* rect = m_parentRect.Get()) {
    engine::Canvas* canvas = engine::Canvas::Of(rect);
    engine::Vector2 local;
    if (canvas && canvas->rootCanvas()->renderMode() == engine::RenderMode::WorldSpace) {
      // The rectangle lies in the world: the screen point at the rectangle's depth, in its own space.
      const float depth = myCamera->WorldToScreenPoint(rect->position()).z;
      const engine::Vector3 world = myCamera->ScreenToWorldPoint({s.x, s.y, depth});
      const engine::Vector3 l = rect->InverseTransformPoint(world);
      local = {l.x, l.y};
    } else {
      // Under a screen-space canvas world coordinates are screen pixels.
      local = rect->WorldToLocalPoint({s.x, s.y});
    }
    out = engine::Vector3{local.x, local.y, 0} + m_screenOffset;
  } else {
    // Without a rectangle, the target's depth in its own camera serves as the distance from this
    // one.
    out = myCamera->ScreenToWorldPoint(s) + m_screenOffset;
  }
  return true;
}

engine::Task<void> OffsetPositionResolver::Follow(engine::Vector3 inverseTargetSize, engine::Vector3 ownSize,
                                                  engine::CancellationToken token) {
  while (m_targetObject.Get()) {
    engine::Vector3 position;
    // A frame that cannot be resolved skips the setter but keeps the loop going, so the follower
    // stays where it was.
    if (Resolve(inverseTargetSize, ownSize, position) && m_setter) m_setter(position);
    co_await engine::NextFrame(token);
  }
}

engine::Transform* OffsetPositionResolver::Find(const std::string& targetName) const {
  // With no finder service the name counts as not found, and the search goes on trying until its
  // time is up.
  auto* finder = FindService<ITransformFinder>();
  if (!finder) return nullptr;
  try {
    return finder->FindTransform(targetName);
  } catch (...) {
    return nullptr;  // none or several: not found
  }
}

void OffsetPositionResolver::SetOffsetByName(const std::string& targetName, engine::Vector3 screenOffset,
                                             engine::Vector3 worldOffset) {
  if (targetName.empty()) return;
  if (engine::Transform* found = Find(targetName)) {
    SetOffset(found, screenOffset, worldOffset);
    return;
  }
  engine::Log::Warn("{}.SetOffsetByName({}): reserved.", gameObject()->name(), targetName);
  Search(targetName, screenOffset, worldOffset, GetCancellationTokenOnDestroy()).Forget();
}

// The name is taken by value because the coroutine outlives the caller's string.
engine::Task<void> OffsetPositionResolver::Search(std::string targetName, engine::Vector3 screenOffset,
                                                  engine::Vector3 worldOffset, engine::CancellationToken token) {
  // Real seconds: the frame clock caps long frames, and a paused game still gives up in time.
  const double limit = engine::Time::Get().realtimeSinceStartup + k_searchSeconds;
  while (engine::Time::Get().realtimeSinceStartup < limit) {
    // The caller has just looked in this frame, so the wait comes before the next try.
    co_await engine::NextFrame(token);
    if (engine::Transform* found = Find(targetName)) {
      SetOffset(found, screenOffset, worldOffset);
      co_return;
    }
  }
  engine::Log::Warn("{}.SetOffsetByName({}): timeout.", gameObject()->name(), targetName);
}

void OffsetPositionResolver::OnDisable() {
  // Clearing the target makes Follow leave its loop at its next check; enabling the component
  // again does not resume it, a new SetOffset does.
  if (!AlwaysFollow) m_targetObject.Reset();
}

}  // namespace foundation
