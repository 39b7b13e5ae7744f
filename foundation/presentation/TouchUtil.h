#pragma once
// Whether a press began or ended this frame (the first touch, else the mouse's main button, else the
// simulated flags that the play-mode story tests set), and waits for one tap.
#include "engine/Cancellation.h"
#include "engine/Task.h"

namespace foundation {

class TouchUtil {
 public:
  static constexpr double DefaultTimeout = 2592000;  // seconds, 30 days

  // Simulated presses; not reset by the tests below. Held per engine.
  static bool& PressBegin();
  static bool& PressEnded();

  static bool IsPressBegin();
  static bool IsPressEnded();

  // A press begins and then ends, both within one limit of `timeout` seconds of game (scaled) time.
  static engine::Task<void> WaitForTouch(double timeout = DefaultTimeout);
  // A press begins and then ends, each wait limited to `timeout` seconds of real time. A time-out or a
  // cancellation ends the task normally.
  static engine::Task<void> WaitForTouchTask(engine::CancellationToken cancellation = {},
                                             double timeout = DefaultTimeout);
};

}  // namespace foundation
