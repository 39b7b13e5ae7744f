/*
 * Lights the cells a selected bomb would hit and keeps them in m_rangeSlots until a hide, so a
 * range shown without a hide in between joins the one already lit.
 */
#include "puzzle/board/SlotCursorIndicator.h"

#include "engine/GameObject.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

void SlotCursorIndicator::ShowCursor(Slot* slot, bool isShowBombRange) {
  m_cursorSlot = slot;
  if (isShowBombRange) ShowBombRange(slot);
}

void SlotCursorIndicator::HideCursor() {
  m_cursorSlot = nullptr;
  HideBombRange();
}

void SlotCursorIndicator::HideBombRange() {
  for (Slot* s : m_rangeSlots)
    if (auto* effect = s->ExplosionRangeEffectIfMade()) effect->SetActive(false);
  m_rangeSlots.clear();
}

void SlotCursorIndicator::ShowBombRange(Slot* slot) {
  auto* board = BoardManager::Instance();
  // An empty slot gives a null cast, so it ends at the same return as a null slot or a plain
  // piece.
  auto* bomb = slot ? dynamic_cast<IBomb*>(slot->GetPiece()) : nullptr;
  if (!bomb || !board) return;
  for (auto offset : bomb->TargetPositions())
    if (Slot* s = board->GetSlot(slot->Position + offset)) {
      if (auto* effect = s->ExplosionRangeEffect()) effect->SetActive(true);
      m_rangeSlots.push_back(s);
    }
}

}  // namespace puzzle::board
