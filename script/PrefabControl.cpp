#include "script/PrefabControl.h"

#include "engine/anim/Animator.h"
#include "foundation/core/Exceptions.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "script/TextDisplayControl.h"

namespace script {

void PrefabControl::SetActive(bool value) {
  if (gameObject()->activeSelf() == value) return;
  gameObject()->SetActive(value);
  if (auto* upper = m_upperObject.Get()) upper->SetActive(value);
}

bool PrefabControl::GetActive() { return gameObject()->activeSelf(); }

void PrefabControl::StopMove() {
  m_moveTween.Kill();
  m_moveTween = {};
}

void PrefabControl::StopRotate() {
  m_rotTween.Kill();
  m_rotTween = {};
}

engine::Task<void> PrefabControl::WaitForMove() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  while (m_moveTween.IsActive()) co_await engine::NextFrame(alive);
}

engine::Task<void> PrefabControl::WaitForRotate() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  while (m_rotTween.IsActive()) co_await engine::NextFrame(alive);
}

void PrefabControl::KeepMove(engine::Tween tween) {
  m_moveTween.Kill();
  m_moveTween = std::move(tween);
  m_moveTween.SetLink(this);
}

void PrefabControl::KeepRotate(engine::Tween tween) {
  m_rotTween.Kill();
  m_rotTween = std::move(tween);
  m_rotTween.SetLink(this);
}

void PrefabControl::OnDestroy() {
  m_moveTween.Kill();
  m_rotTween.Kill();
}

engine::Animator* PrefabControl::Anim() {
  if (!m_animTaken) {
    m_animTaken = true;
    m_anim = gameObject()->GetComponent<engine::Animator>();
  }
  return m_anim.Get();
}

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
  return info.loop || info.normalizedTime < 1.0f;
}

foundation::ScriptBinding PrefabControl::SharedBinding(std::string className) {
  using C = PrefabControl;
  foundation::ScriptBinding b(std::move(className));
  b.Op("SetActive", &C::SetActive, {"value"})
      .Op("GetActive", &C::GetActive)
      .Op("SetPosition", &C::SetPosition, {"pos"})
      .Op("GetPosition", &C::GetPosition)
      .Op("DOMove", &C::DOMove, {"pos", "duration", {"easing", ""}})
      .Op("DOPath", &C::DOPath, {"waypoints", "duration", {"easing", ""}})
      .Op("StopMove", &C::StopMove)
      .Op("WaitForMove", &C::WaitForMove)
      .Op("GetRotation", &C::GetRotation)
      .Op("SetRotation", &C::SetRotation, {"euler"})
      .Op("DORotate", &C::DORotate, {"euler", "duration", {"easing", ""}})
      .Op("StopRotate", &C::StopRotate)
      .Op("WaitForRotate", &C::WaitForRotate)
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

engine::Task<void> SpeakingPrefabControl::TextRoutine(std::string msg, bool noWait) {
  engine::Task<void> shown = TextControl()->Speak(transform(), std::move(msg), noWait);
  co_await shown;
}

foundation::ScriptBinding SpeakingPrefabControl::SpeakingBinding(std::string className) {
  using S = SpeakingPrefabControl;
  foundation::ScriptBinding b = SharedBinding(std::move(className));
  b.Op("SetBalloonType", &S::SetBalloonType, {"balloon"})
      .Op("SetBalloonPosition", &S::SetBalloonPosition, {"pos"})
      .Op("SetBalloonOffset", &S::SetBalloonOffset, {"offset"})
      .Op("SetBalloonColor", &S::SetBalloonColor, {"text", "balloon"})
      .Op("SetBalloonDirection", &S::SetBalloonDirection, {"direction"})
      .Op("SetBalloonLabel", &S::SetBalloonLabel, {"label"})
      .Op("Text", &S::Text, {"msg", {"noWait", false}});
  return b;
}

}  // namespace script
