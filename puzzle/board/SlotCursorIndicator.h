#pragma once
// The selection cursor over the selected slot and, for a bomb, the highlights of its explosion range: each
// slot carries its own highlight, which this lights and remembers, so that it can switch it off again. The
// cursor is kept as data (its slot); the view draws it.
#include <vector>

#include "foundation/core/Singleton.h"

namespace puzzle::board {

class Slot;

class SlotCursorIndicator : public foundation::SingletonBehaviour<SlotCursorIndicator> {
 public:
  void ShowCursor(Slot* slot, bool isShowBombRange);
  // Hides the cursor and any explosion range shown.
  void HideCursor();
  void ShowBombRange(Slot* slot);
  // Switches off the highlight of every slot it lit.
  void HideBombRange();
  bool IsShowing() const { return !m_rangeSlots.empty(); }
  Slot* CursorSlot() const { return m_cursorSlot; }
  const std::vector<Slot*>& RangeSlots() const { return m_rangeSlots; }

 private:
  Slot* m_cursorSlot = nullptr;
  std::vector<Slot*> m_rangeSlots;
};

}  // namespace puzzle::board
