#pragma once
// One story character in one habitat (the isometric field or the theatre): loads the costume model by
// name, keeps a movement target ("<name>V" under "IsoPath" in the field, "TheaterRoom" in the theatre)
// that scripts and tweens move and the body follows every frame (turning 70 % of the remaining angle a
// frame), plays animation requests in pairs through the body's addressable animator, moves the face's
// mouth while it speaks, and sends "talk" with its character's name to the scripts when tapped.
//
// The loader sets PuppetKind, Habitat and PuppetBody before the core starts; the core then waits for the
// start-up, registers under its scene object's name and loads its body.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/ScriptBinding.h"
#include "puppet/PuppetKind.h"
#include "script/FieldLink.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"
#include "services/touch/TouchGestures.h"

namespace foundation {
class IsoObject;
}

namespace script {
class TextDisplayControl;
}

namespace puppet {

class AddressableAnimator;
class PuppetFace;
struct PuppetInfo;

// One animation request entry; only `file` drives playback, the flags are carried.
struct AnimParam {
  std::string file;
  bool mouth = false;
  bool interpolation = false;
  bool shadow = false;
  bool common = false;
  // Members named by the keys of a script object; anything else gives every default.
  static AnimParam Parse(const foundation::JsonNode& data);
  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("file", &AnimParam::file), Field("mouth", &AnimParam::mouth),
                           Field("interpolation", &AnimParam::interpolation), Field("shadow", &AnimParam::shadow),
                           Field("common", &AnimParam::common));
  }
};

class AnimQueue {
 public:
  // Clears the queue and adds every element of the list in order (a value that is no list adds nothing).
  void Parse(const foundation::JsonNode& sequence);
  void Add(const foundation::JsonNode& data);
  void Push(AnimParam param) { m_queue.push_back(std::move(param)); }
  std::optional<AnimParam> Dequeue();
  int Count() const { return static_cast<int>(m_queue.size()); }

 private:
  std::deque<AnimParam> m_queue;
};

class PuppetCore : public engine::Component,
                   public foundation::IScriptTarget,
                   public script::IPuppet,
                   public script::IPuppetBody,
                   public services::ITouchGesture {
 public:
  static constexpr float TalkTimeOut = 4.0f;
  static constexpr float TurnShare = 0.7f;  // of the remaining turn, per frame
  static constexpr const char* FieldRoomName = "IsoPath";
  static constexpr const char* TheaterRoomName = "TheaterRoom";
  static constexpr const char* DefaultBody = "Normal";

  // Set in the template: the node body models are placed under (the core's own node when unset).
  engine::Handle<engine::Transform> m_axis;

  // Set by the loader before the core starts.
  Kind PuppetKind() const { return m_puppetKind; }
  void SetPuppetKind(Kind kind) { m_puppetKind = kind; }
  HabitatType Habitat() const { return m_habitat; }
  void SetHabitat(HabitatType habitat) { m_habitat = habitat; }
  const std::string& PuppetBody() const { return m_puppetBody; }
  void SetPuppetBody(std::string body) { m_puppetBody = std::move(body); }
  bool IsField() const { return m_habitat == HabitatType::Field; }

  // True when the current body is loaded and bound.
  bool IsInitialized() const { return m_isInitialized; }
  // Registered and started (the start task ended without failure).
  bool IsStarted() const { return m_started; }
  // The movement target, made on first use under the habitat's room.
  engine::Transform* TargetTransform();
  engine::GameObject* Model() const { return m_model.Get(); }
  AddressableAnimator* Animator() const { return m_animator.Get(); }
  PuppetFace* Face() const { return m_faceAnim.Get(); }
  script::TextDisplayControl* TextControl();
  // The label of the first entry of the request last taken; none while a newer request waits.
  const std::optional<std::string>& FirstAnimName() const { return m_firstAnimName; }
  const AnimQueue& Queue() const { return m_animQueue; }
  // What start-up failed with, when it failed.
  const std::string& StartFailure() const { return m_startFailure; }

  // Script-facing operations.
  bool GetIsTweet() override;
  void SetIsTweet(bool value) override;
  bool GetIsTheaterActive() override;
  void SetIsTheaterActive(bool value) override;
  int GetBalloon();
  void SetBalloon(int balloon);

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

  // Each entry the JSON text of a script value ({"file": label, ...}); a text that is no JSON is a label.
  void PlayAnim(std::vector<std::string> plays) override;
  engine::Task<void> WaitForAnimation(float normalizedTime) override;
  bool IsAnimPlaying() override;
  engine::Task<void> ChangeBody(const std::string& bodyName, bool hold) override;
  engine::Task<void> WaitChangeBody() override;
  // Releases the body, kills the tweens without completing them, destroys the movement target.
  void Destroy();

  engine::Vector3 CurrentBodyPosition() override;

  bool OnTouchBegin(engine::Vector3 mousePosition) override;
  bool OnTouchEnd(engine::Vector3 mousePosition) override;
  bool OnTouchMove(engine::Vector2) override { return false; }
  bool OnTouchPinch(float) override { return false; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Task<void> StartTask();
  engine::Task<void> LoadAndPlayAnim();
  void TakeRequest();
  void LoadBody(const std::string& bodyName);
  void BindBody(engine::GameObject* model);
  void ReleaseBody();
  engine::Task<void> ChangeBodyRoutine(std::string bodyName, bool hold);
  engine::Task<void> TextRoutine(std::string msg, bool noWait);
  engine::Task<void> WaitForAnimationRoutine(float normalizedTime);
  engine::Transform* Room() const;

  engine::Handle<PuppetFace> m_faceAnim;
  AnimQueue m_animQueue;
  engine::Handle<AddressableAnimator> m_animator;
  std::optional<std::string> m_firstAnimName;
  HabitatType m_habitat{};
  Kind m_puppetKind = Kind::Nuvo;
  const PuppetInfo* m_puppetInfo = nullptr;
  std::string m_puppetBody;
  engine::Handle<engine::GameObject> m_model;
  engine::Handle<script::TextDisplayControl> m_textControl;
  engine::Handle<foundation::IsoObject> m_isoObject;
  engine::Handle<engine::GameObject> m_targetObject;
  bool m_autoDirection = false;
  script::TransformMotion m_motion;
  bool m_isInitialized = false;
  bool m_started = false;
  std::string m_startFailure;
  services::TapGestureUtil m_tapUtil;
  // The body load in flight; a newer request supersedes it.
  engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> m_bodyLoad;
  unsigned m_bodyRequest = 0;
};

}  // namespace puppet
