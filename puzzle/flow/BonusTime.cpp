#include "puzzle/flow/BonusTime.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/GainCoinManager.h"
#include "puzzle/flow/MoveAndResult.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/Waves.h"

namespace puzzle::flow {

using board::Piece;
using board::Slot;

namespace {
bool IsBombPiece(const Piece* p) {
  return p && (dynamic_cast<const board::IBomb*>(p) || board::Services::Gimmicks().IsColorSweepBomb(p));
}
std::vector<Slot*> WaveSlots(WaveManager& waves) {
  if (waves.CurrentWave) return waves.CurrentWave->Slots;
  auto* b = FlowContext::Board();
  return b ? b->SlotList : std::vector<Slot*>{};
}
}  // namespace

BonusTimeManager::~BonusTimeManager() { m_disposer.Dispose(); }

void BonusTimeManager::Activate() {
  if (IsActive || HasRun) return;
  IsActive = true;
  HasRun = true;
  m_coins.GainLevelCoin();
  if (auto* board = FlowContext::Board()) {
    m_disposer.Add(board->OnBoardStableObservable().Subscribe([this](const engine::Unit&) { OnBoardStable(); }));
    m_disposer.Add(board->OnBoardElementDestroyStartObservable().Subscribe(
        [this](board::BoardElement* e) { FlyToCargo(e); }));
  }
  m_disposer.Add(engine::Engine::Current().AddFrameHook(engine::FramePhase::FixedUpdate, [this] { FixedStep(); }));
  m_onActivate.OnNext({});
  board::FallPathManager::UpdateAllSupplyArea();
  OnBoardStable();
}

void BonusTimeManager::FixedStep() {
  if (!IsActive) return;
  BonusProcessDuration -= static_cast<float>(engine::Time::Get().fixedDeltaTime);
  if (BonusProcessDuration > 0) return;
  if (Piece* p = GetDetonatablePiece()) {
    DetonateBomb(p);
    return;
  }
  // A detonation that left the board still (nothing fell, nothing broke) brings no stable moment; the
  // next step is taken here so moves left still turn into bombs and the end still comes.
  auto* board = FlowContext::Board();
  if (GenerateBombCometCount == 0 && m_flying == 0 && board && board->IsBoardStable()) OnBoardStable();
}

void BonusTimeManager::OnBoardStable() {
  if (!IsActive) return;
  if (Piece* p = GetDetonatablePiece()) {
    DetonateBomb(p);
    return;
  }
  auto* board = FlowContext::Board();
  if (m_moves.RemainMove() > 0) {
    const int launched = GenerateBombCometCount;
    GenerateBomb();
    BonusProcessDuration = m_ctx.settings.bonusDetonateInterval;
    // Moves left but nothing that can take a bomb: no comet flies and no stable board follows, so the
    // bonus time ends here.
    if (GenerateBombCometCount > launched) return;
  }
  if (!board || board->IsBoardStable()) Deactivate();
}

void BonusTimeManager::FlyToCargo(board::BoardElement* element) {
  auto* piece = dynamic_cast<board::NormalPiece*>(element);
  if (!IsActive || !piece || piece->IsMovingToTargetIcon()) return;
  piece->SetIsMovingToTargetIcon(true);
  piece->OnStartMoveToTargetIconObserver().OnNext({});
  ++m_flying;
  const engine::Vector3 start = piece->transform()->position();
  const engine::Vector3 end(m_waves.CameraPosition.x - 4, m_waves.CameraPosition.y + 6, start.z);
  engine::tween::Path(piece->transform(), {start, (start + end) * 0.5f + engine::Vector3(0, 1, 0), end},
               m_ctx.settings.cargoFlightDuration)
      .SetLink(piece)
      .OnComplete([this, piece] {
        --m_flying;
        OnDestroyedNormalPiece();
        FlowContext::PlaySe(SoundName::LoadFruitOnBonusTime);
        if (auto* b = FlowContext::Board()) b->RemoveBoardElement(piece, false);
      });
}

void BonusTimeManager::OnDestroyedNormalPiece() {
  if (!IsActive || IsFinishedCollect) return;
  ++CollectedPieces;
  m_coins.OnDestroyNormalPiece();
  m_onDestroyNormalPiece.OnNext({});
}

PieceType BonusTimeManager::GetRandomBombType() {
  const auto& table = m_ctx.settings.bonusBombs;
  int total = 0;
  for (const auto& row : table) total += std::max(0, row.m_appearanceRate);
  if (table.empty()) return PieceType::SmallBomb;
  if (total <= 0) return table.front().m_pieceType;
  int r = engine::Engine::Current().random.Range(0, total);
  for (const auto& row : table) {
    r -= std::max(0, row.m_appearanceRate);
    if (r < 0) return row.m_pieceType;
  }
  return table.back().m_pieceType;
}

Piece* BonusTimeManager::GetDetonatablePiece() {
  auto slots = WaveSlots(m_waves);
  FlowContext::Shuffle(slots);
  for (Slot* s : slots) {
    Piece* p = s->GetPiece();
    if (IsBombPiece(p) && p->StateType() != board::PieceStateType::Destroying && p->FrontLayers().empty()) return p;
  }
  return nullptr;
}

void BonusTimeManager::DetonateBomb(Piece* piece) {
  auto& gimmicks = board::Services::Gimmicks();
  if (gimmicks.IsColorSweepBomb(piece)) {
    // Aimed at the colour with the most pieces: any neighbour of that colour arms it.
    auto* board = FlowContext::Board();
    const ColorLabel color = board ? board->GetBiggestPieceColorInWave() : ColorLabel::None;
    Slot* target = nullptr;
    if (board)
      for (Slot* s : WaveSlots(m_waves))
        if (auto* c = dynamic_cast<board::IColored*>(s->GetPiece()); c && c->GetColor() == color) {
          target = s;
          break;
        }
    gimmicks.ArmColorSweep(piece, target);
  } else if (auto* bomb = dynamic_cast<board::IBomb*>(piece)) {
    bomb->SetComboID(gimmicks.GetNewComboID());
    bomb->Detonate();
  }
  BonusProcessDuration = m_ctx.settings.bonusDetonateInterval;
}

void BonusTimeManager::GenerateBomb() {
  auto slots = WaveSlots(m_waves);
  const int k = std::clamp(m_moves.RemainMove(), 0, static_cast<int>(slots.size()) / 3);
  std::vector<Slot*> candidates;
  for (Slot* s : slots)
    if (s->IsPieceChangeable() && dynamic_cast<board::NormalPiece*>(s->GetPiece())) candidates.push_back(s);
  FlowContext::Shuffle(candidates);
  candidates.resize(std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(k)));
  for (Slot* slot : candidates) {
    const PieceType type = GetRandomBombType();
    if (!FlowContext::CanGenerate(type)) continue;
    m_moves.SetRemainMove(m_moves.RemainMove() - 1);
    ++GenerateBombCometCount;
    FlowContext::PlaySe(SoundName::MoveCountToBombEffect);
    engine::tween::DelayedCall(m_ctx.settings.bonusCometMoveDuration, [this, slot, type] {
      --GenerateBombCometCount;
      if (!IsActive) return;
      FlowContext::ReplacePiece(slot, type);
      FlowContext::PlaySe(SoundName::BonusTimeBombGenerate);
      // The comets leave the board still; the new bomb's step runs at once.
      if (auto* b = FlowContext::Board(); b && b->IsBoardStable() && GenerateBombCometCount == 0) OnBoardStable();
    });
  }
}

