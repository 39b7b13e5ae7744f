/*
 * Runs a panel's opacity fades through a single tween slot: both triggers go to Fade, which drops
 * the running tween, sets the starting opacity at once and starts the next.
 */
#include "puzzle/flow/DialogTweener.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"

namespace puzzle::flow {

void DialogTweener::Awake() {
  if (!m_canvasGroup.Get())
    if (auto* group = GetComponent<engine::CanvasGroup>()) m_canvasGroup = group;
}

void DialogTweener::OnDestroy() { m_fade.Kill(false); }

void DialogTweener::TriggerShow(std::function<void()> callback) {
  Fade(0, 1, m_showTransitionTime, m_showEase, std::move(callback));
}

void DialogTweener::TriggerHide(std::function<void()> callback) {
  Fade(1, 0, m_hideTransitionTime, m_hideEase, std::move(callback));
}

void DialogTweener::Fade(float from, float to, float duration, engine::Ease ease, std::function<void()> callback) {
  // The old tween goes first, even if no group is found below, so two fades cannot write the same
  // opacity.
  m_fade.Kill(false);
  engine::CanvasGroup* group = m_canvasGroup.Get();
  if (!group) {
    engine::Log::Warn("dialog fade: no canvas group; the fade ends at once");
    // The callback runs inside the trigger call itself here, so a caller that waits for the fade
    // still goes on.
    if (callback) callback();
    return;
  }
  group->SetAlpha(from);
  // The tween's functions hold a handle, so once the group is gone they read 0 and write nothing.
  engine::Handle<engine::CanvasGroup> target(group);
  auto get = [target] { return target.Get() ? target.Get()->alpha() : 0.0f; };
  auto set = [target](const float& a) {
    if (auto* g = target.Get()) g->SetAlpha(a);
  };
  m_fade = engine::tween::To<float>(get, set, to, duration).SetEase(ease).SetLink(group);
  if (callback) m_fade.OnComplete(std::move(callback));
}

}  // namespace puzzle::flow
