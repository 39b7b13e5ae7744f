#pragma once
// The balloon of the start screen that the level's script shows when it receives "preStart". It plays its
// entry animation; the animation's end is the balloon's end (`OnDeactivateObservable`), after which the start
// screen closes. The script reaches it by its object name. `ShowAndHide` asks for the balloon to go after a
// given time: it then simply hides, while its end is still the end of its animation, so a level never
// waits on a balloon that is gone nor starts before the balloon's time.
#include <memory>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "engine/tween/Tween.h"
#include "foundation/appstate/Services.h"

namespace puzzle::flow {

class StartBalloon : public foundation::IScriptTarget {
 public:
  static constexpr const char* ObjectName = "StartBalloon";

  ~StartBalloon() override;
  // Makes this the balloon the script engine reaches under ObjectName (when its registry is there). The
  // registry keeps what it is given for good, so it is given a stand-in that lives with the engine and
  // forwards to the balloon of the scene; with no balloon alive, a call fails like an unknown operation.
  void Register();

  // The position arguments are not used; the balloon stays where the scene puts it.
  void Show(float pos_x, float pos_y, float pos_z);
  void ShowAndHide(float pos_x, float pos_y, float pos_z, float duration);
  // Hides the balloon; its animation still ends at its own time.
  void Hide();
  // The end of the entry animation: reported once per showing.
  void OnExit();

  // "Show" (pos_x, pos_y, pos_z) and "ShowAndHide" (pos_x, pos_y, pos_z, duration), each defaulting to 0.
  const foundation::ScriptBinding& GetBinding() const override { return Binding(); }
  static const foundation::ScriptBinding& Binding();

  engine::Observable<engine::Unit> OnDeactivateObservable() { return m_onDeactivate.AsObservable(); }
  bool IsShown = false;
  bool IsAnimating = false;
  float animationSeconds = 1.5f;  // the length of the entry animation "Target_in"

 private:
  engine::Subject<engine::Unit> m_onDeactivate;
  engine::Tween m_animationEnd;
  engine::Tween m_hide;
};

}  // namespace puzzle::flow
