/*
 * Runs a swap as a small state machine over two slot pointers: none set is idle, the first alone
 * is a selection with a time limit, and both set is a swap under way. Input arrives through
 * TryRegisterSlot, which starts SwapMove once a valid neighbour is given. FixedUpdate then moves
 * the pieces, SwapMoveStep exchanges them in the board, and OnFinishedSwap resolves the result or
 * sends them back through SwapMove. ResetRegistration returns to idle, and until then the two
 * slots keep further input out.
 */
#include "puzzle/board/SwapManager.h"
#include "foundation/appstate/ScriptRegistry.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PlayerControl.h"
#include "puzzle/board/PredictionSlot.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotCursorIndicator.h"

namespace puzzle::board {

void SwapManager::AwakeChild() {
  m_wiring.Add(Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { ResetRegistration(); }));
}

const foundation::ScriptBinding& SwapManager::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("SwapManager")
                                                       .Op("SetDetonatableByDoubleTap", &SwapManager::SetDetonatableByDoubleTap,
                                                           {"isDetonatable"});
  return binding;
}

void SwapManager::Start() {
  foundation::ScriptTargetRegistry().AddTarget(this, "SwapManager");
  if (auto* control = PlayerControl::Instance()) {
    m_wiring.Add(control->OnTapSlotObservable().Subscribe([this](Slot* s) { TryRegisterSlot(s, false); }));
    m_wiring.Add(control->OnLongPressSlotObservable().Subscribe([this](Slot* s) { OnLongPressSlot(s); }));
    control->OnSwipeSlotAction.push_back([this](Slot* s, Direction::Type d) { OnSwipeSlot(s, d); });
  }
}

void SwapManager::OnDestroy() {
  SingletonBehaviour<SwapManager>::OnDestroy();
  m_wiring.Dispose();
  SelectDisposer.Dispose();
}

// Closed while a swap is under way, when no moves remain, after the level is decided, while the
// help item window is active or while a river slide runs. Input that meets a closed gate is
// dropped, not queued.
bool SwapManager::IsGateClosed() const {
  auto& flow = Services::LevelFlow();
  return IsSwapping() || flow.RemainMove() <= 0 || flow.GetResultType() != ResultType::Undecided ||
         flow.IsHelpItemWindowActive() || Services::Gimmicks().RiverSlideCount() > 0;
}

void SwapManager::TryRegisterSlot(Slot* slot, bool isShowBombRange) {
  if (IsGateClosed()) return;
  auto* board = BoardManager::Instance();
  // A null slot cancels the selection, as does a first slot that stopped being swappable after it
  // was chosen.
  if (!slot || (m_1stSlot && !m_1stSlot->IsSwappable())) {
    ResetRegistration();
    return;
  }
  if (!m_1stSlot) {
    if (slot->IsSwappable()) RegisterFirstSlot(slot, isShowBombRange);
    return;
  }
  if (!slot->IsCanBeSwapTarget()) {
    ResetRegistration();
    return;
  }
  if (slot == m_1stSlot) {
    DetonateBomb(slot);
    ResetRegistration();
    return;
  }
  const auto d = Direction::Get1stTo2ndDirection(m_1stSlot->Position, slot->Position);
  const Vector2Int diff = slot->Position - m_1stSlot->Position;
  // The squared distance tells neighbours from the rest: an offset of (1,0) gives 1 and goes on to
  // the swap, while (1,1) gives 2 and (2,0) gives 4. A slot that is too far away becomes the new
  // first selection.
  if (!Direction::IsInCross(d) || diff.x * diff.x + diff.y * diff.y > 1) {
    RegisterFirstSlot(slot, isShowBombRange);
    return;
  }
  // From here IsSwapping() is true, so an unstable report from the first slot no longer cancels
  // the selection. This has to come before the state changes below.
  m_2ndSlot = slot;
  if (!board || board->IsBanPieceMoveByPartition(m_1stSlot->Position, d)) {
    ResetRegistration();
    return;
  }
  if (Piece* p = m_1stSlot->GetPiece()) p->State().TryChangeState(PieceStateType::Swapping);
  if (Piece* p = m_2ndSlot->GetPiece()) p->State().TryChangeState(PieceStateType::Swapping);
  SwapMove(false);
}

void SwapManager::RegisterFirstSlot(Slot* slot, bool isShowBombRange) {
  // A range lit for an earlier selection would otherwise stay on (and block swipes) after the move.
  auto* cursor = SlotCursorIndicator::Instance();
  if (cursor) cursor->HideBombRange();
  m_1stSlot = slot;
  DeselectCountDown = m_slotSelectDuration;
  SetResting(false);
  if (cursor) cursor->ShowCursor(slot, isShowBombRange);
  // A selected slot that becomes unstable is deselected. During a swap the two slots are still
  // needed, so only the subscriptions are dropped.
  SelectDisposer.Add(slot->OnBecomeUnstableObservable().Subscribe([this](const Unit&) {
    if (IsSwapping()) SelectDisposer.Clear();
    else ResetRegistration();
  }));
}

