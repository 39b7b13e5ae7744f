/*
 * Carries a piece through its time on the board: waking, set-up, state changes, covering layers,
 * damage checks and reports to the slots holding it. Awake looks up the class's capabilities and
 * the other methods go by the stored pointers, so it has to run before Initialize. State objects
 * are kept one per kind and driven by FixedUpdate, which lets a settled piece rest until a state
 * change or WakeStep brings it back. The holding slots form a linked list through their PieceHold
 * objects, and Report pushes a stream first and then calls the slots on that list.
 */
#include "puzzle/board/Piece.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Cast.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Match.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/PieceGenerator.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

// The Stable state is made here so that m_state is set from construction on; State and StateType
// dereference it unchecked.
Piece::Piece() {
  auto& stable = m_states[static_cast<int>(PieceStateType::Stable)];
  stable = std::make_unique<StablePieceState>();
  m_state = stable.get();
}
Piece::~Piece() {
  // A slot still holding the piece (a board torn down) lets go of nothing.
  for (PieceHold* h = m_holds; h; h = std::exchange(h->m_next, nullptr)) h->m_piece = nullptr;
}

// A hold is linked into one piece's list at a time, so it leaves the old piece first, even when
// that is the same one. It joins at the tail, which keeps reports in the order the holds were
// taken. The counter is shared by all holds, so no two takes get the same mark.
void PieceHold::Take(Piece& piece) {
  static std::uint64_t marks = 0;
  Release();
  m_piece = &piece;
  m_mark = ++marks;
  PieceHold** at = &piece.m_holds;
  while (*at) at = &(*at)->m_next;
  *at = this;
}

// Clearing m_piece is what tells a report already running that this slot has let go. A hold that
// holds nothing returns at once, so releasing twice does no harm.
void PieceHold::Release() {
  Piece* p = std::exchange(m_piece, nullptr);
  if (!p) return;
  for (PieceHold** at = &p->m_holds; *at; at = &(*at)->m_next)
    if (*at == this) {
      *at = m_next;
      break;
    }
  m_next = nullptr;
}

void Piece::Report(UnitSubject& stream, void (*tell)(Slot&)) {
  PieceHold* h = m_holds;
  if (!h) {
    stream.OnNext({});
    return;
  }
  // Only a piece with several holds pays for a copied list; the usual single hold needs just its
  // pointer and mark.
  if (h->m_next) [[unlikely]] {
    ReportToMany(stream, tell);
    return;
  }
  const std::uint64_t mark = h->m_mark;
  stream.OnNext({});
  // A subscriber may have moved the piece during the push. If the hold had mark 7 and was released
  // and taken again as mark 8, m_piece matches but the mark does not, and the slot is not told.
  // The hold is read after the push, so it has to outlive it.
  if (h->m_piece == this && h->m_mark == mark) tell(*h->slot);
}

void Piece::ReportToMany(UnitSubject& stream, void (*tell)(Slot&)) {
  std::vector<std::pair<PieceHold*, std::uint64_t>> held;
  // Copied before the push because subscribers, and the slots told in the loop below, may relink
  // the list. Each hold is tested just before its own call, so a slot released by an earlier
  // slot's reaction is skipped.
  for (PieceHold* h = m_holds; h; h = h->m_next) held.emplace_back(h, h->m_mark);
  stream.OnNext({});
  for (auto [h, mark] : held)
    if (h->m_piece == this && h->m_mark == mark) tell(*h->slot);
}

