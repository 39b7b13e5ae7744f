#include "script/StandInCamera.h"

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "script/ScriptEase.h"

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
  return cam ? cam->orthographicSize : 0.0f;
}

void StandInCamera::SetSize(float value) {
  if (auto* cam = Cam()) cam->orthographicSize = value;
}

Vector3 StandInCamera::GetPosition() { return transform()->localPosition(); }
void StandInCamera::SetPosition(Vector3 pos) { transform()->SetLocalPosition(pos); }

void StandInCamera::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_moveTween.Kill();
  m_moveTween = engine::tween::LocalMove(transform(), pos, duration).SetEase(EaseFromScript(easing));
}

void StandInCamera::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  m_moveTween.Kill();
  if (waypoints.empty()) return;
  m_moveTween = engine::tween::LocalPath(transform(), std::move(waypoints), duration).SetEase(EaseFromScript(easing));
}

engine::Task<void> StandInCamera::WaitForMove() {
  while (m_moveTween.IsActive()) co_await engine::NextFrame(GetCancellationTokenOnDestroy());
}

Vector3 StandInCamera::GetRotation() { return transform()->localEulerAngles(); }
void StandInCamera::SetRotation(Vector3 euler) { transform()->SetLocalEulerAngles(euler); }

void StandInCamera::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_rotTween.Kill();
  m_rotTween = engine::tween::LocalRotate(transform(), euler, duration).SetEase(EaseFromScript(easing));
}

engine::Task<void> StandInCamera::WaitForRotate() {
  while (m_rotTween.IsActive()) co_await engine::NextFrame(GetCancellationTokenOnDestroy());
}

void StandInCamera::OnDestroy() {
  m_moveTween.Kill();
  m_rotTween.Kill();
}

const foundation::ScriptBinding& StandInCamera::GetBinding() const {
  using C = StandInCamera;
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("StandInCamera")
          .Op("GetSize", &C::GetSize)
          .Op("SetSize", &C::SetSize, {"value"})
          .Op("SetIsoPosition", &C::SetIsoPosition, {"pos"})
          .Op("GetPosition", &C::GetPosition)
          .Op("SetPosition", &C::SetPosition, {"pos"})
          .Op("DOMove", &C::DOMove, {"pos", "duration", {"easing", ""}})
          .Op("DOPath", &C::DOPath, {"waypoints", "duration", {"easing", ""}})
          .Op("StopMove", &C::StopMove)
          .Op("WaitForMove", &C::WaitForMove)
          .Op("GetRotation", &C::GetRotation)
          .Op("SetRotation", &C::SetRotation, {"euler"})
          .Op("DORotate", &C::DORotate, {"euler", "duration", {"easing", ""}})
          .Op("StopRotate", &C::StopRotate)
          .Op("WaitForRotate", &C::WaitForRotate)
          .Property<C, bool>("Enable", [](C& c) { return c.Enable(); }, [](C& c, bool v) { c.SetEnable(v); });
  return binding;
}

}  // namespace script
