/*
 * Plays out bonus time as a loop with two drivers, the board's stable event and a fixed-step
 * timer. Both first look for a bomb to detonate; when none can go off, the stable step spends
 * moves on comets that land as bombs, and with nothing left it calls Deactivate. Destroyed plain
 * pieces are counted when they land in the cargo. SkipManager cuts the loop short, by an estimate
 * or by a replay on the slots' skip views.
 */
#include "puzzle/flow/BonusTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/SkipSlot.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/flow/GainCoinManager.h"
#include "puzzle/flow/MoveAndResult.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/Waves.h"

namespace puzzle::flow {

using board::Piece;
using board::Slot;

namespace {
// The piece knows whether it is a bomb; only the colour sweep needs asking, and only a piece of its kind can be
// one (the search asks every slot on every step of bonus time). Most slots hold plain pieces, which the piece
// also knows itself, so they are answered without asking their kind.
bool IsBombPiece(const Piece* p) {
  if (!p) return false;
  if (p->Bomb()) return true;
  return !p->AsNormalPiece() && p->GetPieceType() == PieceType::ColorSweepBomb &&
         board::Services::Gimmicks().IsColorSweepBomb(p);
}
#ifdef NDEBUG
constexpr bool kCheckBombCount = false;
#else
constexpr bool kCheckBombCount = true;
#endif
void CheckNoBomb(const std::vector<Slot*>& slots) {
  for (Slot* s : slots)
    if (IsBombPiece(s->GetPiece())) {
      std::fprintf(stderr, "bonus time: the board lists no bomb, but (%d, %d) holds one\n", s->Position.x,
                   s->Position.y);
      std::abort();
    }
}
const std::vector<Slot*>& WaveSlots(WaveManager& waves) {
  static const std::vector<Slot*> none;
  if (waves.CurrentWave) return waves.CurrentWave->Slots;
  auto* b = FlowContext::Board();
  return b ? b->SlotList : none;
}
}  // namespace

BonusTimeManager::~BonusTimeManager() { m_disposer.Dispose(); }

const foundation::ScriptBinding& BonusTimeManager::GetBinding() const {
  using B = BonusTimeManager;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("BonusTimeManager")
                                                       .Op("Activate", &B::Activate)
                                                       .Op("Deactivate", &B::Deactivate)
                                                       .Op("OnBoardStable", &B::OnBoardStable)
                                                       .Op("OnDestroyedNormalPiece", &B::OnDestroyedNormalPiece)
                                                       .Op("GenerateBomb", &B::GenerateBomb)
                                                       .Field("IsActive", &B::IsActive)
                                                       .Field("IsFinishedCollect", &B::IsFinishedCollect)
                                                       .Field("GenerateBombCometCount", &B::GenerateBombCometCount);
  return binding;
}

// HasRun stays set after the end, so a second call does nothing until Reset. The observers hear of
// the start before OnBoardStable is called, because with no bomb and no move left that call can
// end bonus time right here.
void BonusTimeManager::Activate() {
  if (IsActive || HasRun) return;
  IsActive = true;
  HasRun = true;
  IsFinishedCollect = false;
  // No combo count or caption during bonus time.
  if (auto* combos = gimmicks::BombComboManager::Instance()) combos->IsActive = false;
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
  // Once the time has run out a bomb may go off even while the board is still moving.
  // OnBoardStable does not look at this timer.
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
    // GenerateBomb raises the count once per comet, so a higher count afterwards shows that at
    // least one was launched.
    const int launched = GenerateBombCometCount;
    GenerateBomb();
    BonusProcessDuration = m_ctx.settings.bonusDetonateInterval;
    // Moves left but nothing that can take a bomb: no comet flies and no stable board follows, so the
    // bonus time ends here.
    if (GenerateBombCometCount > launched) return;
  }
  // Activate calls this without asking whether the board is still; on a moving board the end is
  // left to a later stable event or fixed step.
  if (!board || board->IsBoardStable()) Deactivate();
}

