#pragma once
// The loop's clock. The loop writes it once per frame from the seconds it is stepped by, so a test or the
// headless runner that steps by hand sees exactly the times a window would.
#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;            // scaled, clamped to maximumDeltaTime
  float unscaledDeltaTime = 0;    // seconds the frame was stepped by
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  float fixedDeltaTime = 0.02f;
  double time = 0;                // scaled seconds since start
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  std::int64_t frameCount = 0;
  bool inFixedTimeStep = false;

  // The clock of the current engine (asked for all over the frame, so it is a pointer read).
  static Time& Get();
};

namespace detail {
inline Time* currentTime = nullptr;  // the current engine's clock, set by the engine
[[noreturn]] void NoEngineRunning();
}  // namespace detail

inline Time& Time::Get() {
  if (!detail::currentTime) [[unlikely]] detail::NoEngineRunning();
  return *detail::currentTime;
}

}  // namespace engine
