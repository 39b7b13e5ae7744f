/*
 * Answers the replay's match and fall questions from the piece held in the view, while position
 * and gravity still come from the real slot. Initialize copies the real piece in; later changes to
 * m_piece stay in the view.
 */
#include "puzzle/board/SkipSlot.h"

#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

Vector2Int SkipSlot::GetPosition() const { return m_slot->Position; }

bool SkipSlot::IsMatchable() const {
  if (!m_piece || !m_piece->HasMatchableKind() || !m_piece->Colored()) return false;
  FrontLayer* top = m_piece->TopFrontLayer();
  return !top || !dynamic_cast<IDisableMatch*>(top);
}

bool SkipSlot::IsFallable() const { return !m_piece || (m_piece->Fallable() && !m_piece->TopFrontLayer()); }

std::span<const SlotGravity> SkipSlot::SupplySource() const { return m_slot->GravitySet.List(); }

void SkipSlot::Initialize() {
  m_piece = m_slot->GetPiece();
  IsChecked = false;
}

}  // namespace puzzle::board
