/*
 * Moves and zooms an orthographic camera over a field while keeping the view inside a border. A
 * loaded field supplies the border, zoom limits and start position through Reload; later jumps,
 * tweens and iso positions go through Place, which clamps them. Running moves are held in
 * m_motion, so a new jump or tween first stops the old one. CameraUI turns touch drags and pinches
 * into the same position and size calls, and both classes offer the same operations to scripts.
 */
#include "field/FieldCamera.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Screen.h"
#include "field/GrowManager.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/IsoElements.h"
#include "script/InterfaceBindings.h"
#include "script/ScriptEase.h"

namespace field {

using engine::Vector2;
using engine::Vector3;

// The child camera is looked up on first use and again whenever the handle is empty, so callers
// must still expect null.
engine::Camera* FieldCamera::Lens() {
  if (!m_virtualCamera) m_virtualCamera = gameObject()->GetComponentInChildren<engine::Camera>(true);
  return m_virtualCamera.Get();
}

// Used for the aspect ratio and screen conversion, while size and placement belong to Lens(). The
// two may be different cameras.
engine::Camera* FieldCamera::ViewCamera() { return m_camera ? m_camera.Get() : Lens(); }

// Falls back to this object's own transform, so positions still work without a lens.
engine::Transform* FieldCamera::Placement() {
  engine::Camera* lens = Lens();
  return lens ? lens->transform() : transform();
}

void FieldCamera::Start() { foundation::ScriptRegistry::Get().AddTarget(this, gameObject()->name()); }

void FieldCamera::OnEnable() {
  m_onLoaded = GrowManager::OnLoaed().Subscribe([this](const engine::Unit&) { ReloadFromField(); });
}

// The subscription captures `this`, so it must end here; a field loaded while this is disabled
// does not trigger a reload.
void FieldCamera::OnDisable() { m_onLoaded.Dispose(); }

// The tween callbacks also capture `this` and must not outlive it.
void FieldCamera::OnDestroy() { m_motion.StopMove(); }

void FieldCamera::ReloadFromField() {
  GrowManager* grow = GrowManager::Instance();
  const FieldSettings::FieldInfo* info = grow ? grow->FieldInfo() : nullptr;
  // Without a field description the previous border and limits stay in force.
  if (!info) return;
  // Unless set otherwise, iso positions are those of the loaded field's cells.
  if (engine::GameObject* loaded = grow->LoadedField(); loaded && !m_isoWorld) {
    m_isoWorld = loaded->transform();
    if (auto* cell = loaded->GetComponentInChildren<foundation::IsoObject>()) m_isoCellSize = cell->tileSize;
  }
  Reload(info->MoveBorder(), info->OrthographicRange(), info->OrthographicSize(), info->CameraPosition());
}

// Lens() may fill its cached handle, hence the const_cast in a const query.
bool FieldCamera::Enable() const {
  auto* self = const_cast<FieldCamera*>(this);
  const engine::Camera* lens = self->Lens();
  return lens && lens->enabled();
}

void FieldCamera::SetEnable(bool value) {
  if (engine::Camera* lens = Lens()) lens->SetEnabled(value);
}

float FieldCamera::GetSize() {
  const engine::Camera* lens = Lens();
  return lens ? lens->orthographicSize : 0.0f;
}

void FieldCamera::SetSize(float value) {
  engine::Camera* lens = Lens();
  if (!lens) return;
  // With limits 3 and 8, a request for 2 gives 3 and one for 10 gives 8.
  lens->orthographicSize = value < m_orthographicSizeMin ? m_orthographicSizeMin : std::min(value, m_orthographicSizeMax);
}

Vector3 FieldCamera::GetPosition() { return Placement()->position(); }

// The orthographic size s is half the view's height and w half its width. With a border from 0 to
// 20 in x, s = 5 and aspect 1.6, w is 8, so x stays within 8 to 12.
void FieldCamera::Place(Vector3 pos) {
  engine::Transform* placement = Placement();
  const float s = GetSize();
  const engine::Camera* view = ViewCamera();
  const float aspect = view && view->pixelHeight() > 0
                           ? static_cast<float>(view->pixelWidth()) / static_cast<float>(view->pixelHeight())
                           : 1.0f;
  const float w = s * aspect;
  const engine::Rect& b = m_moveBorder;
  float x = pos.x, y = pos.y;
  // A border narrower than the view: the left edge wins for x, the top edge for y.
  if (x < b.xMin() + w) x = b.xMin() + w;
  else if (x > b.xMax() - w) x = b.xMax() - w;
  if (y > b.yMax() - s) y = b.yMax() - s;
  else if (y < b.yMin() + s) y = b.yMin() + s;
  // Only x and y are taken from the request; the camera keeps its depth.
  placement->SetPosition({x, y, placement->position().z});
}

void FieldCamera::SetPosition(Vector3 pos) {
  // A tween left running would overwrite the new position at its next step.
  StopMove();
  Place(pos);
}

void FieldCamera::SetIsoPosition(Vector3 pos) {
  // Projects the iso cell position to the plane first, then from the field's local space to world
  // space if a field transform is set.
  Vector3 world = foundation::IsoObject::Project(pos, m_isoCellSize);
  if (engine::Transform* iso = m_isoWorld.Get()) world = iso->TransformPoint(world);
  Place(world);
}

void FieldCamera::DOMove(Vector3 pos, float duration, const std::string& easing) {
  StopMove();
  // The setter is Place and not SetPosition, which would stop the very tween that calls it. Each
  // step is clamped, so a target outside the border ends at its edge.
  m_motion.KeepMove(engine::tween::To<Vector3>([this] { return GetPosition(); }, [this](const Vector3& p) { Place(p); },
                                               pos, duration)
                        .SetEase(script::EaseFromScript(easing))
                        .SetLink(this));
}

void FieldCamera::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  StopMove();
  // Tested after StopMove, so an empty path still ends the current move, and before the division
  // by the number of points.
  if (waypoints.empty()) return;
  // Each leg takes the same time whatever its length: 6 seconds over 3 points give 2 seconds each.
  // The easing also applies per leg, not over the whole path.
  const float leg = duration / static_cast<float>(waypoints.size());
  const engine::Ease ease = script::EaseFromScript(easing);
  engine::Sequence path = engine::tween::NewSequence();
  for (const Vector3& point : waypoints)
    path.Append(engine::tween::To<Vector3>([this] { return GetPosition(); }, [this](const Vector3& p) { Place(p); },
                                           point, leg)
                    .SetEase(ease));
  path.SetLink(this);
  m_motion.KeepMove(path);
}

