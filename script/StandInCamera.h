#pragma once
// A camera operator for the script layer's own scenes, which cannot reach the field's cameras (the game
// and its demos use field::FieldCamera, CameraUI and TheaterCamera): the engine camera on the same object,
// its orthographic size, its position and angles, moved and turned by tweens.
#include "engine/Component.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ScriptBinding.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"

namespace engine {
class Camera;
}

namespace script {

class StandInCamera : public engine::Component, public foundation::IScriptTarget, public ICameraOperator {
 public:
  bool Enable() const override;
  void SetEnable(bool value) override;
  void SetIsoPosition(engine::Vector3 pos) override { SetPosition(pos); }
  float GetSize() override;
  void SetSize(float value) override;

  engine::Vector3 GetPosition() override;
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  void StopMove() override { m_motion.StopMove(); }
  engine::Task<void> WaitForMove() override;
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void StopRotate() override { m_motion.StopRotate(); }
  engine::Task<void> WaitForRotate() override;

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void OnDestroy() override;

 private:
  engine::Camera* Cam() const;
  TransformMotion m_motion;
};

}  // namespace script