void Piece::Awake() {
  // The constructor made this state without giving it the piece; states made later get theirs in
  // MakeState or InstallState.
  m_state->piece = this;
  // Every piece set-up asks the same questions of its class: answered once per class.
  m_fallable = engine::CachedCast<IFallable>(this);
  m_colored = engine::CachedCast<IColored>(this);
  m_bomb = engine::CachedCast<IBomb>(this);
  m_generator = engine::CachedCast<IPieceGenerator>(this);
  m_movable = engine::CachedCast<IMovableToTargetIcon>(this);
  m_nearMatch = engine::CachedCast<IReactiveToNearMatch>(this);
  m_matchableKind = engine::CachedCast<IMatchable>(this) != nullptr;
  m_swappableKind = engine::CachedCast<ISwappable>(this) != nullptr;
  m_destroyable = engine::CachedCast<IDestroyable>(this);
  m_destroyableKind = m_destroyable != nullptr;
  m_durable = engine::CachedCast<IDurable>(this);
  m_large = engine::CachedCast<ILarge>(this);
  m_damageable = engine::CachedCast<IDamageable>(this);
  m_damageableToBackLayer = engine::CachedCast<IDamageableToBackLayer>(this) != nullptr;
  m_normal = engine::CachedCast<NormalPiece>(this);
  m_generatorPiece = engine::CachedCast<PieceGeneratorPiece>(this);
  m_shufflableKind = engine::CachedCast<IShufflable>(this) != nullptr;
  m_animator = gameObject()->GetOrAddComponent<PieceAnimator>();
}

void Piece::OnAnimationEvent(const engine::AnimationEvent& e) {
  if (std::string_view(e.functionName) == std::string_view("OnExitDestroyAnimation")) OnExitDestroyAnimation();
}

void Piece::InstallState(std::unique_ptr<PieceState> state) {
  state->piece = this;
  BoardChanges::Note();
  auto& held = m_states[static_cast<int>(state->Type())];
  // There is one place per kind, so only a state of the same kind is displaced. A current state of
  // another kind stays in its own place and can be entered again.
  if (held) m_retiredStates.push_back(std::move(held));
  held = std::move(state);
  m_state = held.get();
  // Wakes the piece without asking MayRest, as EnterState would; the next step decides, and it
  // also frees the retired state.
  SetResting(false);
}

void Piece::WakeStep() { SetResting(false); }

[[gnu::noinline]] bool Piece::MayRestWithItsUpdate(float dt) const {
  return IsUpdateIdle() && m_state->IsSettled(dt) && RestsWhenSettled();
}

[[gnu::noinline]] void Piece::MakeState(PieceStateType type) {
  auto& held = m_states[static_cast<int>(type)];
  held = PieceState::Make(type);
  held->piece = this;
}

// Out of the step's own code: states are seldom replaced, and the step runs for every moving piece.
[[gnu::noinline]] void Piece::DropRetiredStates() { m_retiredStates.clear(); }

void Piece::Initialize() {
  sortingOrder = DefaultOrderInLayer;
  EnterState(PieceStateType::Stable);
  // Setting the flag directly pushes nothing to the stability streams, and a later
  // ReportStability(true) goes unsent until the piece has been unstable.
  m_isStable = true;
  ActivateGraphic(true);
  transform()->SetLocalPosition({});
  transform()->SetLocalRotation(engine::Quaternion::identity());  // zero angles, without the trigonometry
  if (m_movable) m_movable->SetIsMovingToTargetIcon(false);
  if (m_fallable) m_fallable->SetFallSpeed(FallPathManager::Speeds()->FallInitialSpeed());
  visibleOutsideMaskOnly = false;
  ChangeLayerSettings(true);
  if (m_animator) m_animator->PlayPieceState(PieceAnimator::PieceClip::Idle, 0);
}

void Piece::Clear() {
  // Most pieces leave the board uncovered.
  if (m_frontLayers.empty() && m_frontLayerDisposers.empty()) return;
  BoardChanges::Note();
  FallPathManager::NoteSupplyChange();
  // Subscriptions go first, so whatever the layers report while the board removes them no longer
  // reaches this piece.
  for (auto& [layer, bundle] : m_frontLayerDisposers) bundle->Clear();
  m_frontLayerDisposers.clear();
  // The loop below walks a local list, so calls that come back to this piece find it uncovered and
  // cannot disturb the walk.
  auto layers = std::move(m_frontLayers);
  m_frontLayers.clear();
  if (auto* board = BoardManager::Instance())
    for (FrontLayer* layer : layers) board->RemoveBoardElement(layer, false);
}

