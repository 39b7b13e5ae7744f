/*
 * Moves, turns and zooms the camera object for the scripts. The plain setters write the local
 * transform at once, while the timed calls hand their tweens to m_motion, which also serves the
 * stops and the waits. Start makes the object known to the scripts, and OnDestroy kills the motion
 * so that no tween goes on driving the transform. With no Camera component, the enable and size
 * setters do nothing and the getters give false and 0.
 */
#include "field/TheaterCamera.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/tween/Tween.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "script/InterfaceBindings.h"
#include "script/ScriptEase.h"

namespace field {

using engine::Vector3;

engine::Camera* TheaterCamera::Cam() const {
  // Looked up again while the handle is empty, so the enable and size calls also work before Start
  // has run.
  if (!m_camera) m_camera = gameObject()->GetComponent<engine::Camera>();
  return m_camera.Get();
}

void TheaterCamera::Start() {
  m_camera = gameObject()->GetComponent<engine::Camera>();
  foundation::ScriptRegistry::Get().AddTarget(this, gameObject()->name());
}

void TheaterCamera::OnDestroy() { m_motion.Kill(); }

bool TheaterCamera::Enable() const {
  const engine::Camera* cam = Cam();
  return cam && cam->enabled();
}

void TheaterCamera::SetEnable(bool value) {
  if (engine::Camera* cam = Cam()) cam->SetEnabled(value);
}

void TheaterCamera::SetIsoPosition(Vector3) {
  throw foundation::InvalidOperationException("TheaterCamera.SetIsoPosition is not Implemented.");
}

float TheaterCamera::GetSize() {
  const engine::Camera* cam = Cam();
  return cam ? cam->orthographicSize : 0.0f;
}

void TheaterCamera::SetSize(float value) {
  if (engine::Camera* cam = Cam()) cam->orthographicSize = value;
}

Vector3 TheaterCamera::GetPosition() { return transform()->localPosition(); }
void TheaterCamera::SetPosition(Vector3 pos) { transform()->SetLocalPosition(pos); }

void TheaterCamera::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_motion.Move(transform(), pos, duration, easing);
}

void TheaterCamera::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  // LocalPath gets two or more points; shorter lists go to TransformMotion.
  if (waypoints.size() < 2) {
    m_motion.Path(transform(), std::move(waypoints), duration, easing);
    return;
  }
  // KeepMove hands the tween to m_motion as its move, so StopMove and WaitForMove treat it like
  // one begun by DOMove.
  m_motion.KeepMove(engine::tween::LocalPath(transform(), std::move(waypoints), duration, engine::PathType::Linear,
                                             script::TransformMotion::k_pathResolution)
                        .SetEase(script::EaseFromScript(easing)));
}

// Tied to the object's destroy token, so that the wait does not outlive the camera.
engine::Task<void> TheaterCamera::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }

Vector3 TheaterCamera::GetRotation() { return transform()->localEulerAngles(); }
void TheaterCamera::SetRotation(Vector3 euler) { transform()->SetLocalEulerAngles(euler); }

void TheaterCamera::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_motion.Rotate(transform(), euler, duration, easing);
}

engine::Task<void> TheaterCamera::WaitForRotate() { return m_motion.WaitForRotate(GetCancellationTokenOnDestroy()); }

const foundation::ScriptBinding& TheaterCamera::GetBinding() const {
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("TheaterCamera");
    return script::AddCameraOperatorOperations(b);
  }();
  return binding;
}

}  // namespace field
