/*
 * Plays the wipes as coroutines on the one Fade instance. FadeOut and FadeIn check the target and
 * the instance, then await FadeAnimation with the trigger "in" or "out". The "in" run creates the
 * wipe and stores it in a member, where the later "out" run finds it, so a fade-out has to come
 * before its fade-in. m_isRunning spans a run, and the static waits poll it.
 */
#include "boot/Fade.h"

#include <cmath>

#include "boot/AssetAwait.h"
#include "boot/FadeMask.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"

namespace boot {

int Fade::HoldMilliseconds(float durationSeconds) {
  // Widening to double first keeps the product from being rounded to float before the floor: 0.25
  // s gives 250, and 0.0005 s gives 0.
  return static_cast<int>(std::floor(static_cast<double>(durationSeconds) * 1000.0));
}

engine::Task<void> Fade::FadeOut(Target target, std::function<void()> cb) {
  // An empty key or a missing instance ends the task here, without calling cb.
  if (target.m_wipeAnimationName.empty()) co_return;
  Fade* fade = Instance();
  if (!fade) co_return;
  engine::Task<void> run = fade->FadeAnimation(target, "in");
  co_await run;
  if (cb) cb();
}

engine::Task<void> Fade::FadeIn(Target target, std::function<void()> cb) {
  if (target.m_wipeAnimationName.empty()) co_return;
  Fade* fade = Instance();
  if (!fade) co_return;
  engine::Task<void> run = fade->FadeAnimation(target, "out");
  co_await run;
  if (cb) cb();
}

engine::Task<void> Fade::FadeAnimation(Target target, std::string triggerName) {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  m_isRunning = true;
  // A wipe that cannot be loaded must not leave the flag set: waiters would wait for the next wipe.
  struct ClearRunning {
    // A handle instead of a plain pointer: the Fade may be destroyed while the coroutine is
    // suspended, and the handle then tests false.
    engine::Handle<Fade> fade;
    ~ClearRunning() {
      if (fade) fade->m_isRunning = false;
    }
  } clear{engine::Handle<Fade>(this)};
  if (triggerName == "in") {
    // A wipe left from an earlier fade-out goes first, before the member that refers to it is
    // overwritten.
    releaseWipeAsset();
    auto handle = engine::Assets::Get().InstantiateAsync(target.m_wipeAnimationName, transform(), false, true);
    engine::Task<engine::Handle<engine::GameObject>> load = AwaitHandle(handle);
    m_currentWipeAnimationObject = co_await load;
    if (!target.m_wipeMaskTextureName.empty() && m_currentWipeAnimationObject) {
      auto* mask = m_currentWipeAnimationObject->GetComponentInChildren<FadeMask>(false);
      if (mask && mask->CachedMaterial()) {
        m_maskHandle = engine::Assets::Get().LoadAssetAsync<engine::Sprite>(target.m_wipeMaskTextureName);
        engine::Task<std::shared_ptr<engine::Sprite>> loadMask = AwaitHandle(m_maskHandle);
        m_maskTexture = co_await loadMask;
        engine::Handle<FadeMask> held(mask);
        if (held && held->CachedMaterial()) held->CachedMaterial()->SetTexture("_MaskTex", m_maskTexture);
      }
    }
  }
  engine::GameObject* wipe = m_currentWipeAnimationObject.Get();
  if (!wipe) co_return;
  auto* animator = wipe->GetComponentInChildren<engine::Animator>(true);
  if (animator) {
    // Taken before the bool is set, as the reference for the wait below, which ends when layer 0
    // shows another state or the animator is gone.
    const int before = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    animator->SetBool(triggerName, true);
    engine::Handle<engine::Animator> anim(animator);
    std::function<bool()> changed = [anim, before] {
      return !anim || anim->GetCurrentAnimatorStateInfo(0).shortNameHash != before;
    };
    co_await engine::WaitUntil(changed, alive);
  }
  // Raised before the hold, so subscribers hear of the change while the wipe is still there.
  if (triggerName == "out") OnFadeIn.OnNext({});
  else OnFadeOut.OnNext({});
  const int hold = HoldMilliseconds(target.m_duration);
  if (hold > 0) co_await engine::Delay(hold / 1000.0, alive);
  // After "in" the wipe stays in the member, for the fade-in to animate.
  if (triggerName == "out") releaseWipeAsset();
}

engine::Task<void> Fade::WaitForFade() {
  for (;;) {
    // Looked up again after each frame, since the Fade can be destroyed between two of them.
    Fade* fade = TryInstance();
    if (!fade || !fade->IsRunning()) co_return;
    co_await engine::NextFrame();
  }
}

engine::Task<void> Fade::WaitForFadeIn() {
  Fade* fade = TryInstance();
  if (!fade || !fade->CurrentWipe()) co_return;
  // Two waits in a row, for the flag to rise and then to fall. A run already in progress passes
  // the first at once, and a vanished Fade ends both.
  std::function<bool()> started = [] { return !TryInstance() || TryInstance()->IsRunning(); };
  co_await engine::WaitUntil(started);
  std::function<bool()> ended = [] { return !TryInstance() || !TryInstance()->IsRunning(); };
  co_await engine::WaitUntil(ended);
}

void Fade::releaseWipeAsset() {
  engine::GameObject* wipe = m_currentWipeAnimationObject.Get();
  m_currentWipeAnimationObject = {};
  if (!wipe) return;
  // An instance that Assets tracks has to go back through Assets; another one is simply destroyed.
  if (engine::Assets::Get().IsTrackedInstance(wipe)) engine::Assets::Get().ReleaseInstance(wipe);
  else engine::Destroy(wipe);
  if (m_maskTexture) {
    m_maskTexture.reset();
    m_maskHandle.Release();
  }
}

void Fade::OnDestroy() {
  SingletonBehaviour<Fade>::OnDestroy();
  m_isRunning = false;
}

}  // namespace boot