void SwapManager::ResetRegistration() {
  if (auto* cursor = SlotCursorIndicator::Instance()) cursor->HideCursor();
  m_1stSlot = nullptr;
  m_2ndSlot = nullptr;
  m_moving = false;
  SelectDisposer.Clear();
}

void SwapManager::Update() {
  // Both a selection and a swap need this object awake, so it rests only when no piece is being
  // moved either; resting in mid-swap would leave the pieces between their slots.
  if (!m_1stSlot || DeselectCountDown <= 0 || IsSwapping()) {
    // Neither a selection to time out nor a swap to move: rests until the next selection or swap wakes it.
    if (!m_moving) SetResting(true);
    return;
  }
  DeselectCountDown -= engine::Time::Get().deltaTime;
  if (DeselectCountDown <= 0) ResetRegistration();
}

void SwapManager::OnSwipeSlot(Slot* swipeSlot, Direction::Type d) {
  auto* board = BoardManager::Instance();
  if (!swipeSlot || !board) return;
  Slot* target = board->GetSlot(swipeSlot->Position + Direction::GetVector(d));
  auto* cursor = SlotCursorIndicator::Instance();
  // While the cursor reports that it is showing, a swipe passes only if some other slot is
  // selected. With A selected, a swipe from C to D goes through, but one that starts or ends at A
  // is ignored.
  if (cursor && cursor->IsShowing() && !(m_1stSlot && m_1stSlot != swipeSlot && m_1stSlot != target)) return;
  RegisterBoth(swipeSlot, target);
}

void SwapManager::RegisterBoth(Slot* slot1, Slot* slot2) {
  // A lone earlier selection is dropped so that slot1 is taken as the first slot, not as the
  // partner of the old one. When both are set a swap is running, and the gate refuses the two
  // calls below.
  if (m_1stSlot && !m_2ndSlot) m_1stSlot = nullptr;
  TryRegisterSlot(slot1, false);
  TryRegisterSlot(slot2, false);
}

void SwapManager::OnLongPressSlot(Slot* slot) {
  if (!slot || !engine::CachedCast<IBomb>(slot->GetPiece())) return;
  if (slot != m_1stSlot) {
    TryRegisterSlot(slot, true);
  } else {
    // Passing the selected slot to TryRegisterSlot again would detonate it, so holding it just
    // restarts the deselect time.
    DeselectCountDown = m_slotSelectDuration;
    SetResting(false);
  }
}

bool SwapManager::DetonateBomb(Slot* slot) {
  auto& flow = Services::LevelFlow();
  if (IsSwapping() || flow.RemainMove() <= 0 || flow.GetResultType() != ResultType::Undecided ||
      !IsDetonatableByDoubleTap || !slot || !slot->IsDetonatableBombBySwap())
    return false;
  auto* bomb = engine::CachedCast<IBomb>(slot->GetPiece());
  if (!bomb) return false;
  bomb->SetComboID(Services::Gimmicks().GetNewComboID());
  bomb->Detonate();
  ConsumeMove();
  return true;
}

// Also reached from DetonateBomb, so ConsumedSwaps includes bombs set off by a second tap.
void SwapManager::ConsumeMove() {
  ++ConsumedSwaps;
  Services::LevelFlow().ConsumeMove();
}

void SwapManager::SwapMove(bool isReswap) {
  if (auto* m = MatchManager::Instance()) m->ResetComboNumber();
  Services::Sound().PlaySeByName("SE_PUZ_PIECE01", false, "");
  if (auto* cursor = SlotCursorIndicator::Instance()) cursor->HideCursor();
  const engine::Vector3 p1 = m_1stSlot->transform()->position();
  const engine::Vector3 p2 = m_2ndSlot->transform()->position();
  // A default Side is already ended, so a slot without a piece does not hold up the exchange.
  m_side1 = {};
  m_side2 = {};
  if (Piece* a = m_1stSlot->GetPiece()) m_side1 = {a, a->transform()->position(), p2, false, false};
  if (Piece* b = m_2ndSlot->GetPiece()) {
    b->State().TryChangeState(PieceStateType::Swapping);
    m_side2 = {b, b->transform()->position(), p1, false, false};
  }
  m_isReswap = isReswap;
  m_elapsed = 0;
  m_moving = true;
  SetResting(false);
  SwapMoveStep();
}

