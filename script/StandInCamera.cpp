/*
 * Drives the engine camera that sits on the same object. Size and enabled state go to that camera,
 * while position and angles go to the transform in local space, either set at once or tweened by
 * m_motion. The camera is looked up anew at each call, and an object without one is tolerated:
 * reads give neutral values and writes do nothing.
 */
#include "script/StandInCamera.h"

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "script/InterfaceBindings.h"

namespace script {

using engine::Vector3;

engine::Camera* StandInCamera::Cam() const { return gameObject()->GetComponent<engine::Camera>(); }

bool StandInCamera::Enable() const {
  auto* cam = Cam();
  return cam && cam->enabled();
}

void StandInCamera::SetEnable(bool value) {
  if (auto* cam = Cam()) cam->SetEnabled(value);
}

float StandInCamera::GetSize() {
  auto* cam = Cam();
  // Without a camera the size reads as 0, which a caller cannot tell from a camera whose size is
  // 0.
  return cam ? cam->orthographicSize : 0.0f;
}

void StandInCamera::SetSize(float value) {
  if (auto* cam = Cam()) cam->orthographicSize = value;
}

Vector3 StandInCamera::GetPosition() { return transform()->localPosition(); }
void StandInCamera::SetPosition(Vector3 pos) { transform()->SetLocalPosition(pos); }

void StandInCamera::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_motion.Move(transform(), pos, duration, easing);
}

void StandInCamera::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  m_motion.Path(transform(), std::move(waypoints), duration, easing);
}

// The wait is given the component's destroy token, so it does not depend on the tween alone to
// end.
engine::Task<void> StandInCamera::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }

Vector3 StandInCamera::GetRotation() { return transform()->localEulerAngles(); }
void StandInCamera::SetRotation(Vector3 euler) { transform()->SetLocalEulerAngles(euler); }

void StandInCamera::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_motion.Rotate(transform(), euler, duration, easing);
}

engine::Task<void> StandInCamera::WaitForRotate() { return m_motion.WaitForRotate(GetCancellationTokenOnDestroy()); }

// The tweens were started on this object's transform, so they must not outlive it.
void StandInCamera::OnDestroy() { m_motion.Kill(); }

const foundation::ScriptBinding& StandInCamera::GetBinding() const {
  using C = StandInCamera;
  // Built on the first call and shared by all instances; that works because the operations are
  // member pointers and the property functions take the camera as an argument, so none is tied to
  // one object.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("StandInCamera");
    b.Op("GetSize", &C::GetSize)
        .Op("SetSize", &C::SetSize, {"value"})
        .Op("SetIsoPosition", &C::SetIsoPosition, {"pos"})
        .Property<C, bool>("Enable", [](C& c) { return c.Enable(); }, [](C& c, bool v) { c.SetEnable(v); });
    return AddMovableOperations(b);
  }();
  return binding;
}

}  // namespace script
