#pragma once
// The contact model of blasts on the grid: each physics step a blast's trigger covers a set of cells (its
// area, or the cells a line blast swept since the last step), and it touches the slots of those cells, the
// pieces whose current grid cell is one of them, and the walls on the edges of those cells. A touch is
// reported once when it begins (an object that leaves and comes back is reported again), in a fixed order:
// cell by cell in the trigger's order, and within a cell the slot, then its pieces in board order, then the
// walls (left, right, bottom, top edge). The model is plain data on the grid, so it is deterministic and
// runs headless.
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace puzzle::board {
class BoardManager;
class Piece;
class SlotPartition;
}  // namespace puzzle::board

namespace puzzle::gimmicks {

class BombExplosion;

class BlastContacts {
 public:
  // One step for every blast in `blasts` (a blast removed during the step stops reporting at once).
  void Step(board::BoardManager& board, const std::vector<BombExplosion*>& blasts);
  // Forgets what a blast touched (when it goes back to its pool).
  void Forget(const BombExplosion* blast) { m_touching.erase(blast); }
  void Clear() { m_touching.clear(); }

 private:
  struct EdgeKey {
    engine::Vector2Int position;
    bool vertical;
    bool operator==(const EdgeKey&) const = default;
  };
  struct EdgeHash {
    std::size_t operator()(const EdgeKey& k) const {
      return std::hash<engine::Vector2Int>()(k.position) * 2 + (k.vertical ? 1 : 0);
    }
  };
  // Indexes the pieces whose cell lies in the box from `from` to `to`.
  void Index(board::BoardManager& board, engine::Vector2Int from, engine::Vector2Int to);
  // The pieces indexed in cell `c`, or null when none.
  const std::vector<board::Piece*>* PiecesAt(engine::Vector2Int c) const;

  std::unordered_map<const BombExplosion*, std::vector<const void*>> m_touching;
  // The pieces by cell over the box around them, rebuilt each step; the buckets keep their memory.
  std::vector<std::vector<board::Piece*>> m_cellPieces;
  std::vector<std::pair<engine::Vector2Int, board::Piece*>> m_placed;
  engine::Vector2Int m_cellOrigin{};
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  std::unordered_map<EdgeKey, board::SlotPartition*, EdgeHash> m_walls;
  std::vector<engine::Vector2Int> m_cells;
  std::vector<const void*> m_now;
};

}  // namespace puzzle::gimmicks
