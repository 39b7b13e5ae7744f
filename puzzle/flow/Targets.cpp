/*
 * Matches board elements against master rows and keeps the counts of the main target and the
 * sub-target. A main target counts down once, reports its end and drives its icon; a sub-target
 * can refill itself and stacks a reward per run-out. Both keep pointers into the settings' row
 * lists, which must therefore stay in place as long as they do.
 */
#include "puzzle/flow/Targets.h"

#include "engine/Cast.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Capabilities.h"
#include "engine/GameObject.h"
#include "puzzle/flow/TargetAnimators.h"

namespace puzzle::flow {

bool ElementMatches(const TargetMasterData* row, const board::BoardElement* element) {
  if (!row || !element || element->GetObjectType() != row->m_targetObjectType) return false;
  if (auto* colored = engine::CachedCast<const board::IColored>(element)) return colored->GetColor() == row->m_targetColor;
  return true;
}

void MainTargetIcon::Initialize(TargetType type, ColorLabel color, int required, std::string iconReference) {
  MainTargetType = type;
  TargetColor = color;
  IconImageAssetReference = std::move(iconReference);
  m_number = required;
  m_numberShown = required > 0;
  m_checkMark = required <= 0;
  Bounces = 0;
  // An icon that starts reached shows its mark at rest, without the appearance and its cue.
  if (auto* a = m_checkMarkAnimator.Get()) a->Play(m_checkMark ? TargetAnimators::CheckMarkShown : "Hidden", -1, 0);
}

// A repeated call finds the mark already set and does not play the appearance, with its cue,
// again.
void MainTargetIcon::OnAchieve() {
  m_numberShown = false;
  const bool appears = !m_checkMark;
  m_checkMark = true;
  if (auto* a = m_checkMarkAnimator.Get(); a && appears) a->Play(TargetAnimators::CheckMarkIn, -1, 0);
}

// The state is taken from m_checkMark, so this may run before or after Initialize.
void MainTargetIcon::AttachCheckMark(engine::GameObject* host) {
  if (!host) return;
  host->GetOrAddComponent<MainTargetIconCheckMark>();
  auto* animator = host->GetOrAddComponent<engine::Animator>();
  animator->SetController(TargetAnimators::CheckMarkController());
  m_checkMarkAnimator = animator;
  animator->Play(m_checkMark ? TargetAnimators::CheckMarkShown : "Hidden", -1, 0);
}

MainTarget::MainTarget(TargetType type, int required, ColorLabel color, const FlowSettings& settings)
    : Type(type), Color(color), Required(required), InternalRequired(required), TotalRequired(required) {
  for (const auto& row : settings.m_targetMasterData) {
    if (row.m_targetType == type && row.m_targetColor == color) {
      TargetData = &row;
      break;
    }
  }
}

// IsAchieved is set before subscribers are told, so a call back into this method returns at once
// and the end is reported once. The icon follows afterwards on its own number.
void MainTarget::DecreaseRequired() {
  if (IsAchieved) return;
  --Required;
  if (Required <= 0) {
    IsAchieved = true;
    m_onAchieve.OnNext(Type);
  }
  if (TargetIcon) {
    TargetIcon->SetNumber(TargetIcon->Number() - 1);
    if (TargetIcon->Number() <= 0) TargetIcon->OnAchieve();
  }
}

// All three counts rise together, which leaves Met() unchanged: 10 in total with 4 left gives 6,
// and so does 11 with 5 left.
void MainTarget::AddRequired() {
  if (IsAchieved) return;
  ++Required;
  ++InternalRequired;
  ++TotalRequired;
  if (TargetIcon) TargetIcon->SetNumber(TargetIcon->Number() + 1);
}

SubTarget::SubTarget(TargetType type, ColorLabel targetColor, bool isRepeatable, int required, int endWaveNo,
                     SubTargetRewardType rewardType, float rewardValue, PieceType rewardPieceType,
                     const FlowSettings& settings)
    : Type(type),
      Color(targetColor),
      IsRepeatable(isRepeatable),
      DefaultRequired(required),
      Required(required),
      EndWaveNo(endWaveNo),
      RewardType(rewardType),
      RewardValue(rewardValue),
      RewardPieceType(rewardPieceType) {
  // One row of the type, or among several the one of the colour.
  std::vector<const TargetMasterData*> rows;
  for (const auto& row : settings.m_targetMasterData)
    if (row.m_targetType == type) rows.push_back(&row);
  // A lone row is taken whatever its colour; among several only a colour match counts, and without
  // one TargetData stays null.
  if (rows.size() > 1) {
    std::vector<const TargetMasterData*> colored;
    for (auto* row : rows)
      if (row->m_targetColor == targetColor) colored.push_back(row);
    rows = colored;
  }
  if (!rows.empty()) TargetData = rows.front();
  std::vector<const SubTargetRewardMasterData*> rewards;
  for (const auto& row : settings.m_subTargetRewardMasterData)
    if (row.m_rewardType == rewardType) rewards.push_back(&row);
  // The same narrowing by piece kind; with no row left RewardData stays null, and TryApplyReward
  // drops the reward.
  if (rewards.size() > 1) {
    std::vector<const SubTargetRewardMasterData*> byPiece;
    for (auto* row : rewards)
      if (row->m_pieceType == rewardPieceType) byPiece.push_back(row);
    rewards = byPiece;
  }
  if (!rewards.empty()) RewardData = rewards.front();
}

// With 1 left and a default of 5, a repeatable target stacks a reward and returns to 5; a one-time
// target stays at 0, and the next call returns false.
bool SubTarget::TryProceedCount(bool* ranOut) {
  if (ranOut) *ranOut = false;
  if (Required <= 0) return false;
  --Required;
  if (Required >= 1) return true;
  ++RewardStack;
  if (ranOut) *ranOut = true;
  if (IsRepeatable) Required = DefaultRequired;
  return true;
}

// A finished one-time target is not raised again, or it could run out twice.
bool SubTarget::TryIncreaseCount() {
  if (Required <= 0 && !IsRepeatable) return false;
  ++Required;
  return true;
}

}  // namespace puzzle::flow