void BonusTimeManager::FlyToCargo(board::BoardElement* element) {
  if (!IsActive) return;
  auto* piece = engine::CachedCast<board::NormalPiece>(element);
  // The flag marks a piece already on its way, so a second destroy event neither starts another
  // flight nor counts it twice.
  if (!piece || piece->IsMovingToTargetIcon()) return;
  piece->SetIsMovingToTargetIcon(true);
  piece->OnStartMoveToTargetIconObserver().OnNext({});
  // Until the count is back at 0, FixedStep takes no stable step of its own, which leaves the
  // pieces time to land.
  ++m_flying;
  const engine::Vector3 start = piece->transform()->position();
  engine::Vector3 end(m_waves.CameraPosition.x - 4, m_waves.CameraPosition.y + 6, start.z);
  if (auto* cargo = CargoFruitsTransform.Get()) end = cargo->position();
  end.z = start.z;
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

// Landed pieces and the exact skip's reports both come through here. Nothing counts once
// IsFinishedCollect is set, so the skip must report before it calls EndBySkip.
void BonusTimeManager::OnDestroyedNormalPiece() {
  if (!IsActive || IsFinishedCollect) return;
  ++CollectedPieces;
  m_coins.OnDestroyNormalPiece();
  m_onDestroyNormalPiece.OnNext({});
}

// A weighted draw: r is lowered by each rate until it drops below 0. With rates 50, 30 and 20 and
// r = 80 it goes 30, 0, -20, so the third row wins. An empty table gives SmallBomb and a table of
// zero rates its first row, both without a draw.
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

// Returns a random bomb that can go off now, or null. Each way out makes the draws of a shuffle of
// slots.size() entries; a new early return without DrawShuffle would shift the later random
// results for the same seed.
Piece* BonusTimeManager::GetDetonatablePiece() {
  // Asked on every fixed step while the board settles. The random order is drawn even when no bomb stands,
  // so a seed plays the same game whatever the board holds.
  const auto& slots = WaveSlots(m_waves);
  auto detonatable = [](const Piece* p) {
    return IsBombPiece(p) && p->StateType() != board::PieceStateType::Destroying && p->FrontLayers().empty();
  };
  // Mostly the board lists no bomb at all (the last one has gone off and the board settles): no slot need
  // be asked. Debug builds ask them all the same and stop when one holds a bomb.
  if (auto* board = FlowContext::Board(); board && board->ListedBombCount() == 0) {
    if (kCheckBombCount) CheckNoBomb(slots);
    DrawShuffle(slots.size());
    return nullptr;
  }
  // Mostly no bomb, or one, stands: then the order decides nothing and only its draws are made.
  Piece* only = nullptr;
  int count = 0;
  for (Slot* s : slots) {
    Piece* p = s->GetPiece();
    if (!detonatable(p)) continue;
    if (++count > 1) break;
    only = p;
  }
  if (count <= 1) {
    DrawShuffle(slots.size());
    return only;
  }
  m_searchOrder.resize(slots.size());
  ShuffleIndices(m_searchOrder);
  for (int i : m_searchOrder)
    if (Piece* p = slots[static_cast<std::size_t>(i)]->GetPiece(); detonatable(p)) return p;
  return nullptr;
}

// Handles two kinds apart: a colour sweep is armed with a target slot, other bombs detonate at
// once under a new combo ID, which has to be in place before Detonate runs.
void BonusTimeManager::DetonateBomb(Piece* piece) {
  auto& gimmicks = board::Services::Gimmicks();
  if (gimmicks.IsColorSweepBomb(piece)) {
    // Aimed at the colour with the most pieces: any neighbour of that colour arms it.
    auto* board = FlowContext::Board();
    const ColorLabel color = board ? board->GetBiggestPieceColorInWave() : ColorLabel::None;
    Slot* target = nullptr;
    if (board)
      for (Slot* s : WaveSlots(m_waves))
        if (auto* c = engine::CachedCast<board::IColored>(s->GetPiece()); c && c->GetColor() == color) {
          target = s;
          break;
        }
    gimmicks.ArmColorSweep(piece, target);
  } else if (auto* bomb = engine::CachedCast<board::IBomb>(piece)) {
    bomb->SetComboID(gimmicks.GetNewComboID());
    bomb->Detonate();
  }
  BonusProcessDuration = m_ctx.settings.bonusDetonateInterval;
}

void BonusTimeManager::GenerateBomb() {
  const auto& slots = WaveSlots(m_waves);
  // One batch covers at most a third of the slots: with 64 slots and 30 moves at most 64 / 3 = 21
  // comets start, and the other moves wait for a later stable step.
  const int k = std::clamp(m_moves.RemainMove(), 0, static_cast<int>(slots.size()) / 3);
  std::vector<Slot*> candidates;
  for (Slot* s : slots)
    if (s->IsPieceChangeable() && engine::CachedCast<board::NormalPiece>(s->GetPiece())) candidates.push_back(s);
  FlowContext::Shuffle(candidates);
  candidates.resize(std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(k)));
  for (Slot* slot : candidates) {
    const PieceType type = GetRandomBombType();
    // The check comes before the move is paid, so a kind that cannot be made here costs nothing.
    if (!FlowContext::CanGenerate(type)) continue;
    // The move is paid at launch, not at landing. GenerateBombCometCount remembers it until then,
    // and both skips add that count back to the moves.
    m_moves.SetRemainMove(m_moves.RemainMove() - 1);
    ++GenerateBombCometCount;
    FlowContext::PlaySe(SoundName::MoveCountToBombEffect);
    engine::tween::DelayedCall(m_ctx.settings.bonusCometMoveDuration, [this, slot, type] {
      // The count drops before anything else, even when bonus time has ended meanwhile. Of three
      // comets landing together only the last sees 0 and may start the next step, when their bombs
      // have been placed.
      --GenerateBombCometCount;
      if (!IsActive) return;
      FlowContext::ReplacePiece(slot, type);
      FlowContext::PlaySe(SoundName::BonusTimeBombGenerate);
      // The comets leave the board still; the new bomb's step runs at once.
      if (auto* b = FlowContext::Board(); b && b->IsBoardStable() && GenerateBombCometCount == 0) OnBoardStable();
    });
  }
}

