#pragma once
// Shows and hides a piece of user interface with a transition and its pair of sound cues: activates the
// object and plays an in-transition, or plays an out-transition and then deactivates (or destroys) it.
// A transition is an animator state (animation mode, when both state names are set) or a fade of a canvas
// group's opacity (fade mode); with neither an animator nor a group, only the activation and sounds happen.
// The mode is chosen on first use, so a template may set the fields right after adding the component.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

namespace ui {

class InOutHelper : public engine::Component {
 public:
  std::string m_inAnimation;
  std::string m_outAnimation;
  float m_duration = 0.1f;  // fade seconds
  int m_soundPair = -1;     // index into the sound settings' cue pairs; -1 for none

  // Active but invisible, held at the start of the in-transition; no sound.
  void onReady();
  // Starts the in-transition without waiting.
  void onIn();
  // The in-transition, completed when it has ended.
  engine::Task<void> onInTask();
  // Starts the out-transition; at its end deactivates (destroys with killFlag) unless an in-transition began
  // meanwhile, then calls closeCB.
  void onOut(bool killFlag, std::function<void()> closeCB = {});
  // The out-transition; at its end the object is inactive (destroyed with killFlag), whatever happened meanwhile.
  engine::Task<void> onOutTask(bool killFlag);

  bool Pending() const { return m_pending; }
  void SetPending(bool pending) { m_pending = pending; }
  bool isIn() const { return m_isIn; }
  bool IsFading() const { return fadeInTween.IsActive() || fadeOutTween.IsActive(); }
  bool IsAnimationMode() const;
  engine::CanvasGroup* canvasGroup() const;

 protected:
  void OnDestroy() override;

 private:
  void ChooseMode() const;
  void StopTweens();
  void PlayCue(bool in);
  engine::Task<void> WaitForOut(bool killFlag);
  static engine::Task<void> RunOut(engine::Handle<InOutHelper> self, bool killFlag, std::function<void()> closeCB);

  mutable bool m_modeChosen = false;
  mutable bool m_animationMode = false;
  mutable engine::Handle<engine::Animator> m_animator;
  mutable engine::Handle<engine::CanvasGroup> m_canvasGroup;
  engine::Tween fadeInTween;
  engine::Tween fadeOutTween;
  bool m_isIn = false;
  bool m_pending = false;
};

}  // namespace ui
