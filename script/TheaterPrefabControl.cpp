/*
 * Moves and turns a stage object by combining tweens with a facing that is applied gradually. The
 * script calls start a tween or store a facing, and LateUpdate then eases the node towards that
 * facing whenever no turn tween runs. The automatic direction decides whether LateUpdate may
 * replace the facing with the direction of motion.
 */
#include "script/TheaterPrefabControl.h"

#include "engine/Transform.h"

namespace script {

using engine::Quaternion;
using engine::Vector3;

void TheaterPrefabControl::Awake() { SetUpSpeech(false); }

// A jump made while inactive is not motion.
void TheaterPrefabControl::OnEnable() { m_lastPosition = transform()->localPosition(); }

void TheaterPrefabControl::LateUpdate() {
  const Vector3 p = transform()->localPosition();
  // A running turn tween owns the rotation, so the easing pauses meanwhile. Otherwise, with 100
  // degrees left, the frames leave 30, 9 and 2.7.
  if (!IsRotating()) {
    const Vector3 d = p - m_lastPosition;
    const Vector3 way{d.x, 0, d.z};
    if (m_autoDirection && !(way == Vector3::zero())) m_forwardRotation = Quaternion::LookRotation(way, Vector3::up());
    if (m_forwardRotation)
      transform()->SetLocalRotation(Quaternion::Slerp(transform()->localRotation(), *m_forwardRotation, k_turnShare));
  }
  // Also stored during a turn tween, so the way covered meanwhile does not count as one big step
  // afterwards.
  m_lastPosition = p;
}

Vector3 TheaterPrefabControl::GetPosition() { return transform()->localPosition(); }
void TheaterPrefabControl::SetPosition(Vector3 pos) { transform()->SetLocalPosition(pos); }

void TheaterPrefabControl::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_autoDirection = false;
  m_motion.Move(transform(), pos, duration, easing);
}

void TheaterPrefabControl::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  // Stays on after the path ends, until DOMove, SetRotation or DORotate clears it.
  m_autoDirection = true;
  m_motion.Path(transform(), std::move(waypoints), duration, easing);
}

Vector3 TheaterPrefabControl::GetRotation() {
  return m_forwardRotation ? m_forwardRotation->eulerAngles() : transform()->localEulerAngles();
}

void TheaterPrefabControl::SetRotation(Vector3 euler) {
  m_autoDirection = false;
  m_forwardRotation = Quaternion::Euler(euler);
}

void TheaterPrefabControl::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_autoDirection = false;
  // The facing takes the end value at once, so LateUpdate holds the tween's result instead of
  // turning back to an older facing.
  m_forwardRotation = Quaternion::Euler(euler);
  m_motion.Rotate(transform(), euler, duration, easing);
}

void TheaterPrefabControl::SetUpperObject(engine::GameObject* upper) {
  m_upperObject = upper;
  // Null only clears the reference; the former object's parent is not changed here.
  if (!upper) return;
  upper->transform()->SetParent(transform(), true);
  TakeAnimatorFrom(upper);
}

const foundation::ScriptBinding& TheaterPrefabControl::GetBinding() const {
  static const foundation::ScriptBinding binding = SpeakingBinding("TheaterPrefabControl");
  return binding;
}

}  // namespace script