// The token ends the wait if this object is destroyed during the move.
engine::Task<void> FieldCamera::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }

// Completes at once, as nothing here rotates the camera.
engine::Task<void> FieldCamera::WaitForRotate() { co_return; }

void FieldCamera::Reload(engine::Rect moveBorder, Vector2 orthographicRange, float orthographicSize,
                         Vector2 cameraPosition) {
  m_moveBorder = moveBorder;
  engine::Transform* placement = Placement();
  placement->SetPosition({cameraPosition.x, cameraPosition.y, placement->position().z});
  // With a custom size the limits already set are kept and not fitted to the border.
  if (!m_useCustomSize) {
    m_orthographicSizeMin = orthographicRange.x;
    m_orthographicSizeMax = orthographicRange.y;
    // Must follow both assignments, since it lowers the limits just set.
    FitLimitsToBorder();
  }
  if (engine::Camera* lens = Lens()) lens->orthographicSize = orthographicSize;
}

void FieldCamera::FitLimitsToBorder() {
  const float screenW = static_cast<float>(std::max(1, engine::Screen::width()));
  const float screenH = static_cast<float>(engine::Screen::height());
  // The size at which the view is exactly as wide as the border: width 20 on a 1600 by 900 screen
  // gives 20 * 900 / 3200 = 5.625. Half the border's height caps it further, so a height of 10
  // leaves 5.
  const float fit = m_moveBorder.width * screenH / (2 * screenW);
  float max = std::min(fit, m_orthographicSizeMax);
  if (max > m_moveBorder.height / 2) max = m_moveBorder.height / 2;
  m_orthographicSizeMax = max;
  // Keeps the minimum from exceeding the lowered maximum.
  if (m_orthographicSizeMin > max) m_orthographicSizeMin = max;
}

Vector3 FieldCamera::ScreenToWorld(Vector2 screen) {
  engine::Camera* view = ViewCamera();
  if (!view) return {screen.x, screen.y, 0};
  // The camera's distance from the plane z = 0, where the field point is wanted.
  const float depth = std::fabs(Placement()->position().z);
  return view->ScreenToWorldPoint({screen.x, screen.y, depth});
}

namespace {
// The two operators answer the same operations under their own class names.
foundation::ScriptBinding CameraBinding(const char* className) {
  foundation::ScriptBinding b(className);
  script::AddCameraOperatorOperations(b);
  return b;
}
}  // namespace

const foundation::ScriptBinding& FieldCamera::GetBinding() const {
  // Built on the first call and shared by all instances.
  static const foundation::ScriptBinding binding = CameraBinding("FieldCamera");
  return binding;
}

const foundation::ScriptBinding& CameraUI::GetBinding() const {
  static const foundation::ScriptBinding binding = CameraBinding("CameraUI");
  return binding;
}

bool CameraUI::OnTouchMove(Vector2 screenVelocity) {
  if (!Enable()) return false;
  // Converting both the origin and the velocity and subtracting cancels the camera's own position,
  // leaving a pure world distance. It is subtracted from the position so that the field follows
  // the finger.
  const Vector3 from = ScreenToWorld({0, 0});
  const Vector3 to = ScreenToWorld(screenVelocity);
  const Vector3 p = GetPosition();
  SetPosition({p.x - (to.x - from.x), p.y - (to.y - from.y), p.z});
  return true;
}

bool CameraUI::OnTouchPinch(float deltaScale) {
  if (!Enable()) return false;
  // The change is relative: 0.1 at size 5 asks for 5.5, and 0 leaves the size as it is. SetSize
  // applies the limits.
  SetSize((deltaScale + 1) * GetSize());
  return true;
}

}  // namespace field
