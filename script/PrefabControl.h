#pragma once
// What the controls of script-created objects share (the canvas, isometric and theatre controls): the
// running move and rotation tweens (a new one kills the old without completing it; each handle clears when
// its tween ends), the waits for them, the animation calls on the object's animator, showing and hiding
// together with the upper body, and the script binding of those operations. The controls differ in the
// space their positions live in. SpeakingPrefabControl adds the speech of the field and theatre objects,
// passed to their text display control.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ScriptBinding.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"

namespace engine {
class Animator;
}

namespace script {

class TextDisplayControl;

class PrefabControl : public engine::Component, public foundation::IScriptTarget, public IPrefabControl {
 public:
  engine::GameObject* UpperObject() const override { return m_upperObject.Get(); }
  // Takes the upper body of a composite object into the control's hierarchy.
  virtual void SetUpperObject(engine::GameObject* upper) = 0;

  // Switches the object and its upper body, only when the object is not already in that state.
  void SetActive(bool value) override;
  bool GetActive() override;
  void StopMove() override;
  engine::Task<void> WaitForMove() override;
  void StopRotate() override;
  engine::Task<void> WaitForRotate() override;
  bool IsMoving() const { return m_motion.IsMoving(); }
  bool IsRotating() const { return m_motion.IsRotating(); }

  // Nothing without an animator.
  void PlayAnim(const std::string& stateName, int layer, float normalizedTime) override;
  // Both fail without an animator.
  engine::Task<void> WaitForAnimation(int layer, float normalizedTime) override;
  bool IsAnimPlaying(int layer) override;

  // A binding holding the operations every control has, under `className`.
  static foundation::ScriptBinding SharedBinding(std::string className);

 protected:
  void OnDestroy() override;
  engine::Animator* Anim();
  // The first animator of the upper body's hierarchy becomes the control's.
  void TakeAnimatorFrom(engine::GameObject* upper);

  engine::Handle<engine::GameObject> m_upperObject;
  TransformMotion m_motion;

 private:
  engine::Handle<engine::Animator> m_anim;
  bool m_animTaken = false;
};

class SpeakingPrefabControl : public PrefabControl, public IPrintable {
 public:
  void SetBalloonType(int balloon) override;
  void SetBalloonPosition(engine::Vector2 pos) override;
  void SetBalloonOffset(engine::Vector2 offset) override;
  void SetBalloonColor(engine::Color text, engine::Color balloon) override;
  void SetBalloonDirection(int direction) override;
  void SetBalloonLabel(const std::string& label) override;
  // Shows the line with this object as the speaker.
  engine::Task<void> Text(const std::string& msg, bool noWait) override;

  // The text display control of the object (added on first use when the template has none).
  TextDisplayControl* TextControl();
  engine::Handle<TextDisplayControl> m_textControl;

  // SharedBinding plus the speech operations.
  static foundation::ScriptBinding SpeakingBinding(std::string className);

 protected:
  // Marks the text control as in the field or not, and not tweeting.
  void SetUpSpeech(bool isField);

 private:
  engine::Task<void> TextRoutine(std::string msg, bool noWait);
};

}  // namespace script
