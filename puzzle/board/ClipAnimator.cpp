/*
 * Times clips by counting down instead of playing them: CrossFade looks up the clip and sets the
 * remaining time, and Update subtracts each frame's time until the end callback is due.
 */
#include "puzzle/board/ClipAnimator.h"

#include "engine/Time.h"
#include "puzzle/board/AnimationState.h"

namespace puzzle::board {

AnimationClipTable& AnimationClipTable::PieceDefaults() {
  static AnimationClipTable table = [] {
    AnimationClipTable t;
    t.Set(AnimationState::PieceDestroy, {0.25f, false, true});
    t.Set(AnimationState::PieceLanding, {0.1f, false, false});
    t.Set(AnimationState::PieceIdle, {1.0f, true, false});
    t.Set(AnimationState::PieceSuggestReach, {1.0f, true, false});
    t.Set(AnimationState::PieceMoveToTargetIcon, {0.5f, false, false});
    return t;
  }();
  return table;
}

void ClipAnimator::CrossFade(const std::string& state, float fadeSeconds) {
  m_state = state;
  const ClipInfo* clip = m_table ? m_table->Find(state) : nullptr;
  m_pendingEnd = clip && !clip->loop && clip->endEvent;
  // The fade is added to the length: 0.25 s with a 0.1 s fade ends after 0.35 s.
  m_remaining = (clip ? clip->length : 0) + (fadeSeconds > 0 ? fadeSeconds : 0);
}

void ClipAnimator::Update() {
  if (!m_pendingEnd) return;
  m_remaining -= engine::Time::Get().deltaTime;
  if (m_remaining > 1e-6f) return;
  // Cleared before the callback runs, so that a CrossFade made inside it can set its own pending
  // end without losing it.
  m_pendingEnd = false;
  if (onClipEnd) {
    std::string ended = m_state;  // the callback may start another clip
    onClipEnd(ended);
  }
}

}  // namespace puzzle::board
