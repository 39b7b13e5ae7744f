#pragma once
// A character for the script bridge's own tests, which are built without the puppets: a placeholder
// figure that the scripts reach by its object name, move and turn, and that speaks through its text
// display control in the field (balloons over its head). It has no bodies and no animation; those calls
// answer at once.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ScriptBinding.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"

namespace script {

class TextDisplayControl;

class StandInPuppet : public engine::Component, public foundation::IScriptTarget, public IPuppet {
 public:
  // How far above its feet a balloon stands, in world units.
  engine::Vector3 m_balloonOffset{0, 1.3f, 0};

  // Makes a stand-in named `name` under `parent`, drawn as a placeholder picture, registered under its name.
  static StandInPuppet* Create(const std::string& name, engine::Transform* parent = nullptr);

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

  void SetBalloonType(int balloon) override;
  void SetBalloonPosition(engine::Vector2 pos) override;
  void SetBalloonOffset(engine::Vector2 offset) override;
  void SetBalloonColor(engine::Color text, engine::Color balloon) override;
  void SetBalloonDirection(int direction) override;
  void SetBalloonLabel(const std::string& label) override;
  engine::Task<void> Text(const std::string& msg, bool noWait) override;

  void PlayAnim(std::vector<std::string> plays) override { (void)plays; }
  engine::Task<void> WaitForAnimation(float normalizedTime) override;
  bool IsAnimPlaying() override { return false; }
  void SetActive(bool value) override;
  bool GetActive() override;
  engine::Task<void> ChangeBody(const std::string& bodyName, bool hold) override;
  engine::Task<void> WaitChangeBody() override;
  bool GetIsTweet() override { return IsTweet; }
  void SetIsTweet(bool value) override { IsTweet = value; }
  bool GetIsTheaterActive() override { return IsTheaterActive; }
  void SetIsTheaterActive(bool value) override { IsTheaterActive = value; }
  bool IsTweet = true;
  bool IsTheaterActive = false;

  TextDisplayControl* TextControl();
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<void> TextRoutine(std::string msg, bool noWait);
  engine::Handle<TextDisplayControl> m_textControl;
  TransformMotion m_motion;
};

}  // namespace script