// Tests the ended flags before refreshing them, so a side that check() marks here leads to the
// exchange on the following call. FixedUpdate sets the flags itself when the tween completes, and
// the exchange then happens in that same step.
bool SwapManager::SwapMoveStep() {
  if (m_side1.ended && m_side2.ended) {
    m_moving = false;
    Slot* s1 = m_1stSlot;
    Slot* s2 = m_2ndSlot;
    if (auto* board = BoardManager::Instance()) board->ExchangePieces(s1, s2, false);
    if (Piece* p = s1->GetPiece()) p->transform()->SetLocalPosition({});
    if (Piece* p = s2->GetPiece()) p->transform()->SetLocalPosition({});
    OnFinishedSwap(m_isReswap);
    return true;
  }
  auto check = [](Side& side, Slot* slot) {
    // The slots still hold their own pieces until the exchange; a side whose piece left or stopped swapping is done.
    if (!slot->GetPiece() || slot->GetPiece()->StateType() != PieceStateType::Swapping) side.ended = true;
  };
  check(m_side1, m_1stSlot);
  check(m_side2, m_2ndSlot);
  return false;
}

void SwapManager::FixedUpdate() {
  if (!m_moving || !IsSwapping()) return;
  m_elapsed += engine::Time::Get().fixedDeltaTime;
  // Progress is capped at 1 so the last step lands exactly on the target. With a 0.15 s swap and
  // 0.02 s steps, the eighth step reaches 0.16 and ends it. A duration of zero or less finishes at
  // once.
  const float t = m_swapDuration > 0 ? std::min(1.0f, m_elapsed / m_swapDuration) : 1.0f;
  const float e = engine::EaseValue(m_swapEasing, t);
  for (Side* side : {&m_side1, &m_side2}) {
    if (!side->piece || side->tweenDone) continue;
    side->piece->transform()->SetPosition(side->from + (side->to - side->from) * e);
    if (t >= 1.0f) side->tweenDone = side->ended = true;
  }
  SwapMoveStep();
}

void SwapManager::OnFinishedSwap(bool isReswap) {
  Slot* s1 = m_1stSlot;
  Slot* s2 = m_2ndSlot;
  if (Piece* p = s1->GetPiece()) p->State().TryChangeState(PieceStateType::SwapMoveEnd);
  if (Piece* p = s2->GetPiece()) p->State().TryChangeState(PieceStateType::SwapMoveEnd);
  PredictionManager::UpdateInfo();
  auto* matches = MatchManager::Instance();
  // Both searches run before either match is activated, so the second one still sees the board
  // just as the swap left it.
  auto m1 = matches ? matches->SearchMatch(s1, true, nullptr) : nullptr;
  auto m2 = matches ? matches->SearchMatch(s2, true, nullptr) : nullptr;
  bool consumed = m1 || m2;
  auto& gimmicks = Services::Gimmicks();
  // At most one sweep bomb is armed per swap: if both pieces are sweep bombs, the one in s1 is
  // armed with s2 as its partner.
  if (gimmicks.IsColorSweepBomb(s1->GetPiece())) {
    if (gimmicks.ArmColorSweep(s1->GetPiece(), s2)) consumed = true;
  } else if (gimmicks.IsColorSweepBomb(s2->GetPiece())) {
    if (gimmicks.ArmColorSweep(s2->GetPiece(), s1)) consumed = true;
  }
  if (matches) {
    matches->ActivateMatch(m1, false);
    matches->ActivateMatch(m2, false);
  }
  int combo = 0;
  // Two bombs swapped together share one combo ID, and the branches below charge a single move for
  // the pair.
  if (s1->IsDetonatableBombBySwap() || s2->IsDetonatableBombBySwap()) combo = gimmicks.GetNewComboID();
  if (s1->IsDetonatableBombBySwap()) {
    auto* bomb = engine::CachedCast<IBomb>(s1->GetPiece());
    bomb->SetComboID(combo);
    bomb->Detonate();
    consumed = true;
  }
  if (s2->IsDetonatableBombBySwap()) {
    auto* bomb = engine::CachedCast<IBomb>(s2->GetPiece());
    bomb->SetComboID(combo);
    bomb->Detonate();
    ConsumeMove();
  } else if (consumed) {
    ConsumeMove();
  } else if (!isReswap) {
    // Nothing came of the swap, so the pieces travel back and no move is spent. Both slots stay
    // registered for the return trip, and its isReswap flag keeps a second fruitless result from
    // starting yet another swap.
    ++SwapBacks;
    SwapMove(true);
    return;
  }
  s1->OnPieceFitInSlot();
  s2->OnPieceFitInSlot();
  // Comes last because clearing the slots reopens the gate to input.
  ResetRegistration();
}

}  // namespace puzzle::board
