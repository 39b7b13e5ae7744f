/*
 * Runs a coroutine that plays one state, waits for its end, calls back and destroys the scene
 * object; without an animator it logs an error and does neither of the last two.
 */
#include "puppet/BurnOut.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "foundation/presentation/AnimatorHelpers.h"

namespace puppet {

void BurnOut::Play(std::string animationName, std::function<void()> burnOutCB) {
  if (animationName.empty()) animationName = m_animationName;
  PlayRoutine(std::move(animationName), std::move(burnOutCB)).Forget();
}

engine::Task<void> BurnOut::PlayRoutine(std::string animationName, std::function<void()> burnOutCB) {
  auto* animator = gameObject()->GetComponent<engine::Animator>();
  if (!animator) {
    engine::Log::Error("BurnOut: {} has no animator to play {}", gameObject()->name(), animationName);
    co_return;
  }
  engine::Handle<BurnOut> self(this);
  animator->Play(animationName);
  engine::Task<void> played = foundation::AnimatorExtensions::WaitForAnimation(animator, 0, 1.0f);
  co_await played;
  // The component may have been destroyed during the wait, and the callback may destroy it too, so
  // the handle is tested again after the call.
  if (!self) co_return;
  if (burnOutCB) burnOutCB();
  if (self) engine::Destroy(self->gameObject());
}

}  // namespace puppet
