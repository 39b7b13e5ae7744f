/*
 * Holds the piece of one board cell and reacts to what that piece reports. SetPiece links the
 * slot's followers to the piece; when it is destroyed or leaves for a target icon, the handlers
 * release it and OnEmpty starts a timed wait. Update ends that wait with RefillStep, which makes a
 * reserved bomb, generates a piece or asks the source slots to let theirs fall. An arriving piece
 * goes through OnPieceFitInSlot, which searches for a match and then has the piece collected,
 * falling on or settled.
 */
#include "puzzle/board/Slot.h"

#include <array>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/TemplateDecorations.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/FallPathManager.h"
#include "engine/GameObject.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/SlotEffects.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceGenerator.h"

namespace puzzle::board {

void SlotGravitySet::SetGravitySet(Direction::Type d) {
  // The supply direction gets priority 2 and its two rotations 1 each, so StartGeneratePiece,
  // which takes the highest, brings a new piece in from the supply side.
  m_list = {SlotGravity{d, 2}, SlotGravity{Direction::GetRotated(d, 1), 1}, SlotGravity{Direction::GetRotated(d, -1), 1}};
  m_count = m_list.size();
}

// The slot's links to its piece, kept in one heap object so that ExchangePiece can hand the whole
// set to another slot without relinking. The handlers find their slot through the hold at the
// moment they run, so changing that one pointer redirects them.
struct Slot::PieceFollowers {
  explicit PieceFollowers(Slot* owner);
  std::array<engine::Listener<Unit>*, 3> All() { return {&startDestroy, &destroyEnd, &startMoveToTargetIcon}; }
  // Whether each linked follower is its stream's last, where linking it afresh would put it.
  bool LastOfTheirStreams() {
    for (const auto* l : All())
      if (l->IsLinked() && !l->IsLast()) return false;
    return true;
  }
  void Unlink() {
    for (auto* l : All()) l->Unlink();
    hold.Release();
  }
  Slot*& slot() { return hold.slot; }
  // The piece's own reports come through the hold; its capabilities' through their streams.
  PieceHold hold;
  engine::Listener<Unit> startDestroy, destroyEnd, startMoveToTargetIcon;
};

// The lambdas capture this followers object and not the owner: its address stays the same when the
// unique_ptr changes hands, while the owner does not.
Slot::PieceFollowers::PieceFollowers(Slot* owner)
    : hold(owner),
      startDestroy([](const Unit&) { Services::Play().SetShufflable(true); }),
      destroyEnd([this](const Unit&) { slot()->OnPieceDestroyEnd(); }),
      startMoveToTargetIcon([this](const Unit&) { slot()->OnPieceStartMoveToTargetIcon(); }) {}

Slot::Slot() : m_followers(std::make_unique<PieceFollowers>(this)) {}
// Defined here because deleting the followers needs the complete PieceFollowers type.
Slot::~Slot() = default;

void Slot::OnPieceSlideMoveEnd() {
  bool sliding = false;
  if (auto* board = BoardManager::Instance())
    for (Piece* p : board->Pieces) sliding = sliding || p->StateType() == PieceStateType::Sliding;
  // While any piece is still in the Sliding state the full update is left to a later slide's end.
  if (!sliding) FallPathManager::UpdateAllSupplyArea();
  OnPieceFitInSlot();
}

void Slot::OnPieceTopFrontLayerRemoved() {
  // Another front layer may lie under the removed one; the supply area is updated only when none
  // is left.
  if (m_piece && !m_piece->TopFrontLayer()) FallPathManager::UpdateSupplyArea(this);
  OnPieceFitInSlot();
}

void Slot::OnPieceDestroyEnd() {
  ReleasePiece();
  OnEmpty();
}

void Slot::OnPieceStartMoveToTargetIcon() {
  // Read before ReleasePiece, which clears m_linkedPiece. Only the departure of a piece without
  // the fall capability updates the supply area here.
  const bool fallable = m_linkedPiece && m_linkedPiece->Fallable() != nullptr;
  ReleasePiece();
  if (!fallable) FallPathManager::UpdateSupplyArea(this);
  OnEmpty();
}

// Makes the holder on first need, and only that first call counts as a supply change.
PieceGeneratorHolder& Slot::EnsurePieceGenerator() {
  if (!m_pieceGenerator) {
    m_pieceGenerator = std::make_unique<PieceGeneratorHolder>();
    FallPathManager::NoteSupplyChange();
  }
  return *m_pieceGenerator;
}

namespace {
// Lets the view dress a part of the slot made after the slot's own template ran.
void Decorate(const char* decorationName, engine::GameObject* part) {
  if (!engine::Engine::HasCurrent()) return;
  if (auto* decorations = engine::Engine::Current().GetService<engine::TemplateDecorations>())
    decorations->Apply(decorationName, part);
}
}  // namespace

// Made on first use and then kept. Callers must expect null when the current engine draws no
// frames.
SlotShine* Slot::GetSlotShine() {
  if (!m_slotShine) [[unlikely]] {
    // Nothing but the picture reads a shine (it has no events): where no frame is drawn none is made.
    if (engine::Engine::HasCurrent() && !engine::Engine::Current().framesDrawn) return nullptr;
    m_slotShine = engine::GameObject::Create("SlotShine", transform())->AddComponent<SlotShine>();
    Decorate(kShineDecorationName, m_slotShine->gameObject());
  }
  return m_slotShine;
}

engine::GameObject* Slot::ExplosionRangeEffect() {
  if (!m_explosionRangeEffect) [[unlikely]] {
    m_explosionRangeEffect = engine::GameObject::Create("ExplosionRangeEffect", transform());
    // Created hidden; Initialize hides it again when the slot is set up anew.
    m_explosionRangeEffect->SetActive(false);
    Decorate(kExplosionRangeDecorationName, m_explosionRangeEffect);
  }
  return m_explosionRangeEffect;
}

void Slot::ReturnCollectorSlotEffect() {
  if (!m_collectorSlotEffect) return;
  if (auto* pools = ObjectPoolManager::Instance()) pools->Return(m_collectorSlotEffect);
  else engine::Destroy(m_collectorSlotEffect->gameObject());
  m_collectorSlotEffect = nullptr;
}

// Sets the slot up from its data, also when it is used again, so state left from before is
// overwritten. The piece and the back layer are not touched here: Clear is what lets them go.
void Slot::Initialize(const SlotData& data) {
  FallPathManager::ForgetSupplyWalk();
  BoardChanges::Note();
  Position = data.m_position;
  m_pieceGenerator.reset();
  if (data.m_isPieceGenerater) EnsurePieceGenerator().NormalPieceGenerator = std::make_unique<NormalPieceGenerator>();
  if (data.m_isDiamondGenerator) EnsurePieceGenerator().HasDiamondGenerator = true;
  IsOnSupplyPath = false;
  SupplySourcePriority = 0;
  IsCollector = data.m_isCollector;
  GenerateBombType = PieceType::None;
  SetEmptyWait(false);
  m_refillDueTime = 0;
  m_isStable = true;
  if (auto* grid = BoardGrid::Instance()) transform()->SetPosition(grid->GetTilemapPosition(Position));
  const Direction::Type supply = Direction::GetDirection(data.m_supplySourceDirection);
  GravitySet.SetGravitySet(supply);
  // The old mark goes back before a new one is rented, since m_collectorSlotEffect can remember
  // only one.
  ReturnCollectorSlotEffect();
  if (IsCollector)
    if (auto* pools = ObjectPoolManager::Instance())
      if (auto* mark = pools->Rent<CollectorSlotEffect>(ObjectType::CollectorSlotEffect)) {
        mark->transform()->SetParent(transform(), false);
        mark->Rotate(supply);
        m_collectorSlotEffect = mark;
      }
  if (m_explosionRangeEffect) m_explosionRangeEffect->SetActive(false);
}

bool Slot::IsMatchable() const { return m_piece && m_piece->IsMatchable(); }

// Puts the piece under this slot and follows its reports. Null empties the slot without starting
// the empty wait, so a caller that wants a refill must go through OnEmpty. Setting the piece
// already held links it afresh.
void Slot::SetPiece(Piece* piece, bool isWorldPositionStay) {
  // A slot holds one piece: an occupant still subscribed is let go first, so no stale handler survives.
  if (m_piece && m_piece != piece) ReleasePiece();
  BoardChanges::Note();
  if (FallPathManager::BearsOnSupply(piece)) FallPathManager::NoteSupplyChange();
  m_piece = piece;
  if (!piece) return;
  piece->transform()->SetParent(transform(), isWorldPositionStay);
  // Linked in this order, each at the end of its subject's list, as a fresh subscription would be.
  if (m_linkedPiece) UnlinkPiece();
  m_linkedPiece = piece;
  PieceFollowers& f = *m_followers;
  f.hold.Take(*piece);
  if (auto* d = piece->Destroyable()) {
    d->OnStartDestroyObserver().Link(f.startDestroy);
    d->OnDestroyEndObserver().Link(f.destroyEnd);
  }
  if (auto* m = piece->MovableToTargetIcon()) m->OnStartMoveToTargetIconObserver().Link(f.startMoveToTargetIcon);
}

// Swaps the pieces of two slots, either of which may be empty. The quick way swaps the follower
// objects and leaves the streams' lists alone; that matches a relinking only while the followers
// are last in their streams, which is what the test below establishes.
void Slot::ExchangePiece(Slot* other, bool isWorldPositionStay) {
  // A piece held by both (a large one), by none of the followers, or with a follower of its streams linked
  // after the slot's takes the long way. A slot following no piece (a fall's target, mostly) has every
  // follower unlinked.
  if (other == this || (m_piece && m_piece == other->m_piece) || m_piece != m_linkedPiece ||
      other->m_piece != other->m_linkedPiece || (m_linkedPiece && !m_followers->LastOfTheirStreams()) ||
      (other->m_linkedPiece && !other->m_followers->LastOfTheirStreams())) [[unlikely]] {
    Piece* p1 = m_piece;
    Piece* p2 = other->m_piece;
    // Both slots let go before either takes its new piece, so no piece is followed by its old and
    // new slot at once.
    ReleasePiece();
    other->ReleasePiece();
    if (p2) SetPiece(p2, isWorldPositionStay);
    other->SetPiece(p1, isWorldPositionStay);
    return;
  }
  BoardChanges::Note();
  if (FallPathManager::BearsOnSupply(m_piece) || FallPathManager::BearsOnSupply(other->m_piece))
    FallPathManager::NoteSupplyChange();
  std::swap(m_piece, other->m_piece);
  std::swap(m_linkedPiece, other->m_linkedPiece);
  std::swap(m_followers, other->m_followers);
  // The swapped followers still name their former slots; without this, a destroyed piece would
  // empty the slot it has just left.
  m_followers->slot() = this;
  other->m_followers->slot() = other;
  if (m_piece) m_piece->transform()->SetParent(transform(), isWorldPositionStay);
  if (other->m_piece) other->m_piece->transform()->SetParent(other->transform(), isWorldPositionStay);
}

void Slot::UnlinkPiece() {
  m_linkedPiece = nullptr;
  m_followers->Unlink();
}

// Lets go of the piece without destroying it or starting the empty wait. On an empty slot it does
// nothing, not even unlink.
void Slot::ReleasePiece() {
  if (!m_piece) return;
  BoardChanges::Note();
  if (FallPathManager::BearsOnSupply(m_piece)) FallPathManager::NoteSupplyChange();
  m_piece = nullptr;
  UnlinkPiece();
}

void Slot::SetBackLayer(BackLayer* layer) {
  m_backLayer = layer;
  if (!layer) return;
  layer->transform()->SetParent(transform(), false);
  layer->transform()->SetPosition(transform()->position());
  // A layer that cannot be destroyed gets no handler and stays until it is replaced or the slot is
  // cleared.
  if (auto* d = engine::CachedCast<IDestroyable>(layer)) {
    m_backLayerDisposer.Add(d->OnDestroyEndObserver().Subscribe([this, layer](const Unit&) {
      if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(layer, false);
      m_backLayer = nullptr;
      m_backLayerDisposer.Clear();
    }));
  }
}

// Starts the wait before a refill. Emptied at time 5.0 with a duration of 0.1, the slot refills in
// the first Update at 5.1 or later. It must be woken as well, because Update may have put it to
// rest.
void Slot::OnEmpty() {
  PushBecameUnstable();
  SetEmptyWait(true);
  m_refillDueTime = engine::Time::Get().unscaledTime + Services::Settings().OnSlotEmptyDuration;
  SetResting(false);
}

void Slot::Update() {
  if (!m_emptyWait) {
    if (HasOnlyUpdateHook()) SetResting(true);  // until the next empty wait (a slot starts awake)
    return;
  }
  // The small margin absorbs rounding, so an update landing on the due time is not put off to the
  // next one.
  if (engine::Time::Get().unscaledTime + 1e-9 < m_refillDueTime) return;
  RefillStep();
}

void Slot::RefillStep() {
  // Cleared first, because the steps below can empty the slot again through OnEmpty; that new wait
  // must survive and is read again at the end.
  SetEmptyWait(false);
  // A reserved bomb comes before the slot's generator, and the generator before the sources. If no
  // bomb could be made, the ordinary refill follows.
  if (!GenerateReservedBomb()) {
    if (m_pieceGenerator) {
      StartGeneratePiece();
    } else if (auto* board = BoardManager::Instance()) {
      // The loop does not stop at the first fall: each source holding a piece gets its try.
      for (Slot* source : FallPathManager::FallSources(*board, *this))
        // An empty source has nothing to let fall.
        if (source && source->GetPiece()) FallPathManager::TryFall(*board, source);
    }
  }
  PushBecameStable();
  // Nothing more to wait for: the slot leaves the loop now rather than on a step that would only say so.
  if (!m_emptyWait && HasOnlyUpdateHook()) SetResting(true);
}

[[gnu::noinline]] bool Slot::MakeReservedBomb() {
  auto* board = BoardManager::Instance();
  const PieceType type = GenerateBombType;
  // Cleared before anything can fail, so a reservation is spent even when no bomb results.
  GenerateBombType = PieceType::None;
  if (!board) return false;
  PieceInfo info;
  info.pieceType = type;
  board->GenerateAndSetPiece(this, info, true);
  if (!m_piece) return false;
  // The bomb appears in place without falling, so it is made stable here and then goes through the
  // same fit step as an arriving piece.
  m_piece->State().TryChangeState(PieceStateType::Stable);
  auto& flow = Services::LevelFlow();
  if (flow.IsSendGenerateBombTrigger())
    Services::Script().Send("onTrigger(\"" + flow.GenerateBombTriggerName() + "\")");
  OnPieceFitInSlot();
  Services::Sound().PlaySeByName("SE_PUZ_POWPIECE01", false, "");
  return true;
}

// Makes the piece in this slot, then moves it one cell towards the supply side and lets it fall
// back in. If the generator describes nothing, the slot stays empty and no new wait starts here.
void Slot::StartGeneratePiece() {
  if (m_piece || !m_pieceGenerator) return;
  auto described = m_pieceGenerator->GetGeneratePieceInfo();
  if (!described) return;
  // Only type, colour and durability are taken over; the other fields keep their defaults.
  PieceInfo copy;
  copy.pieceType = described->pieceType;
  copy.pieceColor = described->pieceColor;
  copy.durability = described->durability;
  if (auto* board = BoardManager::Instance()) board->GenerateAndSetPiece(this, std::move(copy), true);
  const SlotGravity* best = nullptr;
  // The strict comparison keeps the first of equals: with priorities 2, 1, 1 the first entry wins.
  // An empty list leaves best null, and the piece then comes from offset (0, 1).
  for (const auto& g : GravitySet.List())
    if (!best || g.m_priority > best->m_priority) best = &g;
  StartFall(best ? Direction::GetVector(best->m_direction) : Vector2Int{0, 1}, false);
}

bool Slot::StartFall(Vector2Int offset, bool isWarp) {
  // IsFallable also turns away an empty slot, so it must be asked before m_piece is used.
  if (!IsFallable() || !m_piece->Fallable()) return false;
  if (auto* grid = BoardGrid::Instance()) m_piece->transform()->SetPosition(grid->GetTilemapPosition(Position + offset));
  if (isWarp)
    m_piece->Fallable()->StartWarpExitFall();
  else
    m_piece->Fallable()->StartFall();
  return true;
}

void Slot::OnPieceFitInSlot() {
  if (!m_piece) {
    ReleasePiece();
    OnEmpty();
    return;
  }
  Services::Play().SearchMatchAfterFit(this);
  // The match search may have taken the piece away, so it is checked again here and after the fall
  // attempt.
  if (!m_piece) return;
  if (IsCollector)
    if (auto* c = engine::CachedCast<ICollectable>(m_piece)) {
      // Collecting comes before falling, so a collectable piece does not pass on through a
      // collector slot. Nothing may follow that relies on the piece still being here.
      c->OnCollected();
      return;
    }
  if (FallPathManager::TryFall(this)) return;
  if (m_piece) m_piece->State().TryChangeState(PieceStateType::Stable);
}

// Gives the slot's own piece when that piece is itself a generator with something to generate.
Piece* Slot::TryGetPieceGeneratorPiece() const {
  if (!m_piece || m_piece->TopFrontLayer()) return nullptr;
  auto* g = m_piece->Generator();
  return g && !g->GeneratePieceList().empty() ? m_piece : nullptr;
}

bool Slot::IsPieceGenerator() const {
  // A front layer on the piece blocks both kinds of generator, the slot's own included.
  if (m_piece && m_piece->TopFrontLayer()) return false;
  return m_pieceGenerator != nullptr || TryGetPieceGeneratorPiece() != nullptr;
}

void Slot::Clear() {
  FallPathManager::ForgetSupplyWalk();
  // Done apart from ReleasePiece, which returns early when m_piece is already null.
  UnlinkPiece();
  // Dropped before the layer is removed below, so its destroy handler does not remove it a second
  // time.
  m_backLayerDisposer.Clear();
  GravitySet.ListClear();
  FallDestinations.clear();
  FallSources = {};
  ReleasePiece();
  // A refill still pending would otherwise fire on a slot that is back in its pool.
  SetEmptyWait(false);
  m_refillDueTime = 0;
  if (m_backLayer) {
    if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(m_backLayer, false);
    m_backLayer = nullptr;
  }
  ReturnCollectorSlotEffect();
}

// Drops links and lists only; unlike Clear, it neither removes the back layer nor returns the
// collector mark.
void Slot::OnDestroy() {
  FallPathManager::ForgetSupplyWalk();
  UnlinkPiece();
  m_backLayerDisposer.Clear();
  GravitySet.ListClear();
  FallDestinations.clear();
  FallSources = {};
}

namespace {
// No piece means no, so the questions built on this need no null check of their own.
bool MayChangeTo(const Piece* p, PieceStateType t) { return p && p->State().IsChangeableState(t); }
}  // namespace

// The move searches ask this for every cell: the wave, the dearest question, last.
bool Slot::IsSwappable() const {
  if (!m_piece || !SwapAbilities().swappable) return false;
  auto* board = BoardManager::Instance();
  return board && board->IsSlotInCurrentWave(this);
}
bool Slot::IsCanBeSwapTarget() const { return SwapAbilities().target; }
Slot::SwapAbility Slot::SwapAbilities() const { return SwapAbilities(Services::Play()); }
// Swappable means the piece here may start a swap; target means a neighbour may swap with this
// cell, which an empty slot also allows. Outside a match, an empty slot gives {false, true}, but
// {false, false} during its empty wait.
Slot::SwapAbility Slot::SwapAbilities(const IBoardPlay& play) const {
  // A held piece that may not swap answers no to both without the match question.
  const bool may = MayChangeTo(m_piece, PieceStateType::Swapping);
  if (!may && (m_piece || m_emptyWait)) return {};
  // Here the piece may swap, or there is none and no empty wait.
  const bool inMatch = play.IsInMatch(Position);
  return {may && !inMatch, !m_emptyWait && !inMatch};
}
// Unlike IsSwappable, this does not ask whether the slot is part of a match.
bool Slot::IsDetonatableBombBySwap() const {
  auto* board = BoardManager::Instance();
  return m_piece && m_piece->Bomb() && MayChangeTo(m_piece, PieceStateType::Swapping) && board &&
         board->IsSlotInCurrentWave(this);
}
bool Slot::IsSwapping() const { return Services::Play().IsSlotSwapping(this); }
bool Slot::IsFallable() const { return MayChangeTo(m_piece, PieceStateType::Falling); }
bool Slot::IsShafflable() const { return MayChangeTo(m_piece, PieceStateType::Shuffling); }
bool Slot::IsPieceChangeable() const {
  auto* board = BoardManager::Instance();
  return m_piece && m_piece->IsChangeableToOtherPiece() && board && board->IsSlotInCurrentWave(this);
}

}  // namespace puzzle::board
