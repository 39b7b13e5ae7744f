#include "puzzle/flow/SubTargetManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/MoveAndResult.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/SpecialGauge.h"
#include "puzzle/flow/Waves.h"

namespace puzzle::flow {

using board::Slot;

void SubTargetManager::SubscribeMoves() {
  m_moveDisposer.Add(m_moves.OnConsumeMoveObservable().Subscribe([this](const engine::Unit&) { OnConsumeMove(); }));
}

void SubTargetManager::Initialize(const board::LevelData& level, const board::ResultType* result) {
  Window = {};
  m_level = &level;
  m_result = result;
  m_current.reset();
  IsReadyReward = false;
  m_disposer.Clear();
  if (level.m_subtargetDatas.empty()) return;
  const auto& d = level.m_subtargetDatas.front();
  SetSubTarget(std::make_unique<SubTarget>(d.m_targetType, d.m_targetColor, d.m_isRepeatable, d.m_required,
                                           d.m_endWaveNo, d.m_rewardType, d.m_rewardValue, d.m_rewardPieceType,
                                           m_ctx.settings));
  if (auto* board = FlowContext::Board())
    m_disposer.Add(board->OnBoardElementDestroyEndObservable().Subscribe(
        [this](board::BoardElement* e) { OnDestroyedElement(e); }));
}

void SubTargetManager::SetSubTarget(std::unique_ptr<SubTarget> sub) {
  m_current = std::move(sub);
  Window.IsActive = true;
  Window.TargetCount = m_current->Required;
  const auto type = m_current->RewardType;
  Window.RewardHead.clear();
  if (type == SubTargetRewardType::GainMoveCount || type == SubTargetRewardType::GainSpecialGauge) Window.RewardHead = '+';
  Window.RewardNumber = static_cast<int>(m_current->RewardValue);
}

void SubTargetManager::Proceed() {
  bool ranOut = false;
  m_current->TryProceedCount(&ranOut);
  if (ranOut && !IsReadyReward) {
    IsReadyReward = true;
    FlowContext::LockControl();
  }
  Window.TargetCount = m_current->Required;
  if (m_current->RewardStack > 0) Window.AnimatorState = "SubTargetWindow_loop";
}

void SubTargetManager::OnDestroyedElement(const board::BoardElement* element) {
  if (IsDecided() || !m_current || m_current->Required <= 0) return;
  if (m_current->Type == TargetType::ConsumeMoves || !ElementMatches(m_current->TargetData, element)) return;
  Proceed();
}

void SubTargetManager::OnConsumeMove() {
  if (IsDecided() || !m_current || m_current->Required <= 0 || m_current->Type != TargetType::ConsumeMoves) return;
  Proceed();
}

void SubTargetManager::TryIncreaseTargetCount() {
  if (IsDecided() || !m_current) return;
  if (m_current->TryIncreaseCount()) Window.TargetCount = m_current->Required;
}

void SubTargetManager::EndReadyReward() {
  if (!IsReadyReward) return;
  IsReadyReward = false;
  FlowContext::UnlockControl();
}

void SubTargetManager::TryApplyReward() {
  if (!m_current || m_current->RewardStack < 1) return;
  // A reward that cannot be paid (no amount, or no reward row) would keep the input locked for ever: it is
  // dropped instead.
  const int amount = static_cast<int>(m_current->RewardValue);
  if (amount <= 0 || !m_current->RewardData) {
    engine::Log::Warn("sub-target: reward of kind {} and value {} cannot be paid; dropped",
                      static_cast<int>(m_current->RewardType), m_current->RewardValue);
    m_current->RewardStack = 0;
    Window.AnimatorState = "SubTargetWindow_idol";
    EndReadyReward();
    return;
  }
  Window.AnimatorState = "SubTargetWindow_idol";
  auto* board = FlowContext::Board();
  const auto& s = m_ctx.settings;
  switch (m_current->RewardData->m_rewardType) {
    case SubTargetRewardType::GainSpecialGauge: {
      const int total = m_current->RewardStack * amount;
      m_current->RewardStack = 0;
      FlowContext::LockControl();
      if (board) board->OnElementUnstable();
      ++m_comets;
      engine::tween::DelayedCall(s.rewardPieceCometMoveDuation, [this, total] {
        --m_comets;
        m_gauge.AddGauge(static_cast<float>(total));
        if (auto* b = FlowContext::Board()) b->OnElementStable();
        FlowContext::UnlockControl();
      });
      break;
    }
    case SubTargetRewardType::GainMoveCount: {
      const int comets = m_current->RewardStack * amount;
      m_current->RewardStack = 0;
      for (int i = 0; i < comets; ++i) {
        if (board) board->OnElementUnstable();
        ++m_comets;
        engine::tween::DelayedCall(static_cast<float>(i) * s.cometGenerateInterval, [this, &s] {
          FlowContext::LockControl();
          FlowContext::PlaySe(SoundName::MoveCountToBombEffect);
          engine::tween::DelayedCall(s.rewardPieceCometMoveDuation, [this] {
            --m_comets;
            m_moves.SetRemainMove(m_moves.RemainMove() + 1);
            if (auto* b = FlowContext::Board()) b->OnElementStable();
            FlowContext::UnlockControl();
          });
        });
      }
      break;
    }
    case SubTargetRewardType::GeneratePiece: {
      const int n = m_current->RewardStack * amount;
      m_current->RewardStack = 0;
      const PieceType type = m_current->RewardData->m_pieceType;
      for (Slot* slot : ChooseRewardSlots(n)) {
        slot->GetPiece()->State().TryChangeState(board::PieceStateType::ChangingToOtherPiece);
        FlowContext::LockControl();
        if (board) board->OnElementUnstable();
        FlowContext::PlaySe(SoundName::MoveCountToBombEffect);
        ++m_comets;
        board::Piece* target = slot->GetPiece();
        engine::tween::DelayedCall(s.rewardPieceCometMoveDuation, [this, slot, target, type] {
          --m_comets;
          if (slot->GetPiece() == target && !FlowContext::ReplacePiece(slot, type)) {
            // No piece of that kind can be made here: the old one goes back to rest.
            target->InstallState(board::PieceState::Make(board::PieceStateType::Stable));
            target->SetIsStable(true);
          }
          FlowContext::PlaySe(SoundName::BonusTimeBombGenerate);
          if (auto* b = FlowContext::Board()) b->OnElementStable();
          FlowContext::UnlockControl();
        });
      }
      break;
    }
    default: return;  // nothing paid; the stack stays
  }
  EndReadyReward();
}

bool SubTargetManager::IsReplacable(const Slot* slot) const {
  if (!slot) return false;
  auto* piece = slot->GetPiece();
  return piece && dynamic_cast<const board::NormalPiece*>(piece) && piece->FrontLayers().empty();
}

bool SubTargetManager::IsReplacableToColorSweepBomb(const Slot* slot) const {
  auto* board = FlowContext::Board();
  if (!IsReplacable(slot) || !board) return false;
  for (auto d : board::Direction::GetCrossDirectionList()) {
    Slot* n = board->GetSlot(slot->Position + board::Direction::GetVector(d));
    if (n && n->IsCanBeSwapTarget() && n->GetPiece() && dynamic_cast<board::IColorSweepTarget*>(n->GetPiece()))
      return true;
  }
  return false;
}

std::vector<Slot*> SubTargetManager::ChooseRewardSlots(int n) {
  std::vector<Slot*> taken;
  auto* board = FlowContext::Board();
  if (!board || !m_current || n <= 0) return taken;
  auto take = [&](Slot* s) {
    if (static_cast<int>(taken.size()) < n && std::find(taken.begin(), taken.end(), s) == taken.end()) taken.push_back(s);
  };
  if (m_level) {
    std::vector<engine::Vector2Int> positions;
    for (const auto& p : m_level->m_subTargetRewardGeneratePositions) positions.push_back(p.m_position);
    FlowContext::Shuffle(positions);
    for (auto p : positions)
      if (Slot* s = board->GetSlot(p); IsReplacable(s)) take(s);
  }
  std::vector<Slot*> wave = m_waves.CurrentWave ? m_waves.CurrentWave->Slots : board->SlotList;
  if (static_cast<int>(taken.size()) < n && m_current->RewardData &&
      m_current->RewardData->m_pieceType == PieceType::ColorSweepBomb) {
    FlowContext::Shuffle(wave);
    for (Slot* s : wave)
      if (IsReplacableToColorSweepBomb(s)) take(s);
  }
  if (static_cast<int>(taken.size()) < n) {
    FlowContext::Shuffle(wave);
    for (Slot* s : wave)
      if (IsReplacable(s)) take(s);
  }
  return taken;
}

}  // namespace puzzle::flow
