/*
 * Scripts act on a virtual node, and LateUpdate carries the outcome over to the isometric object
 * and the visible body. The node and the isometric object are obtained on first use, so the
 * methods here need no set order. m_autoDirection links the two halves: DOPath sets it, DOMove,
 * SetRotation and DORotate clear it, and LateUpdate passes it on when turning the body.
 */
#include "script/IsoPrefabControl.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/presentation/IsoElements.h"

namespace script {

using engine::Quaternion;
using engine::Vector3;

void IsoPrefabControl::Awake() { SetUpSpeech(true); }

// Called only for its side effect of creating the virtual node.
void IsoPrefabControl::OnEnable() { VirtualTransform(); }

foundation::IsoObject* IsoPrefabControl::IsoObject() {
  if (!m_isoObject) {
    m_isoObject = gameObject()->GetComponent<foundation::IsoObject>();
    if (!m_isoObject) m_isoObject = gameObject()->AddComponent<foundation::IsoObject>();
  }
  return m_isoObject.Get();
}

engine::Transform* IsoPrefabControl::VirtualTransform() {
  if (auto* v = m_virtualObject.Get()) return v->transform();
  engine::GameObject* isoPath = engine::Engine::Current().Find(IsoPathName);
  if (!isoPath) engine::Log::Warn("{}: no scene object {}; its virtual node stands at the root", name(), IsoPathName);
  auto* v = engine::GameObject::Create(gameObject()->name() + "V", isoPath ? isoPath->transform() : nullptr);
  // Starting at the object's present position makes the first LateUpdate see no movement;
  // otherwise it would pull the object to wherever a new node stands.
  v->transform()->SetLocalPosition(IsoObject()->position());
  v->transform()->SetLocalRotation(Quaternion::identity());
  m_virtualObject = v;
  return v->transform();
}

void IsoPrefabControl::LateUpdate() {
  engine::Transform* v = VirtualTransform();
  const Vector3 p = v->localPosition();
  auto* iso = IsoObject();
  if (!IsRotating()) {
    if (auto* rot = m_rotTransform.Get()) {
      // Must be taken before SetPosition below, or the difference would be zero every frame. The
      // field's y becomes the z of the direction and height is dropped: from (2, 3, 0) to (2, 4,
      // 1) gives (0, 0, 1).
      const Vector3 d = p - iso->position();
      TransformMotion::TurnFollowing(v, rot, {d.x, 0, d.y}, m_autoDirection, k_turnShare);
    }
  }
  iso->SetPosition(p);
}

void IsoPrefabControl::OnDestroy() {
  PrefabControl::OnDestroy();
  // The node does not hang under this object, so it has to be destroyed separately. The handle is
  // read directly because VirtualTransform() would create a new node if none were left.
  if (auto* v = m_virtualObject.Get()) engine::Destroy(v);
}

Vector3 IsoPrefabControl::GetPosition() { return VirtualTransform()->localPosition(); }
void IsoPrefabControl::SetPosition(Vector3 pos) { VirtualTransform()->SetLocalPosition(pos); }

void IsoPrefabControl::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_autoDirection = false;
  m_motion.Move(VirtualTransform(), pos, duration, easing);
}

void IsoPrefabControl::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  m_autoDirection = true;
  m_motion.Path(VirtualTransform(), std::move(waypoints), duration, easing);
}

Vector3 IsoPrefabControl::GetRotation() { return VirtualTransform()->rotation().eulerAngles(); }

void IsoPrefabControl::SetRotation(Vector3 euler) {
  m_autoDirection = false;
  VirtualTransform()->SetLocalEulerAngles(euler);
}

void IsoPrefabControl::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_autoDirection = false;
  m_motion.Rotate(VirtualTransform(), euler, duration, easing);
}

void IsoPrefabControl::SetUpperObject(engine::GameObject* upper) {
  m_upperObject = upper;
  if (!upper) return;
  m_rotTransform = upper->transform();
  engine::Transform* axis = m_axisTransform.Get() ? m_axisTransform.Get() : transform();
  upper->transform()->SetParent(axis, false);
  upper->transform()->SetLocalPosition({});
  upper->transform()->SetLocalRotation(Quaternion::identity());
  TakeAnimatorFrom(upper);
  // One isometric object places the composite: the control's, with the upper body's size.
  if (auto* own = upper->GetComponentInChildren<foundation::IsoObject>(true)) {
    // The size is read before the body's component is destroyed; its position is not taken over.
    IsoObject()->size = own->size;
    engine::Destroy(own);
  }
}

const foundation::ScriptBinding& IsoPrefabControl::GetBinding() const {
  static const foundation::ScriptBinding binding = SpeakingBinding("IsoPrefabControl");
  return binding;
}

}  // namespace script
