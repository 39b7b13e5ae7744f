/*
 * Holds two built-in controllers as JSON text and hands each out parsed, one shared object per
 * kind. The clips' events name the functions that sound the cues, so those names must match the
 * handler the window registers and the comparison in OnAnimationEvent.
 */
#include "puzzle/flow/TargetAnimators.h"

#include <string>

#include "engine/Log.h"
#include "engine/anim/AnimatorController.h"
#include "puzzle/flow/FlowContext.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

namespace {

// Returns null, after logging the reason, when the text does not parse.
std::shared_ptr<const engine::AnimatorController> Parse(const char* what, const char* json) {
  std::string error;
  auto c = engine::AnimatorController::FromJsonText(json, &error);
  if (!c) engine::Log::Error("{}: built-in controller: {}", what, error);
  return c;
}

// The wait loop's cue sounds once a round while a reward waits to be paid.
constexpr const char* kWindow = R"({
  "name": "SubTargetWindow",
  "clips": [
    {"name": "SubTargetWindow_idol", "length": 1, "loop": true},
    {"name": "SubTargetWindow_loop", "length": 1.5, "loop": true,
     "events": [{"time": 0, "function": "PlayRewardWaitSe"}]}
  ],
  "layers": [{"name": "Base Layer", "default": "SubTargetWindow_idol",
              "states": [{"name": "SubTargetWindow_idol"}, {"name": "SubTargetWindow_loop"}]}]
})";

// Only CheckMark_in has a transition, on to Shown, so Hidden lasts until code plays another state.
// Shown carries no event and can be entered silently.
constexpr const char* kCheckMark = R"({
  "name": "MainTargetIconCheckMark",
  "clips": [
    {"name": "Hidden", "length": 1, "loop": true},
    {"name": "CheckMark_in", "length": 0.35, "loop": false,
     "events": [{"time": 0.15, "function": "PlayCheckMarkSe"}]},
    {"name": "Shown", "length": 1, "loop": true}
  ],
  "layers": [{"name": "Base Layer", "default": "Hidden",
              "states": [{"name": "Hidden"}, {"name": "CheckMark_in"}, {"name": "Shown"}],
              "transitions": [{"from": "CheckMark_in", "to": "Shown", "exitTime": 1, "duration": 0}]}]
})";

}  // namespace

std::shared_ptr<const engine::AnimatorController> TargetAnimators::SubTargetWindowController() {
  // Parsed on the first call and kept; a null from a failed parse would be kept as well.
  static const auto controller = Parse("sub-target window", kWindow);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> TargetAnimators::CheckMarkController() {
  static const auto controller = Parse("check mark", kCheckMark);
  return controller;
}

void MainTargetIconCheckMark::OnAnimationEvent(const engine::AnimationEvent& e) {
  // Events with other names are ignored.
  if (e.functionName == "PlayCheckMarkSe") PlayCheckMarkSe();
}

void MainTargetIconCheckMark::PlayCheckMarkSe() { FlowContext::PlaySe(SoundName::AchieveMainTarget); }

}  // namespace puzzle::flow
