#pragma once
// The balloon of the start screen that the level's script shows when it receives "preStart". It plays its
// entry animation; the animation's end is the balloon's end (`OnDeactivateObservable`), after which the start
// screen closes. The script reaches it by its object name, "StartBalloon". `ShowAndHide` asks for the balloon
// to go after a given time: it then simply hides, while its end is still the end of its animation, so a
// level never waits on a balloon that is gone nor starts before the balloon's time.
#include "engine/Stream.h"
#include "engine/tween/Tween.h"
#include "puzzle/gimmicks/ControlableFromJavaScript.h"

namespace puzzle::flow {

class StartBalloon : public gimmicks::ControlableFromJavaScript {
 public:
  static constexpr const char* ObjectName = "StartBalloon";
  using ControlableFromJavaScript::Show;

  // The position arguments are not used; the balloon stays where the scene puts it (or a script moved it).
  void Show(float pos_x, float pos_y, float pos_z);
  void ShowAndHide(float pos_x, float pos_y, float pos_z, float duration);
  // Hides the balloon; its animation still ends at its own time.
  void Hide();
  // The end of the entry animation: reported once per showing.
  void OnExit();

  // "Show" (pos_x, pos_y, pos_z) and "ShowAndHide" (pos_x, pos_y, pos_z, duration), each defaulting to 0,
  // then the moves and turns of every script-driven object.
  const foundation::ScriptBinding& GetBinding() const override;

  engine::Observable<engine::Unit> OnDeactivateObservable() { return m_onDeactivate.AsObservable(); }
  bool IsShown = false;
  bool IsAnimating = false;
  float animationSeconds = 1.5f;  // the length of the entry animation "Target_in"

 protected:
  void Start() override { AddTargetToJSEngine(); }
  void OnDestroy() override;

 private:
  engine::Subject<engine::Unit> m_onDeactivate;
  engine::Tween m_animationEnd;
  engine::Tween m_hide;
};

}  // namespace puzzle::flow
