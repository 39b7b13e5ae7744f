#pragma once
// The selection cursor over the selected slot and, for a bomb, the marks of its explosion range. It keeps
// what is shown as data (the cursor's slot and the range slots); the view draws from it.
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
  void HideBombRange() { m_rangeSlots.clear(); }
  bool IsShowing() const { return !m_rangeSlots.empty(); }
  Slot* CursorSlot() const { return m_cursorSlot; }
  const std::vector<Slot*>& RangeSlots() const { return m_rangeSlots; }

 private:
  Slot* m_cursorSlot = nullptr;
  std::vector<Slot*> m_rangeSlots;
};

}  // namespace puzzle::board
