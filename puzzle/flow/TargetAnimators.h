#pragma once
// The animators of the target views, whose clips carry the views' cues as events: the sub-target window's
// reward-wait loop calls "PlayRewardWaitSe" at the start of each round, and a main-target icon's check mark
// calls "PlayCheckMarkSe" as it appears. The controllers are built in, so every run plays the same states.
#include <memory>

#include "engine/Component.h"
#include "engine/anim/Animator.h"

namespace puzzle::flow {

struct TargetAnimators {
  // "SubTargetWindow_idol" (the default) and "SubTargetWindow_loop".
  static std::shared_ptr<const engine::AnimatorController> SubTargetWindowController();
  // "Hidden" (the default), "CheckMark_in" (the appearance, with its cue) and "Shown".
  static std::shared_ptr<const engine::AnimatorController> CheckMarkController();
  static constexpr const char* CheckMarkIn = "CheckMark_in";
  static constexpr const char* CheckMarkShown = "Shown";
};

// The check mark's receiver of its animation's events: the appearance plays the achieved-target cue.
class MainTargetIconCheckMark : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  void OnAnimationEvent(const engine::AnimationEvent& e) override;
  void PlayCheckMarkSe();
};

}  // namespace puzzle::flow
