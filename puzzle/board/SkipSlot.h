#pragma once
// The skip view of one slot: the shadow board on which the end-of-level skip replays the rest of the bonus
// time without animation. It holds the piece the replay puts there (a board piece or one the replay made)
// and whether the replay has settled the slot in its current pass; the match search runs on it as on a
// real slot.
#include <span>
#include <vector>

#include "puzzle/board/BoardElement.h"

namespace puzzle::board {

class Slot;
struct SlotGravity;

class SkipSlot : public ISlot {
 public:
  explicit SkipSlot(Slot* slot) : m_slot(slot) {}
  Slot* GetSlot() const { return m_slot; }
  Piece* m_piece = nullptr;
  bool IsChecked = false;

  Piece* GetPiece() const override { return m_piece; }
  Vector2Int GetPosition() const override;
  // A coloured piece that can match, not under a front layer that disables matching.
  bool IsMatchable() const override;
  bool IsPrediction() const override { return false; }
  bool IsSkip() const override { return true; }
  bool IsEmpty() const { return m_piece == nullptr; }
  // Empty, or a piece that can fall and has no front layer.
  bool IsFallable() const;
  // The slot's gravity directions: the sides its pieces come from, in order.
  std::span<const SlotGravity> SupplySource() const;
  // Takes the slot's piece and is unsettled.
  void Initialize();

 private:
  Slot* m_slot;
};

}  // namespace puzzle::board
