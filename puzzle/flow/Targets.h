#pragma once
// The main target (a count of board elements of one kind, and for plain pieces one colour, to destroy,
// collect or reveal), its icon's shown state, and the sub-target whose run-outs stack rewards.
#include <algorithm>
#include <string>

#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/anim/Animator.h"
#include "puzzle/flow/FlowSettings.h"

namespace puzzle::board {
class BoardElement;
}

namespace puzzle::flow {

// Whether a board element counts for a target row: same object kind, and for a coloured element the row's
// colour; an element without colour matches on its kind alone.
bool ElementMatches(const TargetMasterData* row, const board::BoardElement* element);

// What one main-target icon shows: the kind, its remaining number and the check mark once reached.
class MainTargetIcon {
 public:
  void Initialize(TargetType type, ColorLabel color, int required, std::string iconReference);
  // Hides the number and shows the check mark; its appearance (on its animator) plays the achieved cue.
  void OnAchieve();
  // The check mark's animator on `host`, which gets the mark's event receiver too.
  void AttachCheckMark(engine::GameObject* host);
  engine::Animator* CheckMarkAnimator() const { return m_checkMarkAnimator.Get(); }
  void SetNumber(int n) { m_number = n; }

  TargetType MainTargetType = TargetType::DestroyColoredPiece;
  ColorLabel TargetColor = ColorLabel::None;
  std::string IconImageAssetReference;
  int Number() const { return m_number; }
  bool IsNumberShown() const { return m_numberShown; }
  bool IsCheckMarkShown() const { return m_checkMark; }
  int Bounces = 0;  // times the icon played its bounce

 private:
  int m_number = 0;
  bool m_numberShown = true;
  bool m_checkMark = false;
  engine::Handle<engine::Animator> m_checkMarkAnimator;
};

class MainTarget {
 public:
  MainTarget(TargetType type, int required, ColorLabel color, const FlowSettings& settings);

  void DecreaseRequired();
  void AddRequired();
  bool IsPromisedToAchieve() const { return InternalRequired <= 0; }
  engine::Observable<TargetType> OnAchieveObserveble() { return m_onAchieve.AsObservable(); }

  const TargetMasterData* TargetData = nullptr;
  TargetType Type;
  ColorLabel Color;
  bool IsAchieved = false;
  int Required = 0;
  int InternalRequired = 0;
  int TotalRequired = 0;  // the level's number and every one added by spreading
  int Met() const { return TotalRequired - std::max(0, Required); }
  MainTargetIcon* TargetIcon = nullptr;

 private:
  engine::Subject<TargetType> m_onAchieve;
};

class SubTarget {
 public:
  SubTarget(TargetType type, ColorLabel targetColor, bool isRepeatable, int required, int endWaveNo,
            SubTargetRewardType rewardType, float rewardValue, PieceType rewardPieceType, const FlowSettings& settings);

  // Counts one element or move; a run-out stacks a reward (and tells the caller through `ranOut`).
  bool TryProceedCount(bool* ranOut = nullptr);
  bool TryIncreaseCount();

  TargetType Type;
  ColorLabel Color;
  int RewardStack = 0;
  const TargetMasterData* TargetData = nullptr;
  bool IsRepeatable = true;
  int DefaultRequired = 0;
  int Required = 0;
  int EndWaveNo = -1;
  SubTargetRewardType RewardType = SubTargetRewardType::None;
  const SubTargetRewardMasterData* RewardData = nullptr;
  float RewardValue = 0;
  PieceType RewardPieceType = PieceType::None;
};

}  // namespace puzzle::flow
