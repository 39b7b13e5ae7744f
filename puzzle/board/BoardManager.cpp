/*
 * Holds the board's slots, pieces, partitions and other elements, and takes a level from its
 * records to a playable board and back into the pools. New elements are rented, listed and linked,
 * so that their stability reports feed one count. When that count falls to zero, a cascade lets
 * matches, gimmicks and rewards act in a fixed order; a step that sets something moving ends the
 * pass, and the next rest starts it from the top. Slots, SlotList and the grid index describe the
 * same slots and must change together. Removal keeps the stability link until last, so an element
 * taken away in motion still leaves the count.
 */
#include "puzzle/board/BoardManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <iterator>
#include <utility>

#include "engine/Cast.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Screen.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/FallDirectionIndicator.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/PieceGenerator.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/PredictionSlot.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {

BoardManager::BoardManager() : m_autoPlayBest(std::make_unique<Reach>()) {}
BoardManager::~BoardManager() = default;

engine::Transform* BoardManager::MakeParent(const char* name) {
  // The first call finds no common parent and hangs its node under this object; later calls hang
  // theirs under that node. AwakeChild therefore has to make "BoardElements" first.
  auto* go = engine::GameObject::Create(name, m_boardElementParent ? m_boardElementParent : transform());
  return go->transform();
}

void BoardManager::AwakeChild() {
  if (!m_boardElementParent) m_boardElementParent = MakeParent("BoardElements");
  if (!m_slotParent) m_slotParent = MakeParent("Slots");
  if (!m_pieceParent) m_pieceParent = MakeParent("Pieces");
  if (!m_frontLayerParent) m_frontLayerParent = MakeParent("FrontLayers");
  if (!m_slotPartitionParent) m_slotPartitionParent = MakeParent("SlotPartitions");
  if (!m_spriteEffectParent) m_spriteEffectParent = MakeParent("SpriteEffects");
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) {
    // The old level's elements go back to their pools before the counters and gimmicks are set up
    // for the new one.
    Clear();
    Initialize();
  });
  // Wide screens show the board a little smaller; narrower ones keep the scene's scale.
  if (engine::Screen::width() >= ConstantValue::IPhoneXScreenHeight)
    m_boardElementParent->SetLocalScale({ConstantValue::IPhoneXSlotSize, ConstantValue::IPhoneXSlotSize, 1});
}

void BoardManager::OnDestroy() {
  SingletonBehaviour<BoardManager>::OnDestroy();
  m_levelInit.Dispose();
  // The linked handlers hold a pointer to this board, so they leave the elements' streams before
  // the board is gone.
  m_links.ReleaseAll();
  m_removeDisposers.clear();
}

// --- stability and destruction ---

namespace {
using UnitHandler = std::function<void(const Unit&)>;
// A kind that can be set off: a bomb, or a colour sweep (a piece keeps its kind while listed).
bool IsBombKind(const Piece* p) {
  // The answer must be the same when a piece is listed and when it is removed, or m_listedBombs
  // drifts away from the number of bombs in Pieces.
  return p->Bomb() || (!p->AsNormalPiece() && p->GetPieceType() == PieceType::ColorSweepBomb);
}
}  // namespace

// The handlers capture the address of this record, so a record has to stay where it was built and
// cannot be copied or moved elsewhere.
ElementLinks::ElementLinks(BoardManager* board)
    : board(board),
      becameUnstable(UnitHandler([this, board](const Unit&) { board->OnLinkedUnstable(*this); })),
      becameStable(UnitHandler([this, board](const Unit&) { board->OnLinkedStable(*this); })),
      destroyStarted(UnitHandler([this, board](const Unit&) { board->OnLinkedDestroyStart(*this); })),
      destroyEnded(UnitHandler([this, board](const Unit&) { board->OnLinkedDestroyEnd(*this); })) {}

// Finds the element's record or gives it one. A returned record is used again before a new one is
// built, and its handlers need no rebuilding because they read the element from the record when
// they run.
ElementLinks& BoardManager::LinkTable::Of(BoardElement* element) {
  auto [it, fresh] = byElement.try_emplace(element, nullptr);
  if (fresh) {
    if (free.empty()) {
      store.emplace_back(board);
      free.push_back(&store.back());
    }
    it->second = free.back();
    free.pop_back();
  }
  it->second->element = element;
  return *it->second;
}

void BoardManager::LinkTable::ReleaseAll() {
  // Walked over a copy: an unlink may let go of callbacks whose owners come back to the table.
  auto all = std::move(byElement);
  // A moved-from map may hold anything valid, so it is emptied explicitly before the callbacks
  // below can add to it.
  byElement.clear();
  for (auto& [element, links] : all) {
    links->Reset();
    free.push_back(links);
  }
}

// An element known only by its base type is asked by cast whether it reports stability. It passes
// no common base, so its flag is reached through virtual calls and its reports come through the
// streams. The Piece and Slot overloads know their type and skip both costs.
void BoardManager::Track(BoardElement* element) {
  Link(element, engine::CachedCast<IUnstableBoardElement>(element), nullptr);
}
void BoardManager::Track(Piece* piece) { Link(piece, piece, piece); }
void BoardManager::Track(Slot* slot) { Link(slot, slot, slot); }

void BoardManager::Link(BoardElement* element, IUnstableBoardElement* u, UnstableElementBase* base) {
  // An element that does not report stability gets no record and does not count towards the
  // board's rest.
  if (!u) return;
  auto& links = m_links.Of(element);
  links.unstable = u;
  links.base = base;
  // Followers already linked stay where they are: a second follower would only repeat the first's no-op.
  if (!links.becameUnstable.IsLinked()) u->OnBecomeUnstableObserver().Link(links.becameUnstable);
  if (!links.becameStable.IsLinked()) u->OnBecomeStableObserver().Link(links.becameStable);
  // Written on each tracking, also when the links already stood, because a pooled element may come
  // back with a different record.
  if (base) base->m_boardLinks = &links;
}

// The record is the last one the board gave this element; the stream tells whether it still follows.
void UnstableElementBase::PushBecameUnstable() {
  // A second follower makes HasOnly false, and OnNext then reaches the board together with the
  // others. On either path the board hears the change once.
  if (ElementLinks* l = m_boardLinks; l && m_onBecomeUnstable.HasOnly(l->becameUnstable))
    l->board->OnLinkedUnstable(*l);
  else
    m_onBecomeUnstable.OnNext({});
}

void UnstableElementBase::PushBecameStable() {
  if (ElementLinks* l = m_boardLinks; l && m_onBecomeStable.HasOnly(l->becameStable))
    l->board->OnLinkedStable(*l);
  else
    m_onBecomeStable.OnNext({});
}

