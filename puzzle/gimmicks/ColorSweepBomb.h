#pragma once
// The colour-sweep bomb: a piece that never explodes. Swapped with a normal piece or a tub it sends a comet
// to every piece of that kind and colour on the current wave, locks them and then destroys them all at
// once; swapped with another colour-sweep bomb it sweeps everything on the wave that can take a hit; in
// bonus time it sweeps the most frequent colour. A sweep is a task owned by the bomb: clearing the bomb or
// the board cancels it and releases the dimming filter it holds. At the destruction step a sweep acts only
// on a slot that still holds the very piece it locked.
#include <memory>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Task.h"
#include "puzzle/board/Piece.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::gimmicks {

using board::ColorLabel;
using board::ObjectType;
using board::PieceType;
using board::UnitSubject;
using engine::Vector2Int;

class ColorSweepBomb : public board::Piece,
                       public board::IFallable, public board::IDestroyable, public board::ISwappable,
                       public board::IMatchable, public board::ISwappableByHelpItem,
                       public board::IDamageableToBackLayer {
 public:
  static constexpr int SuggestPriority = 1;

  ObjectType GetObjectType() const override { return ObjectType::ColorSweepBomb; }
  PieceType GetPieceType() const override { return PieceType::ColorSweepBomb; }
  ColorLabel Color() const { return ColorLabel::None; }

  void SetDestroyTarget(board::Slot* targetSlot);
  bool IsDetonatable() const { return TargetPieceType != PieceType::None; }
  // Starts the sweep chosen by the target and returns at once; nothing for an unarmed or destroying bomb.
  void StartDestroy() override;
  void SetBiggestColorPiece();
  // Plain destruction without a sweep.
  void Destroy();
  // Up to `generateNum` normal pieces without a front layer beside a colour-sweep target, in random order.
  static std::vector<board::Slot*> SearchReplaceTarget(const std::vector<board::Slot*>& slots, int generateNum);

  void Initialize() override;
  void Clear() override;
  void OnExitDestroyAnimation() override;
  bool IsSweeping() const { return m_sweeping; }

  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  Vector2Int GetWarpFallDestinationOffset() const override { return m_warpOffset; }
  void SetWarpFallDestinationOffset(Vector2Int offset) override { m_warpOffset = offset; }
  UnitSubject& OnFallMoveEndObserver() override { return m_onFallMoveEnd; }
  UnitSubject& OnLandingEndObserver() override { return m_onLandingEnd; }
  void StartFall() override { CommonStartFall(); }
  void StartWarpEnterFall(Vector2Int offset) override { CommonStartWarpEnterFall(offset); }
  void StartWarpExitFall() override { CommonStartWarpExitFall(); }
  void StartLanding() override { CommonStartLanding(); }

  board::Slot* TargetSlot = nullptr;
  PieceType TargetPieceType = PieceType::None;
  ColorLabel TargetColor = ColorLabel::None;

  // A locked target: its slot and the piece it held when it was locked (none for an empty slot).
  struct Target {
    board::Slot* slot = nullptr;
    board::Piece* piece = nullptr;
  };
  // The targets of the one-colour sweep, before the random order (for the suggestion and tests).
  std::vector<board::Slot*> CollectOneColorTargets() const;
  std::vector<board::Slot*> CollectAllColorTargets() const;
  struct SweepState;

 private:
  engine::Task<void> OneColorSweep(engine::CancellationToken ct);
  engine::Task<void> AllColorSweep(engine::CancellationToken ct);
  board::Slot* OwnSlot() const;
  void ActivateOneSlotMatch(board::Slot* slot);

  std::unique_ptr<engine::CancellationTokenSource> m_sweepSource;
  bool m_sweeping = false;
  Vector2Int m_warpOffset;
  UnitSubject m_onStartDestroy, m_onDestroyEnd, m_onFallMoveEnd, m_onLandingEnd;
};

}  // namespace puzzle::gimmicks
