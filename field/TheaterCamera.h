#pragma once
// The camera of the theatre room, where story scenes are played with the puppets: no border and no size
// limits. The scripts and the talk place, turn and zoom it freely in its parent's coordinates; a move and
// a turn are tweens that run side by side, each replaced by the next of its kind. Registered as a script
// target under its object's name once the object starts.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "foundation/core/ScriptBinding.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"

namespace engine {
class Camera;
}

namespace field {

class TheaterCamera : public engine::Component, public foundation::IScriptTarget, public script::ICameraOperator {
 public:
  bool Enable() const override;
  void SetEnable(bool value) override;
  // The theatre has no isometric ground: always fails.
  void SetIsoPosition(engine::Vector3 pos) override;

  engine::Vector3 GetPosition() override;
  // Leaves a running move alone; its next step places the camera again.
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  // No points: stops; one: as DOMove; more: straight legs through them in 3D over the whole duration.
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  void StopMove() override { m_motion.StopMove(); }
  engine::Task<void> WaitForMove() override;
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void StopRotate() override { m_motion.StopRotate(); }
  engine::Task<void> WaitForRotate() override;

  // The camera's orthographic size, unbounded.
  float GetSize() override;
  void SetSize(float value) override;

  bool IsMoving() const { return m_motion.IsMoving(); }
  bool IsRotating() const { return m_motion.IsRotating(); }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Camera* Cam() const;

  mutable engine::Handle<engine::Camera> m_camera;
  script::TransformMotion m_motion;
};

}  // namespace field