namespace {
// The common stability part answers without a virtual call; other implementations are asked.
bool IsLinkedStable(IUnstableBoardElement* u, UnstableElementBase* base) {
  return base ? base->UnstableElementBase::IsStable() : u->IsStable();
}
void SetLinkedStable(IUnstableBoardElement* u, UnstableElementBase* base, bool value) {
  if (base)
    base->UnstableElementBase::SetIsStable(value);
  else
    u->SetIsStable(value);
}
}  // namespace

void BoardManager::OnLinkedUnstable(ElementLinks& l) {
  // The flag turns repeated reports into one: if a piece reports unstable twice, the count rises
  // by 1, and its first stable report takes that 1 away again.
  if (!IsLinkedStable(l.unstable, l.base)) return;
  SetLinkedStable(l.unstable, l.base, false);
  OnElementUnstable();
}

void BoardManager::OnLinkedStable(ElementLinks& l) {
  if (IsLinkedStable(l.unstable, l.base)) return;
  // The flag is set before the count falls, because that fall can run the whole cascade, and a
  // step in it may set this same element moving again.
  SetLinkedStable(l.unstable, l.base, true);
  OnElementStable();
}

void BoardManager::Relay(BoardElement* element) {
  auto* d = engine::CachedCast<IDestroyable>(element);
  // Whether the element is a normal piece is settled once here and kept in the record, so the
  // destroy handler needs no cast.
  Link(element, d, d && engine::CachedCast<NormalPiece>(element));
}
void BoardManager::Relay(Piece* piece) { Link(piece, piece->Destroyable(), piece->AsNormalPiece() != nullptr); }

void BoardManager::Link(BoardElement* element, IDestroyable* d, bool isNormalPiece) {
  if (!d) return;
  auto& links = m_links.Of(element);
  links.isNormalPiece = isNormalPiece;
  if (!links.destroyStarted.IsLinked()) d->OnStartDestroyObserver().Link(links.destroyStarted);
  if (!links.destroyEnded.IsLinked()) d->OnDestroyEndObserver().Link(links.destroyEnded);
}

void BoardManager::OnLinkedDestroyStart(ElementLinks& l) {
  // Counted before the event goes out, so its followers read a total that includes this piece.
  if (l.isNormalPiece) ++NormalPieceDestroyCount;
  m_onDestroyStart.OnNext(l.element);
}

void BoardManager::OnLinkedDestroyEnd(ElementLinks& l) { m_onDestroyEnd.OnNext(l.element); }

void BoardManager::OnElementUnstable() {
  ++m_unstableElementCount;
  // Sent for each element that starts to move, not just when the board leaves its rest.
  m_onBoardUnstable.OnNext({});
}

void BoardManager::OnElementStable() {
  // The count must not go below zero: from -1, the next moving element would bring it to 0 and the
  // board would pass for resting while that element still moves.
  if (m_unstableElementCount <= 0) {
    engine::Log::Debug("board: stable report with nothing unstable ignored");
    return;
  }
  --m_unstableElementCount;
  if (m_unstableElementCount <= 0) RunBoardStableCascade();
}

// Each step may set elements moving, and the pass then stops. Once those settle, OnElementStable
// calls this again from the first step, so a later step runs after the earlier ones have found
// nothing to do. Followers hear m_onBoardStable when a pass gets through to the end.
void BoardManager::RunBoardStableCascade() {
  auto& play = Services::Play();
  auto& gimmicks = Services::Gimmicks();
  auto& flow = Services::LevelFlow();
  auto unstable = [this] { return m_unstableElementCount > 0; };
  play.ActivateWaitingMatches();
  if (unstable()) return;
  gimmicks.TryGenerateMixedJuices();
  if (unstable()) return;
  // Rivers move while the level is still open; once it has a result they stay where they are.
  if (gimmicks.RiverSlideCount() > 0 && flow.GetResultType() == ResultType::Undecided) {
    gimmicks.RiverSlideAll();
    FallPathManager::UpdateAllSupplyArea();
  }
  // Noted before the refresh, so that the supply areas are brought up to date even when the river
  // has set pieces moving and the pass is about to stop. Movement begun by the refresh itself is
  // caught by the check after the combo reset.
  const bool wasUnstable = unstable();
  FallPathManager::UpdateAllSupplyArea();
  if (wasUnstable) return;
  // The combo lasts across passes that stop above; it ends at the first one in which matches,
  // juices and rivers leave the board at rest.
  gimmicks.ResetBombCombo();
  if (unstable()) return;
  gimmicks.GrowOnBoardStable();
  flow.TryApplySubTargetReward();
  if (unstable()) return;
  flow.GenerateSpecialBombIfExist();
  if (unstable()) return;
  // A relocation ends the pass without the stable event, since the pieces no longer stand where
  // they did.
  if (play.RelocatePiecesIfStalemate()) return;
  if (flow.IsSendGenerateBombTrigger() && flow.GetResultType() != ResultType::Clear) flow.SendGenerateBombTrigger();
  gimmicks.TrySetDiamondGenerateLightCountDown();
  m_onBoardStable.OnNext({});
}

// --- lookups ---

Slot* BoardManager::FindSlot(Vector2Int position) const {
  auto it = Slots.find(position);
  return it == Slots.end() ? nullptr : it->second;
}

// Keeps a search inside the view it started in: the neighbour of a prediction slot is a prediction
// slot, and that of a skip slot a skip slot. A missing start or neighbour gives null.
ISlot* BoardManager::GetSameTypeSlot(ISlot* slot, Vector2Int position) const {
  if (!slot) return nullptr;
  if (slot->IsPrediction()) return GetPredictionSlot(position);
  if (slot->IsSkip()) return GetSkipSlot(position);
  return GetSlot(position);
}

SkipSlot* BoardManager::GetSkipSlot(Vector2Int position) const {
  Slot* s = GetSlot(position);
  return s ? &s->Skip() : nullptr;
}

PredictionSlot* BoardManager::GetPredictionSlot(Vector2Int position) const {
  Slot* s = GetSlot(position);
  return s ? &s->Prediction() : nullptr;
}

void BoardManager::ResizeSlotGrid(Vector2Int lo, Vector2Int hi) {
  m_slotGridOrigin = lo;
  // Both corners belong to the box. From (-2, 0) to (3, 1) it is 6 wide and 2 high, and cell (1,
  // 1) lands at index 1 * 6 + 3 = 9. Every slot in the map must lie inside, as the loop below
  // writes without a range check.
  m_slotGridWidth = hi.x - lo.x + 1;
  m_slotGridHeight = hi.y - lo.y + 1;
  m_slotGrid.assign(static_cast<std::size_t>(m_slotGridWidth) * static_cast<std::size_t>(m_slotGridHeight), nullptr);
  m_slotGridCount = 0;
  for (auto& [q, s] : Slots) {
    m_slotGrid[static_cast<std::size_t>((q.y - lo.y) * m_slotGridWidth + (q.x - lo.x))] = s;
    ++m_slotGridCount;
  }
}