void BonusTimeManager::Deactivate() {
  if (!IsActive) return;
  IsActive = false;
  if (auto* board = FlowContext::Board()) m_ctx.app.NormalPieceDestroyTotal += board->NormalPieceDestroyCount;
  m_disposer.Clear();
  m_coins.FixWindow();
  FlowContext::SendScript("onTrigger(\"bonusTimeEnd\")");
  m_onExit.OnNext({});
}

void BonusTimeManager::SkipButton() {
  if (!IsActive) return;
  SkipManager(m_ctx, m_moves, *this, m_coins).RoughSkip();
  Deactivate();
}

int SkipManager::RoughSkip() {
  auto* board = FlowContext::Board();
  int destroyed = 0;
  std::map<PieceType, int> bombs;
  if (board) {
    for (Piece* p : board->Pieces) {
      if (!p || !p->gameObject()->activeSelf()) continue;
      if (auto* n = dynamic_cast<board::NormalPiece*>(p); n && n->IsMovingToTargetIcon()) ++destroyed;
      if (IsBombPiece(p)) ++bombs[p->GetPieceType()];
    }
  }
  m_moves.SetRemainMove(m_moves.RemainMove() + m_bonus.GenerateBombCometCount);
  for (int i = m_moves.RemainMove(); i > 0; --i) ++bombs[m_bonus.GetRandomBombType()];
  m_moves.SetRemainMove(0);
  auto& random = engine::Engine::Current().random;
  const int threshold = m_coins.AddPieceTypeCoin();
  for (const auto& row : m_ctx.settings.skipBombData) {
    auto it = bombs.find(row.m_bombType);
    if (it == bombs.end()) continue;
    for (int i = 0; i < it->second; ++i) {
      if (!m_coins.IsAddedGeneratePieceColor && m_coins.BonusCoinCount >= threshold) m_coins.IsAddedGeneratePieceColor = true;
      const auto& range = m_coins.IsAddedGeneratePieceColor ? row.DestroyyPieceCountAfterPieceColorAdded()
                                                             : row.m_destroyPieceCount;
      destroyed += random.Range(range.m_mini, range.m_max + 1);
    }
  }
  m_coins.Skip(destroyed);
  return destroyed;
}

}  // namespace puzzle::flow
