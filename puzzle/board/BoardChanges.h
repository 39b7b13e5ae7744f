#pragma once
// A count of the writes to what a colour snapshot of the board reads: a slot's piece and refill wait, a
// piece's colour, state and covering layers (and a covering layer's state), and the slots themselves. A snapshot kept on a resting board
// is current while the count stands, so checking it costs one comparison instead of a read of every slot.
// One count for the whole process: a write on another board only makes a kept snapshot be taken anew.
namespace puzzle::board {

class BoardChanges {
 public:
  static unsigned Count() { return s_count; }
  static void Note() { ++s_count; }

 private:
  static inline unsigned s_count = 0;
};

}  // namespace puzzle::board