// Unlike Clear, this does not ask the board to remove the layers; it only drops the piece's own
// list and subscriptions.
void Piece::OnDestroy() {
  BoardChanges::Note();
  if (!m_frontLayers.empty()) FallPathManager::NoteSupplyChange();
  m_frontLayerDisposers.clear();
  m_frontLayers.clear();
}

void Piece::SetFrontLayer(FrontLayer* layer) {
  if (!layer) return;
  // A cover bars the piece from falling, swapping and shuffling, so changes to m_frontLayers come
  // with both notes. New code that touches the list needs them too.
  BoardChanges::Note();
  FallPathManager::NoteSupplyChange();
  ListExtension::AddToNotDuplicate(m_frontLayers, layer);
  layer->transform()->SetParent(transform(), false);
  layer->transform()->SetPosition(transform()->position());
  auto& bundle = m_frontLayerDisposers[layer];
  // One bundle per layer lets a single layer's subscriptions end while those of the others go on.
  if (!bundle) bundle = std::make_unique<engine::CompositeDisposable>();
  if (auto* d = dynamic_cast<IDamageable*>(layer)) {
    bundle->Add(d->OnDamageObserver().Subscribe([](const Unit&) { Services::Play().SetShufflable(true); }));
    bundle->Add(d->OnDamagingEndObserver().Subscribe([this](const Unit&) { ReportNeedCheckStable(); }));
  }
  const bool disablesMatch = dynamic_cast<IDisableMatch*>(layer) != nullptr;
  if (disablesMatch) ActivateGraphic(false);
  if (auto* d = dynamic_cast<IDestroyable*>(layer)) {
    // The picture comes back as the layer starts to be destroyed, not when it has gone, so it
    // already shows while the layer's destruction plays out.
    bundle->Add(d->OnStartDestroyObserver().Subscribe([this, disablesMatch](const Unit&) {
      if (disablesMatch) ActivateGraphic(true);
    }));
    bundle->Add(d->OnDestroyEndObserver().Subscribe([this, layer](const Unit&) { OnFrontLayerRemoved(layer); }));
  }
}

void Piece::OnFrontLayerRemoved(FrontLayer* layer) {
  BoardChanges::Note();
  FallPathManager::NoteSupplyChange();
  std::erase(m_frontLayers, layer);
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(layer, false);
  // The layer has left the list by now, so a holder told of the loss sees the next layer down as
  // the top, or none.
  ReportTopFrontLayerRemoved();
  ReportNeedCheckStable();
  // Comes last because the call can arrive through a subscription this very bundle holds. The
  // entry is emptied but stays in the map, and SetFrontLayer reuses it if the same layer comes
  // back.
  if (auto it = m_frontLayerDisposers.find(layer); it != m_frontLayerDisposers.end()) it->second->Clear();
}

void Piece::ForgetFrontLayer(FrontLayer* layer) {
  BoardChanges::Note();
  FallPathManager::NoteSupplyChange();
  std::erase(m_frontLayers, layer);
  if (auto it = m_frontLayerDisposers.find(layer); it != m_frontLayerDisposers.end()) it->second->Clear();
}

// Needs at least one layer, which IsMatchable has checked. Only the top layer is asked; those
// beneath it have no say.
bool Piece::IsMatchableUnderCover() const {
  FrontLayer* top = TopFrontLayer();
  return !engine::CachedCast<IDisableMatch>(top) && top->IsStateMatchable();
}

bool Piece::IsChangeableToOtherPiece() const {
  if (StateType() == PieceStateType::Destroying || m_bomb ||
      GetPieceType() == PieceType::ColorSweepBomb)
    return false;
  return TopFrontLayer() == nullptr;
}

