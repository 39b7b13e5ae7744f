#pragma once
// The control of a script-created object in the isometric field: a prop, a vehicle, a creature that the
// scripts make appear, walk along paths, turn and speak. Its isometric object owns its placement; the
// control moves a proxy, the virtual node (named after the object with "V", under the scene's "IsoPath",
// so its local position is in isometric cells), and after every frame's updates copies that position to
// the isometric object and turns the visible body 70 % of the remaining way towards the virtual node's
// facing. Paths run through a Catmull-Rom curve, and the body then faces its way.
#include "engine/Handle.h"
#include "script/PrefabControl.h"

namespace foundation {
class IsoObject;
}

namespace script {

class IsoPrefabControl : public SpeakingPrefabControl {
 public:
  static constexpr const char* IsoPathName = "IsoPath";
  static constexpr float k_turnShare = 0.7f;  // of the remaining turn, per frame

  engine::Handle<engine::Transform> m_axisTransform;  // where an upper body is attached (own node if unset)
  engine::Handle<engine::Transform> m_rotTransform;   // the node turned towards the facing; none: never turns

  engine::Vector3 GetPosition() override;
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  // The virtual node's rotation in world space.
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void SetUpperObject(engine::GameObject* upper) override;

  engine::Transform* VirtualTransform();
  foundation::IsoObject* IsoObject();
  bool AutoDirection() const { return m_autoDirection; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Handle<foundation::IsoObject> m_isoObject;
  engine::Handle<engine::GameObject> m_virtualObject;
  bool m_autoDirection = false;
};

}  // namespace script
