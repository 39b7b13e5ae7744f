#pragma once
// One story character of a field scene, made of two puppet cores: the field core walking in the isometric
// world and the theatre core of close-up scenes. Scripts address the master by the character's name; it
// passes each request to the core on stage (the theatre core while it is shown, else the field core),
// chosen anew at every call. The tweet flag always belongs to the field core, the theatre switch to the
// theatre core.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "script/FieldLink.h"
#include "script/ScriptInterfaces.h"

namespace engine {
class Transform;
}

namespace puppet {

class PuppetCore;

class PuppetMaster : public engine::Component,
                     public foundation::IScriptTarget,
                     public script::IPuppet,
                     public script::IPuppetBody {
 public:
  // A new scene object named `puppetName` holding the master of the two cores (either may be none).
  static PuppetMaster* Create(const std::string& puppetName, PuppetCore* theaterPuppet, PuppetCore* fieldPuppet);

  PuppetCore* FieldPuppet() const { return m_fieldPuppet.Get(); }
  PuppetCore* TheaterPuppet() const { return m_theaterPuppet.Get(); }
  // The theatre core while it is shown, else the field core (or whichever is present).
  PuppetCore* Current();
  // The scene node of the current core.
  engine::Transform* GetTransform();
  // Registered with the scripts (the start task ended).
  bool IsStarted() const { return m_started; }

  bool GetIsTweet() override;
  void SetIsTweet(bool value) override;
  bool GetIsTheaterActive() override;
  void SetIsTheaterActive(bool value) override;

  void SetActive(bool value) override;
  bool GetActive() override;
  void SetBalloonType(int balloon) override;
  void SetBalloonOffset(engine::Vector2 offset) override;
  void SetBalloonPosition(engine::Vector2 pos) override;
  void SetBalloonColor(engine::Color text, engine::Color balloon) override;
  void SetBalloonDirection(int direction) override;
  void SetBalloonLabel(const std::string& label) override;
  engine::Task<void> Text(const std::string& msg, bool noWait) override;

  engine::Vector3 GetPosition() override;
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  void StopMove() override;
  engine::Task<void> WaitForMove() override;
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void StopRotate() override;
  engine::Task<void> WaitForRotate() override;

  void PlayAnim(std::vector<std::string> plays) override;
  engine::Task<void> WaitForAnimation(float normalizedTime) override;
  bool IsAnimPlaying() override;
  // Both cores change body at once; ends when both have.
  engine::Task<void> ChangeBody(const std::string& bodyName, bool hold) override;
  engine::Task<void> WaitChangeBody() override;
  engine::Task<void> WaitChangeBodyTask();

  engine::Vector3 CurrentBodyPosition() override;

  // Deactivates the character, destroys and releases its cores (field first) and destroys its object.
  void Kill();

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  engine::Task<void> StartTask();
  engine::Task<void> TextRoutine(std::string msg, bool noWait);
  engine::Task<void> ChangeBodyRoutine(std::string bodyName, bool hold);
  std::vector<PuppetCore*> Cores() const;

  engine::Handle<PuppetCore> m_fieldPuppet;
  engine::Handle<PuppetCore> m_theaterPuppet;
  bool m_started = false;
};

// Deactivates a core's object, destroys the core and releases its instance to the catalogue.
void KillCore(PuppetCore* core);

}  // namespace puppet