// On a covered piece the top layer alone answers, and one that takes no damage shields the piece
// whatever its own state. Uncovered, a piece still losing durability refuses, so one loss ends
// before the next begins.
bool Piece::Damageable() const {
  if (FrontLayer* top = TopFrontLayer()) {
    auto* d = engine::CachedCast<IDamageable>(top);
    return d && d->IsDamageable();
  }
  if (m_durable && m_durable->IsDecreasingDurability()) return false;
  if (!m_destroyableKind) return false;
  return m_state->IsChangeableState(PieceStateType::Destroying);
}

void Piece::StartSuggestAnimation() {
  if (m_animator) m_animator->PlayPieceState(PieceAnimator::PieceClip::SuggestReach);
}
void Piece::ExitSuggestAnimation() {
  if (m_animator) m_animator->CrossFadeInFixedTime(AnimationState::PieceIdle, 0.1f);
}

Vector2Int Piece::GetIntPosition() const {
  auto* grid = BoardGrid::Instance();
  return grid ? grid->WorldToCell(transform()->position()) : Vector2Int{};
}

void Piece::ActivateGraphic(bool isActive) {
  for (auto* g : m_graphics)
    if (g) g->SetActive(isActive);
}

void Piece::ChangeLayerSettings(bool isDefault) {
  gameObject()->SetLayer(isDefault ? ConstantValue::SlotContentLayerNo : ConstantValue::FrontPieceLayerNo);
}

void Piece::CommonStartFall() {
  if (m_fallable) m_state->TryChangeState(PieceStateType::Falling);
}
void Piece::CommonStartWarpEnterFall(Vector2Int offset) {
  if (!m_fallable) return;
  // Set before the state change, so the warp state can read its destination from the moment it is
  // entered.
  m_fallable->SetWarpFallDestinationOffset(offset);
  m_state->TryChangeState(PieceStateType::WarpEnterFalling);
}
void Piece::CommonStartWarpExitFall() {
  if (m_fallable) m_state->TryChangeState(PieceStateType::WarpExitFalling);
}
void Piece::CommonStartLanding() {
  m_state->TryChangeState(PieceStateType::Landing);
  if (m_animator) m_animator->PlayPieceState(PieceAnimator::PieceClip::Landing);
}

void Piece::OnLandingEnd() {
  // A piece that has already left Landing, for instance to be destroyed, reports no landing.
  if (!m_fallable || StateType() != PieceStateType::Landing) return;
  Report(m_fallable->OnLandingEndObserver(), [](Slot& s) { s.OnPieceFitInSlot(); });
}

void Piece::ReportNeedCheckStable() {
  Report(m_onNeedCheckStable, [](Slot& s) { s.OnPieceFitInSlot(); });
}
void Piece::ReportTopFrontLayerRemoved() {
  Report(m_onTopFrontLayerRemoved, [](Slot& s) { s.OnPieceTopFrontLayerRemoved(); });
}
void Piece::ReportSlideMoveEnd() {
  Report(m_onSlideMoveEnd, [](Slot& s) { s.OnPieceSlideMoveEnd(); });
}

void Piece::OnFallMoveEnd() {
  if (!m_fallable) return;
  // The slots do not react themselves here: each holding slot is handed to the fall path manager,
  // which decides what follows the finished fall.
  Report(m_fallable->OnFallMoveEndObserver(), [](Slot& s) { FallPathManager::OnFallFinish(&s); });
}

void Piece::FixedUpdate() {
  const float dt = engine::Time::Get().fixedDeltaTime;
  m_state->Update(dt);
  // Dropped only after Update has returned, since the state that was running may have been
  // replaced and be on this list. MayRest then asks the state current now, which need not be the
  // one just updated.
  if (!m_retiredStates.empty()) DropRetiredStates();
  // Most pieces lie still most of the time: they leave the loop until a state change wakes them.
  if (MayRest(dt)) SetResting(true);
}

}  // namespace puzzle::board
