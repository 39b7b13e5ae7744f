#pragma once
// The predicted view of one slot: which piece it will hold once the pieces already on their way have
// fallen straight down their supply lines. The match search runs on it as on a real slot, so matches that
// will form after the current falls are known in advance. PredictionManager recomputes the whole view.
#include "puzzle/board/BoardElement.h"

namespace puzzle::board {

class Slot;

// Final: a match search over prediction slots calls them directly.
class PredictionSlot final : public ISlot {
 public:
  explicit PredictionSlot(Slot* slot) : m_slot(slot) {}
  Slot* GetSlot() const { return m_slot; }
  Piece* m_piece = nullptr;
  bool IsChecked = false;

  // The predicted piece unless it is being destroyed.
  Piece* GetPiece() const override;
  Vector2Int GetPosition() const override;
  bool IsMatchable() const override;
  bool IsPrediction() const override { return true; }
  bool IsFallable() const;

 private:
  Slot* m_slot;
};

// Fills every prediction slot of the current wave from the real board.
namespace PredictionManager {
void UpdateInfo();
void UpdatePredictionPiecePosition();
Piece* SearchPieceSupply(PredictionSlot* slot);
}  // namespace PredictionManager

}  // namespace puzzle::board
