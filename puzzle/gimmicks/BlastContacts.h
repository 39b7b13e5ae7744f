#pragma once
// The contact model of blasts on the grid: each physics step a blast's trigger covers a set of cells (its
// area, or the cells a line blast swept since the last step), and it touches the slots of those cells, the
// pieces whose current grid cell is one of them, and the walls on the edges of those cells. A touch is
// reported once when it begins (an object that leaves and comes back is reported again), in a fixed order:
// cell by cell in the trigger's order, and within a cell the slot, then its pieces in board order, then the
// walls (left, right, bottom, top edge). The model is plain data on the grid, so it is deterministic and
// runs headless.
//
// A blast's lists only shrink while it lives, so a blast whose piece list is empty can hit no piece again:
// its piece touches are not looked for, and a step in which no blast can hit a piece walks no piece.
#include <cstddef>
#include <span>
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
  void Forget(const BombExplosion* blast);
  void Clear();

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
  // What a blast touched in its last step, in the order it met them; a free entry has no blast.
  struct Touching {
    const BombExplosion* blast;
    std::vector<const void*> objects;
  };
  // A blast of the running step and its cells in m_cells; `current` until the blast leaves the board.
  struct Stepping {
    BombExplosion* blast;
    std::size_t begin, end;
    bool current;
  };
  // Indexes the pieces whose cell lies in the box from `from` to `to`.
  void Index(board::BoardManager& board, engine::Vector2Int from, engine::Vector2Int to);
  void IndexWalls(board::BoardManager& board);
  // The pieces indexed in cell `c`, in board order.
  std::span<board::Piece* const> PiecesAt(engine::Vector2Int c) const;
  // The position of the blast's entry in m_touching, made (empty) when it has none.
  std::size_t TouchingOf(const BombExplosion* blast);

  std::vector<Touching> m_touching;
  // The pieces by cell over the box around them, cell after cell, each cell's ending at m_cellEnd[cell];
  // the arrays keep their room between steps.
  std::vector<board::Piece*> m_cellPieces;
  std::vector<std::size_t> m_cellEnd;
  std::vector<std::pair<engine::Vector2Int, board::Piece*>> m_placed;
  engine::Vector2Int m_cellOrigin{};
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  std::unordered_map<EdgeKey, board::SlotPartition*, EdgeHash> m_walls;
  // The board's walls and their edges when m_walls was made.
  struct WallSeen {
    const board::SlotPartition* wall = nullptr;
    engine::Vector2Int position{};
    bool vertical = false;
  };
  std::vector<WallSeen> m_wallsSeen;
  std::vector<Stepping> m_stepping;
  std::vector<engine::Vector2Int> m_cells;
  std::vector<engine::Vector2Int> m_freshCells;
  std::vector<const void*> m_now;
  std::vector<const void*> m_fresh;  // met in this step and not in the last one
};

}  // namespace puzzle::gimmicks
