/*
 * Lets touches skip the logo animation until the scene flow asks it to leave. Start launches
 * TouchLoop without awaiting it; WaitForFade sets "Exit", waits for the fade state and then
 * cancels the loop through the shared token source. WaitForExit sets nothing itself, so
 * WaitForFade has to come first.
 */
#include "boot/CorporateLogo.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "foundation/presentation/TouchUtil.h"

namespace boot {

engine::Animator* CorporateLogo::Anim() {
  if (!m_anim) m_anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
  return m_anim.Get();
}

void CorporateLogo::Start() { TouchLoop().Forget(); }

void CorporateLogo::OnDestroy() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

engine::Task<void> CorporateLogo::TouchLoop() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  auto source = std::make_shared<engine::CancellationTokenSource>();
  m_cancelTokenSource = source;
  while (!source->IsCancellationRequested()) {
    engine::Task<void> touch = foundation::TouchUtil::WaitForTouchTask(source->Token(), 2592000);
    co_await touch;
    // The component may have been destroyed during the wait, so this check comes before its
    // members are touched again.
    if (alive.IsCancellationRequested()) co_return;
    if (auto* anim = Anim()) anim->SetTrigger("Skip");
    ++m_skips;
  }
  // Clears only the source this loop created; IsWatchingTouches then turns false.
  if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
}

engine::Task<void> CorporateLogo::WaitForFade() {
  engine::Animator* anim = Anim();
  if (anim) anim->SetBool("Exit", true);
  engine::Task<void> wait = foundation::AnimatorExtensions::WaitForStateTask(anim, kFadeState);
  co_await wait;
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

engine::Task<void> CorporateLogo::WaitForExit() {
  engine::Task<void> wait = foundation::AnimatorExtensions::WaitForStateTask(Anim(), kExitState);
  co_await wait;
}

}  // namespace boot
