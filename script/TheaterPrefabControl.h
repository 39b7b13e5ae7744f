#pragma once
// The control of a script-created object on the theatre stage (the close-up set of story scenes). It moves
// its own node in its parent's space (x and z the ground, y up), turns 70 % of the remaining way towards
// its facing after every frame's updates, lets the facing follow its motion on paths, and speaks in the
// console window (or a balloon when told to).
#include <optional>

#include "script/PrefabControl.h"

namespace script {

class TheaterPrefabControl : public SpeakingPrefabControl {
 public:
  static constexpr float k_turnShare = 0.7f;

  engine::Vector3 GetPosition() override;
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  // The facing, which may differ from the node's rotation while it still turns.
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void SetUpperObject(engine::GameObject* upper) override;

  bool AutoDirection() const { return m_autoDirection; }
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::Vector3 m_lastPosition;
  std::optional<engine::Quaternion> m_forwardRotation;
  bool m_autoDirection = false;
};

}  // namespace script