// The guard lets only the first call add to the total and send the end. IsActive falls before
// anyone is notified, so from then on late comets place no bomb and late landings count nothing.
void BonusTimeManager::Deactivate() {
  if (!IsActive) return;
  IsActive = false;
  if (auto* board = FlowContext::Board()) m_ctx.app.NormalPieceDestroyTotal += board->NormalPieceDestroyCount;
  m_disposer.Clear();
  m_coins.FixWindow();
  FlowContext::SendScript("onTrigger(\"bonusTimeEnd\")");
  m_onExit.OnNext({});
}

// Goes back silently: unlike Deactivate it sends no script trigger and no exit event. Clearing
// HasRun lets Activate work again.
void BonusTimeManager::Reset() {
  m_disposer.Clear();
  IsActive = IsFinishedCollect = HasRun = false;
  BonusProcessDuration = 0;
  GenerateBombCometCount = CollectedPieces = 0;
  CargoFruitsTransform = nullptr;
  m_flying = 0;
  m_searchOrder.clear();
}

void BonusTimeManager::SkipButton() {
  if (!IsActive) return;
  // The skip manager lives for this call only. Skip ends bonus time itself through EndBySkip,
  // whereas RoughSkip only pays the coins, so Deactivate has to follow it.
  SkipManager skip(m_ctx, m_moves, *this, m_coins);
  if (m_ctx.settings.isExactSkip) {
    skip.Skip();
    return;
  }
  skip.RoughSkip();
  Deactivate();
}

void BonusTimeManager::EndBySkip() {
  if (!IsActive) return;
  IsFinishedCollect = true;
  FlowContext::SendScript("onTrigger(\"skip\")");
  // The full end (the clear sequence waits for the exit), which also sends "bonusTimeEnd".
  Deactivate();
}

