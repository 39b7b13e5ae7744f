#pragma once
// The animator of every piece: the engine's Animator playing the piece controller, whose states and clip
// lengths are content data (content/board/piece_animator.json, built into the program; a content file
// may replace it at start). The destroy clip ends with the event "OnExitDestroyAnimation", which the piece
// receives and answers by leaving the board, so removal follows the clip's length with or without a window.
//
// A kind that still times its clips from its own table (AnimationClipTable) hands it over with SetClips:
// each state it plays then runs on a clip of the table's length, and a clip marked with an end event calls
// onClipEnd with the state's name instead of the controller's events.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Disposable.h"
#include "engine/anim/Animator.h"

namespace puzzle::board {

class AnimationClipTable;

class PieceAnimator : public engine::Animator {
 public:
  // The controller pieces play in the current engine: the one loaded by LoadPieceControllerFile, else the
  // built-in one. Null only when the built-in data is broken (logged).
  static std::shared_ptr<const engine::AnimatorController> PieceController();
  // Replaces the piece controller of the current engine from a content file; on a broken file logs why,
  // keeps the current one and answers false. Pieces made afterwards play it.
  static bool LoadPieceControllerFile(const std::string& path);

  void SetClips(const AnimationClipTable* table);
  // The states every piece plays several times a move.
  enum class PieceClip : unsigned char { Idle, Landing, SuggestReach, MoveToTargetIcon };
  // Plays the state as Play by its AnimationState name does, without hashing the name each time; a
  // controller without the state logs as by name.
  void PlayPieceState(PieceClip clip, float normalizedTime = kKeepTime) {
    const auto i = static_cast<unsigned>(clip);
    if (controller() != m_checkedController) LookUpPieceStates();
    if (m_knownPieceStates & (1u << i))
      Play(m_pieceStateHashes[i], -1, normalizedTime);
    else
      PlayPieceStateByName(clip, normalizedTime);
  }
  std::function<void(const std::string&)> onClipEnd;

 protected:
  void Awake() override;

 private:
  void ApplyTableClip(const std::string& state);
  // Takes the current controller's hashes of the piece states and which of them it has.
  void LookUpPieceStates();
  void PlayPieceStateByName(PieceClip clip, float normalizedTime);

  const AnimationClipTable* m_table = nullptr;
  // The controller whose states PlayPieceState last looked up (held, so its address stays its own), and
  // which of them it has.
  std::shared_ptr<const engine::AnimatorController> m_checkedController;
  unsigned m_knownPieceStates = 0;
  std::array<int, 4> m_pieceStateHashes{};
  std::shared_ptr<engine::AnimatorOverrides> m_overrides;
  engine::Subscription m_enterSub;
  engine::Subscription m_endSub;
};

}  // namespace puzzle::board
