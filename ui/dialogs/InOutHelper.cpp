/*
 * Drives the transitions of one object: onIn and WaitForOut start them, and the task versions wait
 * for their end. Both go through ChooseMode, which settles once between animator and fade. In fade
 * mode the two tween members are the shared state: a wait ends when its tween is no longer active,
 * whether it finished or was stopped by the opposite transition. m_isIn tells an ending
 * out-transition whether the object has been shown again.
 */
#include "ui/dialogs/InOutHelper.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "ui/dialogs/DialogSound.h"

namespace ui {

using namespace engine;

// The choice is kept for good, so state names set after the first use no longer change the mode.
// One name alone is not enough and gives fade mode.
void InOutHelper::ChooseMode() const {
  if (m_modeChosen) return;
  m_modeChosen = true;
  m_animationMode = !m_inAnimation.empty() && !m_outAnimation.empty();
  if (m_animationMode) m_animator = gameObject()->GetComponentInChildren<Animator>(true);
  else m_canvasGroup = gameObject()->GetComponentInChildren<CanvasGroup>(true);
}

bool InOutHelper::IsAnimationMode() const {
  ChooseMode();
  return m_animationMode;
}

CanvasGroup* InOutHelper::canvasGroup() const {
  ChooseMode();
  return m_canvasGroup.Get();
}

void InOutHelper::StopTweens() {
  fadeInTween.Kill(false);
  fadeOutTween.Kill(false);
  fadeInTween = Tween();
  fadeOutTween = Tween();
}

// A pending helper stays silent; the flag is cleared by the transition itself, so it mutes one
// transition.
void InOutHelper::PlayCue(bool in) {
  if (m_pending) return;
  auto* sound = DialogSound::Get();
  if (!sound || m_soundPair < 0) return;
  auto cues = sound->CueNames(m_soundPair);
  const std::string& cue = in ? cues.first : cues.second;
  if (!cue.empty()) sound->PlaySeByName(cue, false, {});
}

namespace {
Tween FadeGroup(CanvasGroup* group, float to, float seconds) {
  Handle<CanvasGroup> h = group;
  auto get = [h] { return h ? h->alpha() : 0.0f; };
  auto set = [h](const float& a) { if (auto* g = h.Get()) g->SetAlpha(a); };
  auto t = tween::To<float>(get, set, to, seconds);
  t.SetLink(group);
  return t;
}
}  // namespace

void InOutHelper::onReady() {
  ChooseMode();
  gameObject()->SetActive(true);
  if (auto* a = m_animator.Get()) {
    a->Play(m_inAnimation, 0, 0);
    // Speed 0 holds the first frame of the in-state until onIn sets the speed back to 1.
    a->SetSpeed(0);
  } else if (auto* g = m_canvasGroup.Get()) {
    g->SetAlpha(0);
    StopTweens();
  }
}

void InOutHelper::onIn() {
  ChooseMode();
  gameObject()->SetActive(true);
  m_isIn = true;
  if (m_animationMode) {
    if (auto* a = m_animator.Get()) {
      a->Play(m_inAnimation, 0, 0);
      a->SetSpeed(1);
    }
  } else if (auto* g = m_canvasGroup.Get()) {
    g->SetAlpha(0);
    StopTweens();
    fadeInTween = FadeGroup(g, 1, m_duration);
    Handle<InOutHelper> self = this;
    fadeInTween.OnComplete([self] { if (self) self->fadeInTween = Tween(); });
  }
  PlayCue(true);
  m_pending = false;
}

Task<void> InOutHelper::onInTask() {
  Handle<InOutHelper> self = this;
  onIn();
  if (m_animationMode) {
    if (auto* a = m_animator.Get()) {
      auto wait = foundation::AnimatorExtensions::WaitForAnimationTask(a, 0, 1.0f);
      co_await wait;
    }
  } else if (m_canvasGroup) {
    // Also ends when the helper is destroyed or an out-transition stops the fade, so the wait
    // cannot hang.
    auto faded = [self] { return !self || !self->fadeInTween.IsActive(); };
    co_await WaitUntil(faded);
  }
  if (!self) throw OperationCanceledException();
}

Task<void> InOutHelper::WaitForOut(bool killFlag) {
  Handle<InOutHelper> self = this;
  m_isIn = false;
  ChooseMode();
  // An inactive object has nothing to play, so cue and transition are skipped and only the final
  // steps run.
  if (gameObject()->activeSelf()) {
    PlayCue(false);
    if (m_animationMode) {
      if (auto* a = m_animator.Get()) {
        a->Play(m_outAnimation, 0, 0);
        a->SetSpeed(1);  // onReady froze the animator; a frozen out-state would never end
        auto wait = foundation::AnimatorExtensions::WaitForAnimation(a, 0, 1.0f);
        co_await wait;
      }
    } else if (auto* g = m_canvasGroup.Get()) {
      // Opacity is not reset here, unlike in onIn, so an interrupted fade-in goes down from where
      // it stood.
      StopTweens();
      fadeOutTween = FadeGroup(g, 0, m_duration);
      fadeOutTween.OnComplete([self] { if (self) self->fadeOutTween = Tween(); });
      auto faded = [self] { return !self || !self->fadeOutTween.IsActive(); };
      co_await WaitUntil(faded);
    }
  }
  if (!self) throw OperationCanceledException();
  // An onIn during the wait has set m_isIn again, and the object then stays visible.
  if (!m_isIn) {
    if (killFlag) Destroy(gameObject());
    else gameObject()->SetActive(false);
  }
  m_pending = false;
}

// When the object dies during the wait, WaitForOut throws and closeCB is not called.
Task<void> InOutHelper::RunOut(Handle<InOutHelper> self, bool killFlag, std::function<void()> closeCB) {
  auto out = self->WaitForOut(killFlag);
  co_await out;
  if (closeCB) closeCB();
}

void InOutHelper::onOut(bool killFlag, std::function<void()> closeCB) {
  RunOut(this, killFlag, std::move(closeCB)).Forget();
}

Task<void> InOutHelper::onOutTask(bool killFlag) {
  Handle<InOutHelper> self = this;
  // Passes false so that the kill is decided below, where the object is put away even if onIn ran
  // meanwhile.
  auto out = WaitForOut(false);
  co_await out;
  if (!self) throw OperationCanceledException();
  if (killFlag) Destroy(gameObject());
  else gameObject()->SetActive(false);
}

void InOutHelper::OnDestroy() { StopTweens(); }

}  // namespace ui
