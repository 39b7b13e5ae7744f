/*
 * Answers whether a press began or ended from touch, mouse or simulated flags, and builds both tap
 * waits on those answers by polling them once a frame.
 */
#include "foundation/presentation/TouchUtil.h"

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "foundation/core/Singleton.h"

namespace foundation {

namespace {
struct SimulatedPress : Singleton<SimulatedPress> {
  bool begin = false;
  bool ended = false;
};
}  // namespace

bool& TouchUtil::PressBegin() { return Singleton<SimulatedPress>::Instance().begin; }
bool& TouchUtil::PressEnded() { return Singleton<SimulatedPress>::Instance().ended; }

bool TouchUtil::IsPressBegin() {
  // While a touch is reported, the first one alone decides; the mouse and the simulated flag are
  // not asked.
  if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
  return engine::Input::GetMouseButtonDown(0) || PressBegin();
}

bool TouchUtil::IsPressEnded() {
  if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
  return engine::Input::GetMouseButtonUp(0) || PressEnded();
}

engine::Task<void> TouchUtil::WaitForTouch(double timeout) {
  // One deadline serves both loops: with a timeout of 5, a press after 4 seconds leaves 1 for the
  // release. If the first loop times out, the second ends at once.
  const double limit = engine::Time::Get().time + timeout;
  while (!IsPressBegin() && engine::Time::Get().time < limit) co_await engine::NextFrame();
  while (!IsPressEnded() && engine::Time::Get().time < limit) co_await engine::NextFrame();
}

engine::Task<void> TouchUtil::WaitForTouchTask(engine::CancellationToken cancellation, double timeout) {
  try {
    for (bool (*test)() : {&TouchUtil::IsPressBegin, &TouchUtil::IsPressEnded}) {
      // The deadline is renewed for each test, so a press after 4 of 5 seconds still leaves 5 for
      // the release.
      const double limit = engine::Time::Get().realtimeSinceStartup + timeout;
      while (!test()) {
        if (engine::Time::Get().realtimeSinceStartup >= limit) co_return;
        co_await engine::NextFrame(cancellation);
      }
    }
  } catch (...) {
    // a cancellation or any failure of the wait ends it quietly
  }
}

}  // namespace foundation