void BoardManager::IndexSlot(Slot* slot) {
  const Vector2Int p = slot->Position;
  const bool inside = p.x >= m_slotGridOrigin.x && p.y >= m_slotGridOrigin.y && p.x < m_slotGridOrigin.x + m_slotGridWidth &&
                      p.y < m_slotGridOrigin.y + m_slotGridHeight;
  if (!inside) {
    // Grow the box to take the new cell.
    Vector2Int lo = p, hi = p;
    for (auto& [q, s] : Slots) {
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // The rebuild fills the grid from Slots, so the new slot must be in that map already;
    // GenerateSlot enters it there first.
    ResizeSlotGrid(lo, hi);
    return;
  }
  Slot*& cell = m_slotGrid[static_cast<std::size_t>((p.y - m_slotGridOrigin.y) * m_slotGridWidth + (p.x - m_slotGridOrigin.x))];
  // A slot that replaces another in the same cell does not raise the count.
  if (!cell) ++m_slotGridCount;
  cell = slot;
}

// --- auto play ---

void BoardManager::SetIsAutoPlay(bool value) {
  // The first move comes a full interval after switching on. Setting true again while it is on
  // leaves the due time alone, so repeated calls cannot put the move off.
  if (value && !m_isAutoPlay) m_autoPlayDue = engine::Time::Get().time + AutoPlayInterval;
  m_autoPlayUnstableSince = -1;
  m_isAutoPlay = value;
}

void BoardManager::Update() {
  // The small tolerance keeps rounding in the added times from delaying a move by a frame.
  if (!m_isAutoPlay || engine::Time::Get().time + 1e-9 < m_autoPlayDue) return;
  AutoPlayStep();
  // Counted from now and not from the missed due time, so a long frame is not followed by a burst
  // of moves. A step that could not move waits a full interval as well.
  m_autoPlayDue = engine::Time::Get().time + AutoPlayInterval;
}

bool BoardManager::AutoPlayStep() {
  auto* swap = SwapManager::Instance();
  auto* reach = ReachManager::Instance();
  auto* control = PlayerControl::Instance();
  // The swap and reach managers are required, while a missing player control does not hold the
  // automatic player back.
  if (!swap || !reach || swap->IsSwapping() || (control && !control->IsControlable())) return false;
  // A reach read off a board still moving is stale by the time the swap lands (and swaps back), so the
  // player waits for the board to rest; an element that never settles holds it back for a bounded time.
  const double now = engine::Time::Get().time;
  if (IsBoardStable()) {
    m_autoPlayUnstableSince = -1;
  } else {
    // A negative value means that no wait is running. The start is stamped once, so later attempts
    // measure from the first time the board was found moving.
    if (m_autoPlayUnstableSince < 0) m_autoPlayUnstableSince = now;
    if (now - m_autoPlayUnstableSince < AutoPlayStableWait) return false;
  }
  bool any = false;
  {
    // Only for the scan: the swap below changes the board.
    ColorSnapshotScope snapshot(MatchManager::Instance());
    any = reach->DetectBestReach(CurrentWaveSlots(), *m_autoPlayBest);
  }
  const Reach& best = *m_autoPlayBest;
  if (!any || !best.EmptyKeySlot) return false;
  Slot* first = best.EmptyKeySlot;
  // The partner is the neighbour that the reach names: with the empty key slot at (4, 2) and a
  // swap direction of (0, 1), it is the slot at (4, 3).
  Slot* second = GetSlot(first->Position + Direction::GetVector(best.SwapDirection));
  swap->RegisterBoth(first, second);
  m_autoPlayUnstableSince = -1;
  return true;
}

bool BoardManager::IsSlotInCurrentWave(const Slot* slot) const {
  const auto& wave = CurrentWaveSlots();
  // When the wave is the whole board it is the very same list object, which the address shows, and
  // the slot's own index then answers without a search.
  if (&wave == &SlotList) return IsInSlotList(SlotList, slot);
  return std::find(wave.begin(), wave.end(), slot) != wave.end();
}

void BoardManager::ExchangePieces(Slot* slot1, Slot* slot2, bool isWorldPositionStay) {
  if (!slot1 || !slot2) return;
  slot1->ExchangePiece(slot2, isWorldPositionStay);
}

// --- level lifecycle ---

namespace {
// A board element is poolable by its own kind, so its pool is found without a type check.
void ReturnToPool(ObjectPoolManager* pools, BoardElement* element) {
  if (pools && element) pools->Return(element, element->GetObjectType());
}
}  // namespace

void BoardManager::Clear() {
  m_unstableElementCount = 0;
  // With the links gone first, reports raised while the elements are cleared below cannot reach
  // the count or start the cascade on a half-emptied board.
  m_links.ReleaseAll();
  for (auto& [e, d] : m_removeDisposers) d->Dispose();
  m_removeDisposers.clear();
  auto* pools = ObjectPoolManager::Instance();
  for (Slot* s : SlotList) {
    if (!s || s->IsDestroyed()) continue;
    s->Clear();
    ReturnToPool(pools, s);
  }
  SlotList.clear();
  Slots.clear();
  m_slotGrid.clear();
  m_slotGridWidth = m_slotGridHeight = 0;
  m_slotGridCount = 0;
  // Walked over a copy, so that a piece whose Clear changes the list does not upset the loop.
  for (Piece* p : std::vector<Piece*>(Pieces)) {
    if (!p || p->IsDestroyed()) continue;
    // The mark must fall before the piece returns to its pool; GeneratePiece would otherwise take
    // it for listed on its next use and leave it out of Pieces.
    p->m_isListedByBoard = false;
    p->Clear();
    ReturnToPool(pools, p);
  }
  Pieces.clear();
  m_listedBombs = 0;
  for (SlotPartition* p : SlotPartitions)
    ReturnToPool(pools, p);
  SlotPartitions.clear();
  for (BoardElement* e : OtherBoardElements)
    ReturnToPool(pools, e);
  OtherBoardElements.clear();
  Services::Gimmicks().ClearForLevel();
  if (pools) pools->KeepIdle();
}

void BoardManager::Initialize() {
  NormalPieceDestroyCount = 0;
  Services::Gimmicks().InitializeForLevel();
}

bool BoardManager::CreateBoard(const LevelData& level) {
  // The check comes before the board is touched, so a rejected level leaves it as it was.
  if (auto error = CheckLevelLayout(level)) {
    engine::Log::Error("level rejected: {}", *error);
    return false;
  }
  // Kept as a pointer and not copied, so the level must outlive the board's use of it.
  m_currentLevel = &level;

  // The box starts inside out, so the first slot sets both corners. With no slots it stays that
  // way, which is why BoardRect has a case of its own for an empty list.
  Vector2Int lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
  const bool indicatable = std::any_of(level.SlotDatas().begin(), level.SlotDatas().end(), [](const SlotData& s) {
    return s.m_supplySourceDirection != static_cast<int>(Direction::Type::Top);
  });
  if (indicatable)
    if (auto* indicator = FallDirectionIndicator::Instance()) indicator->IsIndicatableLevel = true;
  for (const auto& s : level.SlotDatas()) {
    lo = {std::min(lo.x, s.m_position.x), std::min(lo.y, s.m_position.y)};
    hi = {std::max(hi.x, s.m_position.x), std::max(hi.y, s.m_position.y)};
  }
  // The slot index covers the level's box from the start instead of growing (and being copied) row by row.
  if (Slots.empty() && !level.SlotDatas().empty()) {
    // On a board that already has slots this is skipped, and IndexSlot widens the box as new ones
    // arrive.
    Slots.reserve(level.SlotDatas().size());
    ResizeSlotGrid(lo, hi);
  }
  for (const auto& s : level.SlotDatas()) GenerateSlot(s);
  BoardRect = SlotList.empty() ? RectInt{} : RectInt{lo.x, lo.y, hi.x - lo.x + 1, hi.y - lo.y + 1};

  for (const auto& pattern : level.CustomColorPatternDatas())
    if (Slot* slot = GetSlot(pattern.m_position); slot && slot->PieceGenerator() &&
                                                  slot->PieceGenerator()->NormalPieceGenerator)
      slot->PieceGenerator()->NormalPieceGenerator->CustomColors = pattern.m_colorPattern;

  // The slots a piece record fills, by list index: the rest are coloured by chance below.
  std::vector<char> filledByRecord(SlotList.size(), 0);
  // The generate lists are expanded in place, so the board works on its own copy of the records.
  std::vector<PieceData> pieceDatas = level.PieceDatas();
  for (auto& data : pieceDatas) {
    PieceInfo info;
    info.pieceType = data.m_type;
    info.pieceColor = data.m_color;
    info.durability = data.m_durability;
    info.width = data.m_width;
    info.height = data.m_height;
    info.isActive = data.m_isActive;
    info.lampColors = data.m_requiredColors;
    GenerateAndSetPiece(data.m_position, info, false);
    Slot* slot = GetSlot(data.m_position);
    if (!slot) continue;
    // The record marks its slot even if it yielded no piece, as with kind None, so chance does not
    // fill that slot. A large piece marks just its own cell; the others it covers remain
    // candidates, and GenerateInitialPieces passes over them because they already hold a piece.
    if (IsInSlotList(SlotList, slot)) filledByRecord[slot->ListIndex] = 1;
    if (auto* gen = engine::CachedCast<IPieceGenerator>(slot->GetPiece())) gen->InitializePieceList(data.m_generatePieceDatas, &level);
  }
  std::vector<Slot*> candidates;
  candidates.reserve(SlotList.size());
  for (Slot* slot : SlotList)
    if (!filledByRecord[slot->ListIndex]) candidates.push_back(slot);

  for (const auto& p : level.SlotPartitionDatas())
    GenerateSlotPartition(p.m_type, p.m_isVertical, p.m_position, Direction::GetDirection(p.m_direction), p.m_ID);
  // Run after the whole list is built, since a gate's partner may come later in the records than
  // the gate itself.
  ConnectWarpGates();

  WarningArea reachWarning, matchWarning;
  std::map<ColorLabel, int> normalPieceCount;
  // The warning areas only steer the colouring of the slots left to chance: a level whose records fill every
  // slot has nothing that reads them.
  const bool colouringLeft = !candidates.empty();
  for (Slot* slot : SlotList) {
    if (!slot->IsMatchable()) continue;
    auto* colored = engine::CachedCast<IColored>(slot->GetPiece());
    if (!colored || colored->GetColor() == ColorLabel::None) continue;
    // These counts are the starting point for GetSmallColor, so the colours placed by the level
    // weigh on what chance adds.
    ++normalPieceCount[colored->GetColor()];
    if (colouringLeft) Services::Play().UpdateWarningArea(slot, reachWarning, matchWarning);
  }
  std::vector<Vector2Int> frontLayerCells;
  for (const auto& f : level.m_frontLayerDatas) frontLayerCells.push_back(f.m_position);
  GenerateInitialPieces(std::move(candidates), normalPieceCount, reachWarning, matchWarning, frontLayerCells);

  for (Piece* p : Pieces)
    if (auto* n = engine::CachedCast<NormalPiece>(p)) n->ChangeSprite();

  Services::Gimmicks().CreateLayers(level);
  FallPathManager::AttachFallDestinationToSlots();
  if (auto* fall = FallPathManager::Instance()) fall->SubscribePartitions();
  FallPathManager::UpdateAllSupplyArea();
  Services::Gimmicks().RiverChangeSprites();
  // The outline tiles are only drawn: where no frame is drawn the board goes without them.
  if (!engine::Engine::HasCurrent() || engine::Engine::Current().framesDrawn) GenerateSlotOutlines();
  Services::LevelFlow().SetWaveSlots();
  return true;
}

// --- generation and removal ---

Slot* BoardManager::GenerateSlot(const SlotData& data) {
  if (auto* grid = BoardGrid::Instance()) grid->SetSlotTile(data.m_position);
  auto* pools = ObjectPoolManager::Instance();
  Slot* slot = pools ? pools->Rent<Slot>(ObjectType::Slot) : nullptr;
  if (!slot) return nullptr;
  slot->transform()->SetParent(m_slotParent, false);
  slot->Initialize(data);
  Slots[data.m_position] = slot;
  IndexSlot(slot);
  // IsInSlotList and the record marks in CreateBoard rely on this index being the slot's place in
  // SlotList, so the list may grow at its end but must not be reordered.
  slot->ListIndex = static_cast<unsigned>(SlotList.size());
  SlotList.push_back(slot);
  Track(slot);
  return slot;
}

// Rents a piece and makes it ready, without putting it on a slot. The info is changed in place: a
// Random colour is replaced by the drawn one, so the later steps and the caller see the colour in
// use. Returns null for kind None or when the pool yields nothing.
Piece* BoardManager::GeneratePiece(PieceInfo& info, bool isChangeNormalPieceSprite) {
  if (info.pieceType == PieceType::None) return nullptr;
  // A generator piece keeps Random as its colour, and its sprite is chosen from that value below.
  if (info.pieceColor == ColorLabel::Random && info.pieceType != PieceType::PieceGeneratorPiece)
    if (auto* rates = PieceColorRateManager::Instance()) info.pieceColor = rates->GetColor();
  auto* pools = ObjectPoolManager::Instance();
  Piece* piece = pools ? pools->Rent<Piece>(ObjectPoolManager::ConvertPieceType(info.pieceType)) : nullptr;
  if (!piece) {
    engine::Log::Warn("board: no pooled piece for kind {}", static_cast<int>(info.pieceType));
    return nullptr;
  }
  piece->transform()->SetParent(m_pieceParent, false);
  // A rented piece is listed at most once; the mark spares a search of the list.
  if (!piece->m_isListedByBoard) {
    Pieces.push_back(piece);
    piece->m_isListedByBoard = true;
    if (IsBombKind(piece)) ++m_listedBombs;
  }
  // A rented piece may carry values from its last use, so durability, colour and size are written
  // before it is initialised.
  if (auto* d = piece->Durable()) {
    d->SetDurability(info.durability);
    d->SetIsDecreasingDurability(false);
  }
  if (auto* c = piece->Colored()) c->SetColor(info.pieceColor);
  if (auto* l = piece->Large()) l->SetSize(info.width, info.height);
  Services::Gimmicks().OnPieceGenerated(piece, info);
  if (auto* g = piece->AsGeneratorPiece()) g->ChangeSprite(info.pieceColor);
  Relay(piece);
  piece->Initialize();
  if (isChangeNormalPieceSprite)
    if (auto* n = piece->AsNormalPiece()) n->ChangeSprite();
  // The destruction links are made before Initialize and the stability links after it, so a newly
  // rented piece's reports during its set-up do not move the board's count.
  Track(piece);
  auto& flow = Services::LevelFlow();
  if (flow.IsSendGeneratingBombTrigger()) flow.SendGeneratingBombTrigger(info.pieceType);
  return piece;
}

void BoardManager::GenerateAndSetPiece(Vector2Int position, PieceInfo info, bool sprite) {
  if (info.pieceType == PieceType::None) return;
  GenerateAndSetPiece(GetSlot(position), std::move(info), sprite);
}

namespace {
// The colour of the plain piece standing at `p`, or None.
ColorLabel StandingColor(const BoardManager& board, Vector2Int p) {
  const Slot* slot = board.GetSlot(p);
  const Piece* piece = slot ? slot->GetPiece() : nullptr;
  const auto* colored = engine::CachedCast<const IColored>(piece);
  return colored ? colored->GetColor() : ColorLabel::None;
}

// True when `color` at `p` would complete a line of three with pieces already standing around it.
bool CompletesLine(const BoardManager& board, Vector2Int p, ColorLabel color) {
  const Vector2Int axes[2] = {{1, 0}, {0, 1}};
  for (Vector2Int a : axes) {
    // The run starts at 1 for the cell itself and grows over at most two equal neighbours on each
    // side, stopping at the first that differs. Red at p with red on its left and right gives 3
    // and counts as a line; two reds beyond a blue do not.
    int run = 1;
    for (int s = 1; s <= 2 && StandingColor(board, p + a * s) == color; ++s) ++run;
    for (int s = 1; s <= 2 && StandingColor(board, p - a * s) == color; ++s) ++run;
    if (run >= 3) return true;
  }
  return false;
}
}  // namespace

void BoardManager::GenerateAndSetPiece(Slot* slot, PieceInfo info, bool sprite) {
  // An occupied slot is left alone, so the first piece placed there stays.
  if (!slot || slot->GetPiece()) return;
  // A listed plain piece of random colour must not stand ready-matched when the level starts: such a
  // line is never cleared and blocks every swap that would extend it.
  if (info.pieceType == PieceType::NormalPiece && info.pieceColor == ColorLabel::Random)
    if (auto* rates = PieceColorRateManager::Instance()) {
      ColorLabel color = rates->GetColor();
      // At most 16 further draws are made, after which the last colour stands even if it completes
      // a line. With a single colour in the table the loop would otherwise not end.
      for (int tries = 0; tries < 16 && CompletesLine(*this, slot->Position, color); ++tries) color = rates->GetColor();
      info.pieceColor = color;
    }
  Piece* piece = GeneratePiece(info, sprite);
  if (!piece) return;
  auto* large = piece->Large();
  if (!large) {
    slot->SetPiece(piece, false);
    return;
  }
  // The slot's cell is the piece's top-left cell; it covers +(i, -j).
  auto* grid = BoardGrid::Instance();
  engine::Vector3 sum;
  // The sum of the covered cells' positions, divided by their number, puts the piece in the
  // middle: a 2 by 2 piece at (3, 5) also covers (4, 5), (3, 4) and (4, 4), and its centre is at
  // (3.5, 4.5) in cells. Cells without a slot count for the centre but hold nothing.
  for (int i = 0; i < large->GetWidth(); ++i)
    for (int j = 0; j < large->GetHeight(); ++j) {
      const Vector2Int cell = slot->Position + Vector2Int{i, -j};
      if (grid) sum = sum + grid->GetTilemapPosition(cell);
      if (Slot* s = GetSlot(cell)) s->SetPiece(piece, false);
    }
  // Keeps the division valid for a piece that reports a width or height of zero.
  const int n = std::max(1, large->GetWidth() * large->GetHeight());
  piece->transform()->SetPosition(sum / static_cast<float>(n));
}

Piece* BoardManager::CopyPiece(Piece* piece) {
  if (!piece) return nullptr;
  PieceInfo info;
  info.pieceType = piece->GetPieceType();
  if (auto* c = engine::CachedCast<IColored>(piece)) info.pieceColor = c->GetColor();
  if (auto* d = engine::CachedCast<IDurable>(piece)) info.durability = d->GetDurability();
  Piece* copy = GeneratePiece(info, true);
  // The copy is not on a slot; the caller places it. Taking over the fall speed lets it go on at
  // the original's pace instead of starting anew.
  if (copy && copy->Fallable() && piece->Fallable()) {
    copy->Fallable()->SetFallSpeed(piece->Fallable()->GetFallSpeed());
    copy->WakeStep();
  }
  return copy;
}

SlotPartition* BoardManager::GenerateSlotPartition(SlotPartitionType type, bool isVertical, Vector2Int position,
                                                   Direction::Type direction, int id) {
  auto* pools = ObjectPoolManager::Instance();
  engine::Component* rented = pools ? pools->Rent(ObjectPoolManager::ConvertPartitionType(type)) : nullptr;
  auto* partition = engine::CachedCast<SlotPartition>(rented);
  if (!partition) {
    // What was rented but is no partition goes straight back, so that it is not lost to the pool.
    if (rented) pools->Return(rented);
    engine::Log::Error("board: partition kind {} yields no slot partition", static_cast<int>(type));
    return nullptr;
  }
  partition->transform()->SetParent(m_slotPartitionParent, false);
  SlotPartitions.push_back(partition);
  auto& bundle = m_removeDisposers[partition];
  bundle = std::make_unique<engine::CompositeDisposable>();
  bundle->Add(partition->OnRemoveRequestObserver().Subscribe([this, partition](const Unit&) {
    RemoveBoardElement(partition, false);
  }));
  if (auto* i = engine::CachedCast<IInterceptor>(partition)) i->SetIsInterceptEnable(true);
  if (auto* gate = engine::CachedCast<WarpGateSlotPartition>(partition)) {
    gate->ID = id;
    gate->PortalDirection = direction;
    // A pooled gate may still point at a partner from an earlier level; the link stays empty until
    // ConnectWarpGates finds the new one.
    gate->OtherGate = nullptr;
  }
  Direction::Type d = direction;
  // Center stands for a record that names no side: a vertical partition then takes the Left edge
  // and a horizontal one the Top edge. A gate's PortalDirection keeps the value as given.
  if (d == Direction::Type::Center) d = isVertical ? Direction::Type::Left : Direction::Type::Top;
  partition->Initialize(position, d);
  if (auto* grid = BoardGrid::Instance()) {
    // A partition is drawn on a cell's border and not at its centre. With tile size 1 and origin
    // 0, a vertical one at (2, 3) stands at x 1.5, and a horizontal one there at y 2.5.
    const float half = grid->TileSize() / 2;
    partition->transform()->SetPosition(grid->GetTilemapPosition(position) +
                                        (partition->IsVertical ? engine::Vector3{-half, 0, 0} : engine::Vector3{0, -half, 0}));
  }
  Track(partition);
  return partition;
}

void BoardManager::RegisterBoardElement(BoardElement* element) {
  if (!element) return;
  // Registering twice does no harm: the list takes the element once, and links that already stand
  // are not made again.
  ListExtension::AddToNotDuplicate(OtherBoardElements, element);
  Relay(element);
  Track(element);
}

void BoardManager::ConnectWarpGates() {
  for (SlotPartition* p : SlotPartitions)
    if (auto* gate = engine::CachedCast<WarpGateSlotPartition>(p)) gate->FindOtherGate();
}

void BoardManager::RemoveBoardElement(BoardElement* element, bool /*isDummyPiece*/) {
  RemoveElement(element, engine::CachedCast<Piece>(element));
}

void BoardManager::RemoveBoardElement(Piece* piece, bool /*isDummyPiece*/) { RemoveElement(piece, piece); }

// `piece` is the element when it is a piece, else null.
void BoardManager::RemoveElement(BoardElement* element, Piece* piece) {
  // An element already back in its pool is inactive: removing it twice would hand it out twice.
  if (!element || element->IsDestroyed() || !element->gameObject()->activeSelf()) return;
  ElementLinks* links = m_links.Find(element);
  // Destruction events stop here, but the stability links stay until the end, because the stable
  // report below must still reach the count.
  if (links) links->UnlinkDestruction();
  // Only partitions have removal followers, and most boards have none.
  if (auto it = m_removeDisposers.empty() ? m_removeDisposers.end() : m_removeDisposers.find(element);
      it != m_removeDisposers.end()) {
    // Taken out of the map before it is disposed of, so that anything which comes back to this
    // table during the disposal no longer finds it.
    auto owned = std::move(it->second);
    m_removeDisposers.erase(it);
    owned->Dispose();
  }
  if (piece) {
    // A piece is neither a partition nor a front layer.
    piece->Clear();
    // The board lists a piece it made once, so the search stops at it; a piece listed by hand (tests do)
    // goes with every copy. Erase moves the tail in one go, which std::erase's element-by-element shift does
    // not. The search runs from the back: refills list their pieces there, and those are removed far more
    // often than the pieces the board started with.
    const bool once = piece->m_isListedByBoard;
    for (auto it = std::find(Pieces.rbegin(), Pieces.rend(), piece); it != Pieces.rend();
         it = std::find(it, Pieces.rend(), piece)) {
      // next(it).base() is the forward position of the found piece. Erasing index 4 returns index
      // 4 again, now the old 5, and the reverse iterator made from that points at index 3, so the
      // search goes on towards the front without skipping an entry.
      it = std::make_reverse_iterator(Pieces.erase(std::next(it).base()));
      if (once) break;
    }
    if (once && IsBombKind(piece)) --m_listedBombs;
    piece->m_isListedByBoard = false;
    piece->transform()->SetParent(m_pieceParent, false);
  } else {
    if (auto* c = engine::CachedCast<INeedToClear>(element)) c->Clear();
    if (auto* partition = engine::CachedCast<SlotPartition>(element)) std::erase(SlotPartitions, partition);
    if (engine::CachedCast<FrontLayer>(element)) element->transform()->SetParent(m_frontLayerParent, false);
  }
  std::erase(OtherBoardElements, element);
  element->OnRemoveObserver().OnNext({});
  ReturnToPool(ObjectPoolManager::Instance(), element);
  // An element removed while moving would hold the count up for good, so it is reported stable
  // here; one already stable is ignored by its flag. The report may run the cascade at once, which
  // is why it comes after the element has left the lists.
  if (piece)
    piece->PushBecameStable();
  else if (auto* u = engine::CachedCast<IUnstableBoardElement>(element))
    u->OnBecomeStableObserver().OnNext({});
  // Still this element's record unless a follower above emptied the table (a level reset).
  if (links && links->element == element) links->UnlinkStability();
}

// --- initial colouring ---

std::vector<ColorLabel> BoardManager::GetSmallColor(const std::map<ColorLabel, int>& counts) const {
  std::vector<std::pair<float, ColorLabel>> scored;
  if (auto* rates = PieceColorRateManager::Instance())
    for (const auto& [color, rate] : rates->GenerateColorRates.Entries()) {
      // A rate of zero takes the colour out of the draw and also spares the division below.
      if (rate == 0) continue;
      auto it = counts.find(color);
      const float count = it == counts.end() ? 0.0f : static_cast<float>(it->second);
      // A low score means that the colour is behind its share: 6 reds at rate 3 score 2, 1 blue at
      // rate 1 scores 1, so blue comes first. The small random part breaks ties, so colours with
      // equal scores do not come in the same order each time.
      scored.emplace_back(count / rate + BoardRandom().Range(0.0f, 0.01f), color);
    }
  std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<ColorLabel> out;
  for (auto& s : scored) out.push_back(s.second);
  return out;
}

void BoardManager::GenerateInitialReach(const InitialReachInfo& info, std::vector<Slot*>& candidates,
                                        std::map<ColorLabel, int>& counts, WarningArea& reachWarning,
                                        WarningArea& matchWarning, const std::vector<Vector2Int>& frontLayerCells) {
  auto& play = Services::Play();
  // Lays out one possible move for the player: one colour on a shape's static slots and on one
  // slot from which a swap completes it. The first combination of target, shape and colour that
  // forms no ready match is kept, and the method returns without placing a move if none does.
  const std::vector<ColorLabel> colors = GetSmallColor(counts);
  // True when no match stands at the slot once it holds `color`.
  auto setInReach = [&](Slot* slot, ColorLabel color) {
    // A piece left by the previous colour is painted over instead of being made again. That is why
    // a failed colour may leave the static slots filled: the next try repaints them, and tryReach
    // clears them after the last.
    if (auto* c = engine::CachedCast<IColored>(slot->GetPiece())) {
      c->SetColor(color);
    } else {
      PieceInfo p;
      p.pieceType = PieceType::NormalPiece;
      p.pieceColor = color;
      GenerateAndSetPiece(slot, p, false);
    }
    return slot->GetPiece() && !play.HasMatchAt(slot);
  };
  auto clear = [&](Slot* slot) {
    if (Piece* p = slot->GetPiece()) {
      RemoveBoardElement(p, false);
      slot->ReleasePiece();
    }
  };
  auto tryColored = [&](const ReachCandidate& c, ColorLabel color) {
    for (Slot* s : c.StaticSlots)
      if (!setInReach(s, color)) return false;
    if (c.SwapTargetCandidates.empty()) return false;
    Slot* first = c.SwapTargetCandidates.front();
    if (!setInReach(first, color)) {
      clear(first);
      return false;
    }
    return true;
  };
  auto tryReach = [&](const ReachCandidate& c) {
    for (ColorLabel color : colors)
      if (tryColored(c, color)) return true;
    for (Slot* s : c.StaticSlots) clear(s);
    for (Slot* s : c.SwapTargetCandidates) clear(s);
    return false;
  };
  for (Slot* target : std::vector<Slot*>(candidates)) {
    const auto shapes = play.GetReachPattern2(target, info, candidates, frontLayerCells);
    for (const auto& c : shapes) {
      if (!tryReach(c)) continue;
      // The added one is the piece on the swap slot: two static slots and the swap slot count as 3
      // of the colour.
      if (auto* colored = engine::CachedCast<IColored>(c.StaticSlots.front()->GetPiece()))
        counts[colored->GetColor()] += static_cast<int>(c.StaticSlots.size()) + 1;
      for (Slot* s : c.StaticSlots) {
        play.UpdateWarningArea(s, reachWarning, matchWarning);
        std::erase(candidates, s);
      }
      // tryColored fills just the first swap slot. Others that are still empty stay candidates for
      // later reaches.
      for (Slot* s : c.SwapTargetCandidates)
        if (s->GetPiece()) {
          play.UpdateWarningArea(s, reachWarning, matchWarning);
          std::erase(candidates, s);
        }
      return;
    }
  }
}

void BoardManager::GenerateInitialPieces(std::vector<Slot*> candidates, std::map<ColorLabel, int>& counts,
                                         WarningArea& reachWarning, WarningArea& matchWarning,
                                         const std::vector<Vector2Int>& frontLayerCells) {
  auto reaches = Services::Play().GetInitialReachInfo();
  // The largest shapes go first, while the most slots are free. The stable sort keeps the given
  // order among equal sizes.
  std::stable_sort(reaches.begin(), reaches.end(),
                   [](const InitialReachInfo& a, const InitialReachInfo& b) { return a.PieceCountInReach > b.PieceCountInReach; });
  if (!reaches.empty()) {
    // The reaches take slots out of this shuffled copy and not out of candidates, so the loop
    // below has to skip slots that have been filled in the meantime.
    std::vector<Slot*> shuffled = ListExtension::RandomOrder(candidates);
    for (const auto& r : reaches) GenerateInitialReach(r, shuffled, counts, reachWarning, matchWarning, frontLayerCells);
  }
  auto listed = [](const WarningArea& area, Vector2Int p, ColorLabel c) {
    auto it = area.find(p);
    return it != area.end() && std::find(it->second.begin(), it->second.end(), c) != it->second.end();
  };
  for (Slot* slot : candidates) {
    if (slot->GetPiece()) continue;
    std::vector<ColorLabel> colors = GetSmallColor(counts);
    std::erase_if(colors, [&](ColorLabel c) { return listed(matchWarning, slot->Position, c); });
    ColorLabel chosen = ColorLabel::None;
    // Colours that would make a match are already gone; those that would make a reach are merely
    // avoided. With the order red, blue, green, a match warning on red and a reach warning on
    // blue, green is chosen; if green is warned of too, blue is taken after all.
    for (ColorLabel c : colors)
      if (!listed(reachWarning, slot->Position, c)) {
        chosen = c;
        break;
      }
    if (chosen == ColorLabel::None && !colors.empty()) chosen = colors.front();
    // Every colour would make a match here, so the one furthest behind its share is used rather
    // than leaving the slot empty.
    if (chosen == ColorLabel::None) {
      auto again = GetSmallColor(counts);
      if (!again.empty()) chosen = again.front();
    }
    PieceInfo info;
    info.pieceType = PieceType::NormalPiece;
    info.pieceColor = chosen;
    GenerateAndSetPiece(slot, info, false);
    Services::Play().UpdateWarningArea(slot, reachWarning, matchWarning);
    // The next slot's colour order is worked out from the new count, which keeps the mix close to
    // the rates as the board fills.
    ++counts[chosen];
  }
}

// --- outlines ---

void BoardManager::GenerateSlotOutlines() {
  if (SlotList.empty()) return;
  // The empty cells next to a slot, each once, in the order the slots first reach them; every such cell lies
  // in the board's box grown by one on each side, which a flag per cell covers.
  Vector2Int lo = SlotList.front()->Position, hi = lo;
  for (Slot* slot : SlotList) {
    lo = {std::min(lo.x, slot->Position.x), std::min(lo.y, slot->Position.y)};
    hi = {std::max(hi.x, slot->Position.x), std::max(hi.y, slot->Position.y)};
  }
  // One is added because both ends belong to the box and two more for the border: slots from x 0
  // to 8 need 11 columns, with cell -1 at column 0.
  const int width = hi.x - lo.x + 3;
  std::vector<char> collected(static_cast<std::size_t>(width) * static_cast<std::size_t>(hi.y - lo.y + 3), 0);
  std::vector<Vector2Int> cells;
  const auto& neighbours = Direction::GetVectorList();
  for (Slot* slot : SlotList)
    for (auto v : neighbours) {
      const Vector2Int c = slot->Position + v;
      if (GetSlot(c)) continue;
      char& seen = collected[static_cast<std::size_t>((c.y - lo.y + 1) * width + (c.x - lo.x + 1))];
      if (!seen) {
        seen = 1;
        cells.push_back(c);
      }
    }
  for (auto c : cells) GenerateSlotOutline(c);
}

void BoardManager::GenerateSlotOutline(Vector2Int p) {
  auto* grid = BoardGrid::Instance();
  if (!grid) return;
  using D = Direction::Type;
  auto has = [&](D d) { return GetSlot(p + Direction::GetVector(d)) != nullptr; };
  const auto& cross = Direction::GetCrossDirectionList();
  // The number of filled sides picks the shape: four enclose the cell, three leave one opening,
  // two are either opposite or around a corner, and one is a plain line.
  int n = 0;
  for (D d : cross) n += has(d) ? 1 : 0;
  auto tile = [&](SlotOutlineType t, D d) { grid->SetSlotOutlineTile(p, t, static_cast<int>(d)); };
  if (n == 4) {
    tile(SlotOutlineType::Line4, D::Null);
    return;
  }
  if (n == 3) {
    for (D d : cross)
      if (!has(d)) {
        // The tile is turned away from the gap: with the top neighbour missing it gets Bottom,
        // which GetRotation turns by 180 degrees.
        tile(SlotOutlineType::Line3, Direction::Reverse(d));
        break;
      }
    return;
  }
  if (n == 2) {
    D first = D::Null;
    for (D d : cross)
      if (has(d)) {
        first = d;
        break;
      }
    // Opposite sides get two separate lines. Corner points are left out here, as after three or
    // four sides, because each diagonal then has a filled side next to it and would fail the
    // corner test.
    if (has(Direction::Reverse(first))) {
      tile(SlotOutlineType::Line1, first);
      tile(SlotOutlineType::Line1, Direction::Reverse(first));
      return;
    }
    // One rotation step is 45 degrees. If the second slot is two steps on from the first, the
    // corner between them is one step on; otherwise it is one step back.
    tile(SlotOutlineType::Line2, has(Direction::GetRotated(first, 2)) ? Direction::GetRotated(first, 1)
                                                                      : Direction::GetRotated(first, -1));
  } else if (n == 1) {
    for (D d : cross)
      if (has(d)) tile(SlotOutlineType::Line1, d);
  }
  GenerateCornerOutline(p);
}

void BoardManager::GenerateCornerOutline(Vector2Int p) {
  auto* grid = BoardGrid::Instance();
  if (!grid) return;
  auto has = [&](Direction::Type d) { return GetSlot(p + Direction::GetVector(d)) != nullptr; };
  // A diagonal slot gets a point when both sides next to it are empty. If one of them is filled,
  // that side's line already borders the corner.
  for (auto d : Direction::GetSlopedDirectionList())
    if (has(d) && !has(Direction::GetRotated(d, -1)) && !has(Direction::GetRotated(d, 1)))
      grid->SetSlotOutlineTile(p, SlotOutlineType::Point, static_cast<int>(d));
}

// --- board rules ---

SlotPartition* BoardManager::FindSlotPartition(Vector2Int base, Direction::Type d) const {
  const PartitionEdges::Edge* e = m_partitionEdges.Find(SlotPartitions, base, d);
  return e ? e->partition : nullptr;
}

bool BoardManager::IsBanByPartitionList(Vector2Int base, Direction::Type d) const {
  const auto blocked = [&](Vector2Int p, Direction::Type side) { return m_partitionEdges.Blocks(SlotPartitions, p, side); };
  if (Direction::IsInCross(d)) return blocked(base, d);
  const auto i = static_cast<unsigned>(d);
  // A negative direction turns into a large unsigned number and is caught here along with those
  // past the table of ten. Such values, and Center, are reported as not blocked.
  if (i > 9 || d == Direction::Type::Center) return false;
  // A diagonal step is stopped when both ways round its corner are: the sides of the start cell 45 degrees
  // either way, and the sides of the target cell 135 degrees either way.
  struct Sides {
    Direction::Type left, right, targetRight, targetLeft;
  };
  static constexpr auto kSides = [] {
    std::array<Sides, 10> t{};
    for (int k = 0; k <= 9; ++k) {
      const auto s = static_cast<Direction::Type>(k);
      t[static_cast<std::size_t>(k)] = {Direction::GetRotated(s, -1), Direction::GetRotated(s, 1),
                                        Direction::GetRotated(s, 3), Direction::GetRotated(s, -3)};
    }
    return t;
  }();
  const Sides& s = kSides[i];
  const Vector2Int target = base + Direction::GetVector(d);
  const bool a = blocked(base, s.left);
  const bool b = blocked(base, s.right);
  const bool c = blocked(target, s.targetRight);
  const bool dd = blocked(target, s.targetLeft);
  // Each pair is one way round the corner. For TopRight, one way crosses the start's Top and the
  // target's Left, the other the start's Right and the target's Bottom. A single blocked edge
  // closes its way, so a partition on the start's Top alone does not stop the step.
  return (a || dd) && (b || c);
}

Slot* BoardManager::AdjacentSlotPastPartitions(Vector2Int position, Direction::Type d) const {
  // A gate on this edge leads to its destination instead of the neighbour. Other partitions do not
  // stop the lookup, so a caller that cares about them has to ask IsBanByPartitionList as well.
  if (const PartitionEdges::Edge* e = m_partitionEdges.Find(SlotPartitions, position, d); e && e->gate)
    return e->gate->GetWarpDestinationSlot();
  return GetSlot(position + Direction::GetVector(d));
}

void BoardManager::DamageToSlotSurface(Slot* slot) {
  if (!slot) return;
  auto damage = [](BoardElement* e) {
    if (auto* d = engine::CachedCast<IDamageable>(e); d && d->IsDamageable()) d->Damage();
  };
  if (Piece* piece = slot->GetPiece()) {
    // The hit goes through to the back layer when the piece has no front layer and is of a kind
    // that lets it pass. This is decided before the piece is damaged, while its state is still the
    // one that was hit.
    if (!piece->TopFrontLayer() && piece->IsDamageableToBackLayerKind()) damage(slot->m_backLayer);
    // A front layer takes the hit in place of the piece, even when the layer cannot be damaged at
    // that moment; the piece below is then spared.
    if (FrontLayer* top = piece->TopFrontLayer()) {
      damage(top);
    } else if (auto* d = piece->DamageableKind(); d && d->IsDamageable()) {
      d->Damage();
    }
    return;
  }
  damage(slot->m_backLayer);
}

ColorLabel BoardManager::GetBiggestPieceColorInWave() const {
  std::vector<std::pair<ColorLabel, int>> tally;
  // Counted by slot, so a large coloured piece weighs as much as the number of wave slots it
  // covers.
  for (Slot* s : CurrentWaveSlots()) {
    Piece* p = s->GetPiece();
    auto* c = engine::CachedCast<IColored>(p);
    if (!p || !c || !p->Damageable()) continue;
    auto it = std::find_if(tally.begin(), tally.end(), [&](auto& e) { return e.first == c->GetColor(); });
    if (it == tally.end())
      tally.emplace_back(c->GetColor(), 1);
    else
      ++it->second;
  }
  // The stable sort settles a tie in favour of the colour met first in the wave, so the same board
  // gives the same answer.
  std::stable_sort(tally.begin(), tally.end(), [](auto& a, auto& b) { return a.second > b.second; });
  return tally.empty() ? ColorLabel::None : tally.front().first;
}

}  // namespace puzzle::board
