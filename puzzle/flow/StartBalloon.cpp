/*
 * Drives the start balloon with two delayed calls, one ending the animation and one hiding it.
 * Show cancels both before starting anew, and OnExit signals the end at most once for each Show.
 */
#include "puzzle/flow/StartBalloon.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

void StartBalloon::OnDestroy() {
  m_animationEnd.Kill(false);
  m_hide.Kill(false);
  ControlableFromJavaScript::OnDestroy();
}

// The position arguments are ignored.
void StartBalloon::Show(float, float, float) {
  m_animationEnd.Kill(false);
  m_hide.Kill(false);
  gameObject()->SetActive(true);
  IsShown = true;
  IsAnimating = true;
  FlowContext::PlaySe(SoundName::MainTargetsTelopPopOnPuzzleStart);
  m_animationEnd = engine::tween::DelayedCall(animationSeconds, [this] { OnExit(); });
}

void StartBalloon::ShowAndHide(float pos_x, float pos_y, float pos_z, float duration) {
  // Must come before the hide call is stored, because Show kills m_hide.
  Show(pos_x, pos_y, pos_z);
  m_hide = engine::tween::DelayedCall(std::max(0.0f, duration), [this] { Hide(); });
}

void StartBalloon::Hide() {
  m_hide.Kill(false);
  // Clears the flag without deactivating the object; a pending animation end still fires.
  IsShown = false;
}

void StartBalloon::OnExit() {
  // A second call, or one after the timer, sends no further signal.
  if (!IsAnimating) return;
  IsAnimating = false;
  m_animationEnd.Kill(false);
  m_onDeactivate.OnNext({});
}

const foundation::ScriptBinding& StartBalloon::GetBinding() const {
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b(ObjectName);
    b.Op("Show", static_cast<void (StartBalloon::*)(float, float, float)>(&StartBalloon::Show),
         {{"pos_x", 0.0}, {"pos_y", 0.0}, {"pos_z", 0.0}})
        .Op("ShowAndHide", &StartBalloon::ShowAndHide, {{"pos_x", 0.0}, {"pos_y", 0.0}, {"pos_z", 0.0}, {"duration", 0.0}});
    return AddOperations(b);
  }();
  return binding;
}

}  // namespace puzzle::flow
