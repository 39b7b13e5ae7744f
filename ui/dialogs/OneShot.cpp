/*
 * Plays named effect prefabs under this object for scripts and gives each instance back when it
 * ends. AwakeChild makes the object known to scripts, the binding maps their "Play" to the method,
 * and a detached task then watches the instance.
 */
#include "ui/dialogs/OneShot.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Assets.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "ui/dialogs/ScriptTargets.h"

namespace ui {

using namespace engine;

void OneShot::AwakeChild() { ScriptTargets::AddTarget(this, TargetName); }

const foundation::ScriptBinding& OneShot::GetBinding() const {
  // Built on the first call and shared afterwards, so the returned reference stays valid.
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("OneShot").Op("Play", &OneShot::Play, {"name"});
  return binding;
}

void OneShot::Play(const std::string& name) {
  auto op = Assets::Get().InstantiateAsync(Address(name), transform(), false, true, this);
  op.AddCompleted([](AsyncOperationHandle<Handle<GameObject>> done) {
    if (done.Status() != AsyncOperationStatus::Succeeded) return;
    ReleaseWhenEnded(done.Result()).Forget();
  });
}

Task<void> OneShot::ReleaseWhenEnded(Handle<GameObject> instance) {
  if (!instance) co_return;
  if (auto* animator = instance->GetComponent<Animator>()) {
    auto ended = foundation::AnimatorExtensions::WaitForAnimation(animator, 0, 1.0f);
    co_await ended;
  } else if (auto* director = instance->GetComponent<TimelineDirector>()) {
    // The wait spans frames in which the director may be destroyed; the handle then tests false
    // and the wait ends.
    Handle<TimelineDirector> d = director;
    auto playing = [d] { return d && d->IsPlaying(); };
    co_await WaitWhile(playing);
  }
  // Checked again after the wait, since the instance may already be gone.
  if (auto* go = instance.Get()) Assets::Get().ReleaseInstance(go);
}

}  // namespace ui
