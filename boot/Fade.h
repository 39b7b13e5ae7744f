#pragma once
// The wipes that hide screen changes: an animated object template that covers the screen (the fade-out,
// animator bool "in") and later uncovers it (the fade-in, bool "out"). Fade plays them under its own
// transform: a fade-out creates the wipe and keeps it on screen, the fade-in animates that same wipe away
// and releases it. A wipe is held `m_duration` seconds after its animator has left the state it was in.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "engine/render/Sprite.h"
#include "foundation/core/Singleton.h"

namespace boot {

class Fade : public foundation::SingletonBehaviour<Fade> {
 public:
  // A wipe: its template key (empty: no wipe), a mask texture key (empty: the template's own) and the
  // seconds it is held after its animation has changed state.
  struct Target {
    std::string m_wipeAnimationName;
    std::string m_wipeMaskTextureName;
    float m_duration = 0;
  };
  static constexpr float DefaultDuration = 1.0f;
  static Target DefaultTarget() { return {"Wipe/Wipe_Loading", "", DefaultDuration}; }

  // Raised when a fade-in ("out") or fade-out ("in") animation has started.
  engine::Subject<engine::Unit> OnFadeIn, OnFadeOut;
  bool IsRunning() const { return m_isRunning; }
  engine::GameObject* CurrentWipe() const { return m_currentWipeAnimationObject.Get(); }

  static engine::Task<void> FadeOut(Target target, std::function<void()> cb = {});
  static engine::Task<void> FadeIn(Target target, std::function<void()> cb = {});
  engine::Task<void> FadeAnimation(Target target, std::string triggerName);
  // Frame by frame while a wipe animation runs; at once when none runs.
  static engine::Task<void> WaitForFade();
  // At once without a wipe on screen; otherwise until the next wipe animation has started and finished.
  static engine::Task<void> WaitForFadeIn();
  void releaseWipeAsset();

  // The hold of a wipe in whole milliseconds of game time: floor(duration x 1000).
  static int HoldMilliseconds(float durationSeconds);

 protected:
  void OnDestroy() override;

 private:
  engine::Handle<engine::GameObject> m_currentWipeAnimationObject;
  std::shared_ptr<engine::Sprite> m_maskTexture;  // of the wipe on screen, when its stage named one
  engine::AsyncOperationHandle<std::shared_ptr<engine::Sprite>> m_maskHandle;
  bool m_isRunning = false;
};

// The editable description of a wipe on a stage state.
struct FadeSet {
  std::string wipeAnimationName;
  std::string wipeMaskName;
  float duration = 1;
  Fade::Target Target() const { return {wipeAnimationName, wipeMaskName, duration}; }
};

}  // namespace boot
