#pragma once
// The logo animation that covers the screen while the game starts. A touch hurries it along (trigger
// "Skip"); the scene transition manager asks it to leave (bool "Exit") and waits for its states
// "Logo Fade" and "Logo Exit". The states, their timings and transitions are the template's animator data.
#include <memory>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class Animator;
}

namespace boot {

class CorporateLogo : public engine::Component {
 public:
  static constexpr const char* kFadeState = "Logo Fade";
  static constexpr const char* kExitState = "Logo Exit";

  // The first animator of the template (found on first use and kept).
  engine::Animator* Anim();
  engine::Task<void> WaitForFade();
  engine::Task<void> WaitForExit();
  bool IsWatchingTouches() const { return m_cancelTokenSource != nullptr; }
  int SkipCount() const { return m_skips; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> TouchLoop();

  engine::Handle<engine::Animator> m_anim;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
  int m_skips = 0;
};

}  // namespace boot
