/*
 * Carries out the operations script-created objects have in common, working on three things: the
 * game object for visibility, the shared TransformMotion for stopping and awaiting tweens, and an
 * animator looked up on demand. Starting a move or turn is not defined here, but whatever m_motion
 * runs is what the stops, the waits and the kill in OnDestroy act on. The speaking variant
 * forwards balloon settings and lines to a text display control, also obtained on demand.
 */
#include "script/PrefabControl.h"

#include "engine/anim/Animator.h"
#include "foundation/core/Exceptions.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "script/InterfaceBindings.h"
#include "script/TextDisplayControl.h"

namespace script {

void PrefabControl::SetActive(bool value) {
  if (gameObject()->activeSelf() == value) return;
  gameObject()->SetActive(value);
  // The upper body is optional; a null handle leaves nothing more to switch.
  if (auto* upper = m_upperObject.Get()) upper->SetActive(value);
}

bool PrefabControl::GetActive() { return gameObject()->activeSelf(); }

void PrefabControl::StopMove() { m_motion.StopMove(); }
void PrefabControl::StopRotate() { m_motion.StopRotate(); }
engine::Task<void> PrefabControl::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }
engine::Task<void> PrefabControl::WaitForRotate() { return m_motion.WaitForRotate(GetCancellationTokenOnDestroy()); }
void PrefabControl::OnDestroy() { m_motion.Kill(); }

// Searches the object once and remembers the outcome, even a null one. An animator added later is
// therefore not picked up unless TakeAnimatorFrom supplies it.
engine::Animator* PrefabControl::Anim() {
  if (!m_animTaken) {
    m_animTaken = true;
    m_anim = gameObject()->GetComponent<engine::Animator>();
  }
  return m_anim.Get();
}

// Setting the flag keeps Anim from searching the object itself afterwards. With a null upper the
// control ends up without an animator, so PlayAnim does nothing and IsAnimPlaying throws.
void PrefabControl::TakeAnimatorFrom(engine::GameObject* upper) {
  m_animTaken = true;
  m_anim = upper ? upper->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

void PrefabControl::PlayAnim(const std::string& stateName, int layer, float normalizedTime) {
  if (auto* anim = Anim()) anim->Play(stateName, layer, normalizedTime);
}

engine::Task<void> PrefabControl::WaitForAnimation(int layer, float normalizedTime) {
  return foundation::AnimatorExtensions::WaitForAnimation(Anim(), layer, normalizedTime);
}

bool PrefabControl::IsAnimPlaying(int layer) {
  auto* anim = Anim();
  if (!anim) throw foundation::NullReferenceException(name() + ": no animator");
  const engine::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(layer);
  // A looping state counts as playing however far it has run. A state that does not loop counts
  // until its normalized time reaches 1: 0.4 gives true, 1.0 gives false.
  return info.loop || info.normalizedTime < 1.0f;
}

foundation::ScriptBinding PrefabControl::SharedBinding(std::string className) {
  using C = PrefabControl;
  foundation::ScriptBinding b(std::move(className));
  b.Op("SetActive", &C::SetActive, {"value"}).Op("GetActive", &C::GetActive);
  // The braces hold the defaults for arguments a script leaves out: PlayAnim with just a state
  // name uses layer 0 from time 0.0, and WaitForAnimation without arguments waits on layer 0 for
  // time 1.0.
  AddMovableOperations(b)
      .Op("PlayAnim", &C::PlayAnim, {"stateName", {"layer", 0}, {"normalizedTime", 0.0}})
      .Op("WaitForAnimation", &C::WaitForAnimation, {{"layer", 0}, {"normalizedTime", 1.0}})
      .Op("IsAnimPlaying", &C::IsAnimPlaying, {{"layer", 0}});
  return b;
}

// --- speech ---

TextDisplayControl* SpeakingPrefabControl::TextControl() {
  if (!m_textControl) {
    m_textControl = gameObject()->GetComponent<TextDisplayControl>();
    if (!m_textControl) m_textControl = gameObject()->AddComponent<TextDisplayControl>();
  }
  return m_textControl.Get();
}

void SpeakingPrefabControl::SetUpSpeech(bool isField) {
  TextControl()->IsField = isField;
  TextControl()->IsTweet = false;
}

void SpeakingPrefabControl::SetBalloonType(int balloon) {
  TextControl()->m_balloonType = static_cast<BalloonType>(balloon);
}
void SpeakingPrefabControl::SetBalloonPosition(engine::Vector2 pos) { TextControl()->SetBalloonPosition(pos); }
void SpeakingPrefabControl::SetBalloonOffset(engine::Vector2 offset) { TextControl()->SetBalloonOffset(offset); }
void SpeakingPrefabControl::SetBalloonColor(engine::Color text, engine::Color balloon) {
  TextControl()->m_textColor = text;
  TextControl()->m_balloonColor = balloon;
}
void SpeakingPrefabControl::SetBalloonDirection(int direction) { TextControl()->BalloonDirection = direction; }
void SpeakingPrefabControl::SetBalloonLabel(const std::string& label) { TextControl()->m_balloonLabel = label; }

engine::Task<void> SpeakingPrefabControl::Text(const std::string& msg, bool noWait) { return TextRoutine(msg, noWait); }

// A coroutine that takes the text by value, because the reference given to Text may be gone by the
// time a suspended routine resumes.
engine::Task<void> SpeakingPrefabControl::TextRoutine(std::string msg, bool noWait) {
  engine::Task<void> shown = TextControl()->Speak(transform(), std::move(msg), noWait);
  co_await shown;
}

foundation::ScriptBinding SpeakingPrefabControl::SpeakingBinding(std::string className) {
  foundation::ScriptBinding b = SharedBinding(std::move(className));
  AddPrintableOperations(b);
  return b;
}

}  // namespace script
