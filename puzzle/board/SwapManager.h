#pragma once
// Turns taps, swipes and long presses on slots into swaps of two side-by-side pieces: it keeps the current
// selection, decides whether a second slot completes a swap, moves the two pieces, resolves the swap
// (matches, colour-sweep bomb, bombs), consumes one move when the swap did something and otherwise swaps
// the pieces back. A second tap on a selected bomb detonates it. The board's auto play drives it through
// RegisterBoth.
#include "engine/Disposable.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {

class Slot;
class Piece;

class SwapManager : public foundation::SingletonBehaviour<SwapManager>, public foundation::IScriptTarget {
 public:
  engine::Ease m_swapEasing = engine::Ease::OutQuad;
  float m_swapDuration = 0.15f;
  float m_slotSelectDuration = 3.0f;
  float SlotSelectDuration() const { return m_slotSelectDuration; }
  float DeselectCountDown = 0;
  bool IsDetonatableByDoubleTap = true;

  bool IsSwapping() const { return m_1stSlot && m_2ndSlot; }
  bool IsSlotSwapping(const Slot* slot) const { return IsSwapping() && (slot == m_1stSlot || slot == m_2ndSlot); }
  Slot* FirstSlot() const { return m_1stSlot; }
  Slot* SecondSlot() const { return m_2ndSlot; }

  void OnTapSlot(Slot* tappedSlot) { TryRegisterSlot(tappedSlot, false); }
  void TryRegisterSlot(Slot* slot, bool isShowBombRange);
  void OnSwipeSlot(Slot* swipeSlot, Direction::Type swipeDirection);
  void RegisterBoth(Slot* slot1, Slot* slot2);
  void OnLongPressSlot(Slot* slot);
  bool DetonateBomb(Slot* slot);
  void ResetRegistration();
  void RegisterFirstSlot(Slot* slot, bool isShowBombRange);
  void SetDetonatableByDoubleTap(bool isDetonatable) { IsDetonatableByDoubleTap = isDetonatable; }
  // "SwapManager": SetDetonatableByDoubleTap(isDetonatable), the only road to it.
  const foundation::ScriptBinding& GetBinding() const override;

  // Counters for summaries: swaps that consumed a move, and swaps that were moved back.
  long long ConsumedSwaps = 0;
  long long SwapBacks = 0;

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool IsGateClosed() const;
  void SwapMove(bool isReswap);
  // One pass of the move loop; true when the exchange finished.
  bool SwapMoveStep();
  void OnFinishedSwap(bool isReswap);
  void ConsumeMove();

  Slot* m_1stSlot = nullptr;
  Slot* m_2ndSlot = nullptr;
  engine::CompositeDisposable SelectDisposer;
  engine::CompositeDisposable m_wiring;

  struct Side {
    Piece* piece = nullptr;
    engine::Vector3 from, to;
    bool ended = true;
    bool tweenDone = true;
  };
  bool m_moving = false;
  bool m_isReswap = false;
  float m_elapsed = 0;
  Side m_side1, m_side2;
};

}  // namespace puzzle::board