int SkipManager::RoughSkip() {
  auto* board = FlowContext::Board();
  int destroyed = 0;
  std::map<PieceType, int> bombs;
  if (board) {
    for (Piece* p : board->Pieces) {
      if (!p || !p->gameObject()->activeSelf()) continue;
      if (auto* n = engine::CachedCast<board::NormalPiece>(p); n && n->IsMovingToTargetIcon()) ++destroyed;
      if (IsBombPiece(p)) ++bombs[p->GetPieceType()];
    }
  }
  // Comets in the air were already paid for as moves: 3 moves left and 2 comets give 5 more bombs.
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

// --- the exact skip ---

namespace {
bool IsPlain(const Piece* p) { return p && p->GetPieceType() == PieceType::NormalPiece; }
}  // namespace

// m_made keeps the replay's pieces, whatever became of them in the views. The views may still
// point at them afterwards, so read those only while this object lives.
SkipManager::~SkipManager() {
  auto* pools = board::ObjectPoolManager::Instance();
  for (Piece* p : m_made)
    if (pools) pools->Return(p);
}

Piece* SkipManager::MakePiece(PieceType type) {
  auto* pools = board::ObjectPoolManager::Instance();
  Piece* p = pools ? pools->Rent<Piece>(board::ObjectPoolManager::ConvertPieceType(type)) : nullptr;
  if (!p) return nullptr;
  if (auto* c = p->Colored()) {
    auto* rates = board::PieceColorRateManager::Instance();
    c->SetColor(rates ? rates->GetColor() : ColorLabel::Red);
  }
  p->Initialize();
  // Nothing of the replay is drawn or moves.
  p->gameObject()->SetActive(false);
  m_made.push_back(p);
  return p;
}

// Leaves the slot empty and unchecked, which tells Skip that another round is needed. It does not
// look at what the slot held; the callers choose.
void SkipManager::Report(board::SkipSlot* slot) {
  slot->m_piece = nullptr;
  slot->IsChecked = false;
  ++m_reported;
  m_bonus.OnDestroyedNormalPiece();
}

// Sets up the skip views from the live wave, then finishes in them the matches and blasts already
// under way.
void SkipManager::Initialize() {
  m_wave.clear();
  auto* board = FlowContext::Board();
  if (!board) return;
  for (Slot* s : WaveSlots(m_bonus.Waves())) {
    auto& sk = s->Skip();
    sk.Initialize();
    if (sk.m_piece && sk.m_piece->StateType() == board::PieceStateType::Destroying) sk.m_piece = nullptr;
    m_wave.push_back(&sk);
  }
  if (auto* matches = board::MatchManager::Instance()) {
    for (const auto& m : matches->Matches) {
      for (auto p : m->SlotPositions)
        if (auto* sk = board->GetSkipSlot(p)) Report(sk);
      // Placed after the reports, which would otherwise empty the base slot again.
      if (m->GeneratePieceType != PieceType::None)
        if (auto* sk = board->GetSkipSlot(m->SearchBasePosition)) sk->m_piece = MakePiece(m->GeneratePieceType);
    }
  }
  if (auto* blasts = gimmicks::BombExplosionManager::Instance()) {
    for (const auto* blast : blasts->BombExplosions())
      for (auto p : blast->TargetPiecePositions) {
        auto* sk = board->GetSkipSlot(p);
        if (!sk || !sk->m_piece) continue;
        if (sk->m_piece->Bomb()) Explode(sk);
        else Report(sk);
      }
  }
}

// Moves pieces until no empty slot is left unsearched. A slot that gives its piece away becomes
// unchecked and is searched in turn, so a hole wanders up to its supply.
void SkipManager::UpdatePiecePosition() {
  for (auto* sk : m_wave) sk->IsChecked = sk->m_piece != nullptr;
  // Supply lines that loop through warp gates could pass pieces round for ever; every piece travels at
  // most the wave's length, so that many searches per slot are enough.
  const std::size_t limit = (m_wave.size() + 2) * (m_wave.size() + 2);
  for (std::size_t n = 0; n < limit; ++n) {
    auto it = std::find_if(m_wave.begin(), m_wave.end(), [](auto* sk) { return sk->IsEmpty() && !sk->IsChecked; });
    if (it == m_wave.end()) return;
    SearchPieceSupply(*it);
  }
  engine::Log::Warn("skip: the supply lines did not settle");
  for (auto* sk : m_wave) sk->IsChecked = true;
}

// Fills the slot from the first source that can give a piece and returns that piece, or null.
// Setting IsChecked before the recursion keeps lines that loop back from being followed for ever.
Piece* SkipManager::SearchPieceSupply(board::SkipSlot* slot) {
  slot->IsChecked = true;
  auto* board = FlowContext::Board();
  Slot* real = slot->GetSlot();
  if (!board) return nullptr;
  if (real->IsPieceGenerator()) return slot->m_piece = MakePiece(PieceType::NormalPiece);
  for (const auto& g : slot->SupplySource()) {
    if (board->IsBanPieceMoveByPartition(real->Position, g.m_direction)) continue;
    Slot* from = board->GetAdjacentSlot(real->Position, g.m_direction);
    if (!from || !board->IsSlotInCurrentWave(from)) continue;
    auto* n = &from->Skip();
    if (n->IsEmpty()) {
      if (n->IsChecked) continue;
      if (from->IsPieceGenerator()) {
        n->IsChecked = false;
        return slot->m_piece = MakePiece(PieceType::NormalPiece);
      }
      if (Piece* got = SearchPieceSupply(n)) {
        // The nested call has already put the piece into n, so n is emptied or two slots would
        // hold it. With A fed by B, B by C, and only C filled, the piece ends in A, and B and C
        // are searched again.
        slot->m_piece = got;
        n->m_piece = nullptr;
        n->IsChecked = false;
        return got;
      }
      continue;
    }
    if (n->IsFallable()) {
      slot->m_piece = n->m_piece;
      n->m_piece = nullptr;
      n->IsChecked = false;
      return slot->m_piece;
    }
  }
  return nullptr;
}

// Finds the matches first and only then changes slots, so that no search sees a half-cleared wave.
void SkipManager::SearchAndActivateMatch() {
  auto* matches = board::MatchManager::Instance();
  auto* board = FlowContext::Board();
  if (!matches || !board) return;
  std::vector<std::shared_ptr<board::Match>> found;
  for (auto* sk : m_wave) {
    // A line is found from each of its cells; one finding is enough.
    if (std::any_of(found.begin(), found.end(), [sk](const auto& m) { return m->Contains(sk->GetPosition()); })) continue;
    if (auto m = matches->SearchMatch(sk, false, nullptr)) found.push_back(m);
  }
  matches->SkipMatches = found;
  for (const auto& m : found) {
    // The plain check also keeps a cell shared by two matches from being reported twice: the first
    // report leaves it empty.
    for (auto p : m->SlotPositions)
      if (auto* sk = board->GetSkipSlot(p); sk && IsPlain(sk->m_piece)) Report(sk);
    if (m->GeneratePieceType != PieceType::None)
      if (auto* sk = board->GetSkipSlot(m->SearchBasePosition)) {
        sk->m_piece = MakePiece(m->GeneratePieceType);
        sk->IsChecked = false;
      }
  }
  matches->SkipMatches.clear();
}

void SkipManager::DetonateBombs() {
  for (auto* sk : m_wave) Explode(sk);
}

// The slot is emptied before its targets are visited, which ends the recursion when two bombs
// reach each other: A sets off B, and B finds A's slot empty. Pieces that are neither plain nor
// bombs stay.
void SkipManager::Explode(board::SkipSlot* slot) {
  board::IBomb* bomb = slot->m_piece ? slot->m_piece->Bomb() : nullptr;
  auto* board = FlowContext::Board();
  if (!bomb || !board) return;
  const auto offsets = bomb->TargetPositions();
  const auto at = slot->GetPosition();
  slot->m_piece = nullptr;
  slot->IsChecked = false;
  for (auto d : offsets) {
    auto* sk = board->GetSkipSlot(at + d);
    if (!sk || !sk->m_piece) continue;
    if (IsPlain(sk->m_piece)) Report(sk);
    else if (sk->m_piece->Bomb()) Explode(sk);
  }
}

// Returns true when there were moves to spend, so Skip plays another round. The first plain pieces
// in wave order are replaced without being reported; moves that find none are dropped.
bool SkipManager::ChangeMovesToBombs() {
  if (m_moves.RemainMove() <= 0) return false;
  for (int i = m_moves.RemainMove(); i > 0; --i) {
    auto it = std::find_if(m_wave.begin(), m_wave.end(), [](auto* sk) { return IsPlain(sk->m_piece); });
    if (it == m_wave.end()) break;
    Piece* bomb = MakePiece(m_bonus.GetRandomBombType());
    if (!bomb) break;
    (*it)->m_piece = bomb;
    (*it)->IsChecked = false;
  }
  m_moves.SetRemainMove(0);
  return true;
}

int SkipManager::Skip() {
  m_reported = 0;
  // Moves still flying as comets come back as moves.
  m_moves.SetRemainMove(m_moves.RemainMove() + m_bonus.GenerateBombCometCount);
  Initialize();
  // Each round destroys or settles something, and the moves turn into bombs once; the cap only guards a
  // board that keeps itself busy (a generator feeding a line that matches for ever).
  for (int round = 0; round < 10000; ++round) {
    UpdatePiecePosition();
    SearchAndActivateMatch();
    DetonateBombs();
    const bool unsettled = std::any_of(m_wave.begin(), m_wave.end(), [](auto* sk) { return !sk->IsChecked; });
    // The order of the two tests matters: moves are spent only after a round that left no slot
    // unchecked, and the loop ends when none remain.
    if (!unsettled && !ChangeMovesToBombs()) break;
  }
  // Pieces already flying on the live board would land after the end and count nothing, so they
  // are counted here, before EndBySkip closes the count.
  if (auto* board = FlowContext::Board())
    for (Piece* p : board->Pieces)
      if (p && p->gameObject()->activeSelf() && p->StateType() == board::PieceStateType::MovingToCargo) {
        ++m_reported;
        m_bonus.OnDestroyedNormalPiece();
      }
  m_bonus.EndBySkip();
  return m_reported;
}

}  // namespace puzzle::flow
