#pragma once
// A piece that falls: the fall capability's state (speed, warp offset, the fall-end and landing-end
// streams) over the shared fall steps of the piece base. Plain pieces, bombs and the falling special pieces
// build on it.
#include "puzzle/board/Piece.h"

namespace puzzle::board {

class FallablePiece : public Piece, public IFallable {
 public:
  engine::Vector2Int GetWarpFallDestinationOffset() const override { return m_warpOffset; }
  void SetWarpFallDestinationOffset(engine::Vector2Int offset) override { m_warpOffset = offset; }
  UnitSubject& OnFallMoveEndObserver() override { return m_onFallMoveEnd; }
  UnitSubject& OnLandingEndObserver() override { return m_onLandingEnd; }
  void StartFall() override { CommonStartFall(); }
  void StartWarpEnterFall(engine::Vector2Int offset) override { CommonStartWarpEnterFall(offset); }
  void StartWarpExitFall() override { CommonStartWarpExitFall(); }
  void StartLanding() override { CommonStartLanding(); }

 private:
  engine::Vector2Int m_warpOffset;
  UnitSubject m_onFallMoveEnd, m_onLandingEnd;
};

}  // namespace puzzle::board
