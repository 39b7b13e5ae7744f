/*
 * Takes a sub-target from counting to payment. Destroyed elements or spent moves reach Proceed,
 * which lowers the count and, on a run-out, stacks a reward and locks the input. TryApplyReward
 * empties the stack and sends delayed comets; each takes its own input lock and unstable mark on
 * the board and gives both back on landing, so these calls must stay paired. The window mirrors
 * the count and takes fixed steps only while it has work.
 */
#include "puzzle/flow/SubTargetManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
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
#include "puzzle/flow/TargetAnimators.h"
#include "puzzle/flow/Waves.h"

namespace puzzle::flow {

using board::Slot;

void SubTargetManager::SubscribeMoves() {
  // A second call would count every move twice: m_moveDisposer keeps the earlier subscription, and
  // Initialize does not clear it.
  m_moveDisposer.Add(m_moves.OnConsumeMoveObservable().Subscribe([this](const engine::Unit&) { OnConsumeMove(); }));
}

// The handler captures this, so it must not stay on an animator that outlives the window.
SubTargetWindow::~SubTargetWindow() { m_rewardWaitEvent.Dispose(); }

// The old handler goes before a new one is added, so attaching again cannot sound the cue twice. A
// state entered before there was an animator is picked up here from its recorded name.
void SubTargetWindow::AttachAnimator(engine::GameObject* host) {
  m_rewardWaitEvent.Dispose();
  if (!host) return;
  auto* animator = host->GetOrAddComponent<engine::Animator>();
  animator->SetController(TargetAnimators::SubTargetWindowController());
  m_animator = animator;
  m_rewardWaitEvent = animator->AddEventHandler("PlayRewardWaitSe", [this](const engine::AnimationEvent&) { PlayRewardWaitSe(); });
  animator->Play(AnimatorState, -1, 0);
}

void SubTargetWindow::PlayRewardWaitSe() { FlowContext::PlaySe(SoundName::SubRewardWait); }

// SyncStepHook reads both flags and the fade, so it comes after they are cleared.
// m_stepsOnFixedUpdate is kept, so a retry needs no new StepOnFixedUpdate.
void SubTargetWindow::Initialize() {
  m_active = false;
  m_shown = false;
  IsTargetWindow = true;
  AutoToggleWait = 0;
  TargetAlpha = 1;
  RewardAlpha = 0;
  m_fade.reset();
  SyncStepHook();
  AnimatorState = "";
  Play("SubTargetWindow_idol");
}

void SubTargetWindow::Activate(const SubTarget& sub) {
  m_active = true;
  m_shown = true;
  SyncStepHook();
  TargetCount = sub.Required;
  TargetIconReference = sub.TargetData ? sub.TargetData->m_iconImageAssetReference : "";
  const auto type = sub.RewardType;
  RewardHead = type == SubTargetRewardType::GainMoveCount || type == SubTargetRewardType::GainSpecialGauge ? "+" : "";
  RewardNumber = static_cast<int>(sub.RewardValue);
  RewardIconReference = sub.RewardData ? sub.RewardData->m_iconImageAssetReference : "";
}

// Clearing m_active stops the switching and the button at once, while m_shown stays true until the
// fade ends. The missing end view tells FixedStep to hide the window then.
void SubTargetWindow::Deactivate() {
  m_active = false;
  StartFade(0, 0, std::nullopt);
}

void SubTargetWindow::StartFade(float targetTo, float rewardTo, std::optional<bool> endView) {
  m_fade = Fade{TargetAlpha, targetTo, RewardAlpha, rewardTo, 0, endView};
  SyncStepHook();
}

void SubTargetWindow::StepOnFixedUpdate() {
  m_stepsOnFixedUpdate = true;
  SyncStepHook();
}

void SubTargetWindow::SyncStepHook() {
  const bool busy = m_stepsOnFixedUpdate && ((m_shown && m_active) || m_fade);
  if (busy == m_hooked) return;
  m_hooked = busy;
  if (!busy) {
    m_stepHook.Dispose();
    return;
  }
  // The step touches only the window's own state, so its place among the phase's hooks does not matter.
  m_stepHook = engine::Engine::Current().AddFrameHook(engine::FramePhase::FixedUpdate,
                                                       [this] { FixedStep(engine::Time::Get().fixedDeltaTime); });
}

// The wait restarts as a fade begins, so with the defaults the views change every 3 s, the 0.3 s
// fade included. The fade must be shorter than the interval: a new toggle replaces a running fade
// and starts its time at 0, so it would never finish.
void SubTargetWindow::FixedStep(float seconds) {
  if (m_shown && m_active) {
    AutoToggleWait += seconds;
    if (AutoToggleWait >= m_windowToggleInterval) {
      AutoToggleWait = 0;
      if (IsTargetWindow) StartFade(0, 1, false);
      else StartFade(1, 0, true);
    }
  }
  if (!m_fade) return;
  m_fade->elapsed += seconds;
  // Clamped so that a long step cannot overshoot; a duration of 0 ends the fade in this step. At
  // 0.15 s of 0.3 s, t is 0.5 and an opacity going from 1 to 0 stands at 0.5.
  const float t = m_windowFadeDuration > 0 ? std::min(1.0f, m_fade->elapsed / m_windowFadeDuration) : 1.0f;
  TargetAlpha = m_fade->targetFrom + (m_fade->targetTo - m_fade->targetFrom) * t;
  RewardAlpha = m_fade->rewardFrom + (m_fade->rewardTo - m_fade->rewardFrom) * t;
  if (t < 1.0f) return;
  const auto end = m_fade->endView;
  m_fade.reset();
  if (end) {
    IsTargetWindow = *end;
    ++Switches;
  } else {
    m_shown = false;  // faded out: the window goes
  }
  SyncStepHook();
}

void SubTargetWindow::Tap() {
  if (!m_shown || !m_active) return;
  // A fade toward the other view, jumped to its end at once without its end step.
  AutoToggleWait = 0;
  // IsTargetWindow names the old view until a fade ends, so a tap midway lands on the view the
  // fade was heading for. A shown, active window stays busy without a fade, so the hook needs no
  // update.
  m_fade.reset();
  IsTargetWindow = !IsTargetWindow;
  TargetAlpha = IsTargetWindow ? 1.0f : 0.0f;
  RewardAlpha = IsTargetWindow ? 0.0f : 1.0f;
  ++Switches;
  FlowContext::PlaySe(SoundName::SubTargetWindowTap);
}

// Proceed asks for the loop on each count while a reward waits; the early return keeps the clip
// and its cue from starting over each time.
void SubTargetWindow::Play(const std::string& state) {
  if (state == AnimatorState) return;
  AnimatorState = state;
  if (auto* animator = m_animator.Get()) animator->Play(state, -1, 0);
}

// Keeps pointers to level and result, so both must outlive their use here; the result is read
// afresh at each event. Clearing m_disposer keeps a retry from counting each destruction twice.
void SubTargetManager::Initialize(const board::LevelData& level, const board::ResultType* result) {
  Window.Initialize();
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
  Window.Activate(*m_current);
}

// Callers must have checked m_current. A repeatable target can run out again before payment: the
// stack grows, but IsReadyReward keeps this to one lock. With 3 required, six counts give a stack
// of 2, one lock and a shown count of 3.
void SubTargetManager::Proceed() {
  bool ranOut = false;
  m_current->TryProceedCount(&ranOut);
  if (ranOut && !IsReadyReward) {
    IsReadyReward = true;
    FlowContext::LockControl();
  }
  Window.SetTargetCountText(m_current->Required);
  if (m_current->RewardStack > 0) Window.Play("SubTargetWindow_loop");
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
  if (m_current->TryIncreaseCount()) Window.SetTargetCountText(m_current->Required);
}

// IsReadyReward stands for the one lock taken in Proceed; without the check a second call would
// release another holder's lock.
void SubTargetManager::EndReadyReward() {
  if (!IsReadyReward) return;
  IsReadyReward = false;
  FlowContext::UnlockControl();
}

// The stack is emptied before the comets start, so a call made while they fly does not pay again.
// In the gauge and piece cases the comets take their locks before EndReadyReward gives up the
// waiting one, so the two overlap.
void SubTargetManager::TryApplyReward() {
  if (!m_current || m_current->RewardStack < 1) return;
  // A reward that cannot be paid (no amount, or no reward row) would keep the input locked for ever: it is
  // dropped instead.
  const int amount = static_cast<int>(m_current->RewardValue);
  if (amount <= 0 || !m_current->RewardData) {
    engine::Log::Warn("sub-target: reward of kind {} and value {} cannot be paid; dropped",
                      static_cast<int>(m_current->RewardType), m_current->RewardValue);
    m_current->RewardStack = 0;
    Window.Play("SubTargetWindow_idol");
    EndReadyReward();
    return;
  }
  Window.Play("SubTargetWindow_idol");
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
      // One comet per move: a stack of 2 at amount 3 makes 6, the last due 5 intervals after the
      // first. All mark the board unstable now, including those not yet launched.
      for (int i = 0; i < comets; ++i) {
        if (board) board->OnElementUnstable();
        ++m_comets;
        // Capturing s by reference reaches the settings object itself, not this call's stack, so
        // the settings must live until the last comet starts.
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
      // The slots are chosen once, before any piece changes state. If fewer than n qualify, the
      // rest of the reward is not kept.
      for (Slot* slot : ChooseRewardSlots(n)) {
        slot->GetPiece()->State().TryChangeState(board::PieceStateType::ChangingToOtherPiece);
        FlowContext::LockControl();
        if (board) board->OnElementUnstable();
        FlowContext::PlaySe(SoundName::MoveCountToBombEffect);
        ++m_comets;
        board::Piece* target = slot->GetPiece();
        engine::tween::DelayedCall(s.rewardPieceCometMoveDuation, [this, slot, target, type] {
          --m_comets;
          // By landing time the slot may hold another piece or none. Comparing first means target
          // is used only while it still sits in the slot.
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

// A swappable cross neighbour that a colour sweep can target is needed too, so that the bomb has a
// swap to make.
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

// Three passes run until n slots are taken: the level's preferred positions, then for a
// ColorSweepBomb the slots with a fitting neighbour, then any replaceable slot. With too few
// candidates the list is shorter than n.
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
  // A copy, because the shuffles below would otherwise reorder the wave's or the board's own list.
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
