#pragma once
// The diamond: a collectable piece without colour that falls, slides and swaps but never matches and
// cannot be hit; it leaves the board only when it comes to rest in a collector slot. The stabiliser paces
// how often a diamond generator slot turns out a diamond instead of a plain piece: a count-down of plain
// pieces, drawn from one range after a diamond is made or collected and from another at a stable board.
#include <optional>

#include "puzzle/board/BoardTypes.h"
#include "puzzle/gimmicks/TubPiece.h"

namespace puzzle::gimmicks {

class DiamondPiece : public board::FallablePiece,
                     public board::ICollectable,
                     public board::IDestroyable,
                     public board::ISwappable,
                     public board::ISwappableByHelpItem,
                     public board::IMovableToTargetIcon {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::Diamond; }
  board::PieceType GetPieceType() const override { return board::PieceType::Diamond; }
  void StartFall() override;
  void StartWarpExitFall() override;
  void StartLanding() override {
    CommonStartLanding();
    IsPlayFallSE = true;
  }
  void OnCollected() override { StartDestroy(); }
  void StartDestroy() override;
  void OnExitDestroyAnimation() override;
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  bool IsMovingToTargetIcon() const override { return m_moving; }
  void SetIsMovingToTargetIcon(bool value) override { m_moving = value; }
  UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMove; }

  bool IsPlayFallSE = true;

 private:
  bool m_moving = false;
  UnitSubject m_onStartDestroy, m_onDestroyEnd, m_onStartMove;
};

class DiamondGenerateStablizer {
 public:
  void Initialize();
  void TrySetDiamondGenerateLightCountDown();
  void SetDiamondGenerateCountDown();
  void DoDiamondGenerateCountDown() { --DiamondGenerateCountDown; }
  bool IsGeneratableDiamond() const;
  // A diamond generator's offer: a diamond when one may be made now (the count-down restarts), else none.
  std::optional<board::PieceInfo> GetGeneratePieceInfo();

  int DiamondMaxInWave = 0;  // the level's most diamonds at once; 0 or less: generators make none
  int DiamondGenerateCountDown = 0;
  bool IsAlreadySetLightCountDown = true;
};

}  // namespace puzzle::gimmicks
