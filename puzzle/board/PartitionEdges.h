#pragma once
// Which partition stands on each cell edge. Falls, supply walks and move searches ask "what stands between
// this cell and the next?" for every step, so the board keeps the answer per edge instead of walking its
// partition list each time. The table is rebuilt on the first question after the list or a partition's
// place changed.
#include <cstddef>
#include <vector>

#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {

class SlotPartition;
class WarpGateSlotPartition;

class PartitionEdges {
 public:
  // A partition on an edge, with its kinds (fixed for the object's life) read once.
  struct Edge {
    SlotPartition* partition = nullptr;
    IInterceptor* interceptor = nullptr;
    WarpGateSlotPartition* gate = nullptr;
  };
  // The first partition of `list` that a one-cell cross step from `from` in `direction` crosses; null for
  // none (and for a step that is not a cross one).
  const Edge* Find(const std::vector<SlotPartition*>& list, Vector2Int from, Direction::Type direction) const {
    // The rare cases out of line, so the look-up itself keeps nothing aside.
    if (m_listed != list.size() || m_stamp != LayoutStamp() || m_walkList) [[unlikely]]
      return FindAfterChange(list, from, direction);
    return Lookup(from, direction);
  }

  // Whether an enabled wall on that edge stops the step (the edge's first partition decides).
  bool Blocks(const std::vector<SlotPartition*>& list, Vector2Int from, Direction::Type direction) const {
    const Edge* e = Find(list, from, direction);
    return e && e->interceptor && e->interceptor->IsInterceptEnable();
  }

  // Bumped whenever a partition takes a place or an orientation, so every table built before is rebuilt.
  static unsigned& LayoutStamp() {
    static thread_local unsigned stamp = 0;
    return stamp;
  }

 private:
  const Edge* Lookup(Vector2Int from, Direction::Type direction) const {
    Vector2Int cell = from;
    bool vertical;
    switch (direction) {
      case Direction::Type::Left: vertical = true; break;
      case Direction::Type::Right: vertical = true; cell.x += 1; break;
      case Direction::Type::Bottom: vertical = false; break;
      case Direction::Type::Top: vertical = false; cell.y += 1; break;
      default: return nullptr;
    }
    const unsigned x = static_cast<unsigned>(cell.x) - static_cast<unsigned>(m_origin.x);
    const unsigned y = static_cast<unsigned>(cell.y) - static_cast<unsigned>(m_origin.y);
    if (x >= m_width || y >= m_height) return nullptr;
    const Edge& e = m_edges[(static_cast<std::size_t>(y) * m_width + x) * 2 + (vertical ? 0 : 1)];
    return e.partition ? &e : nullptr;
  }
  // Rebuilds a table that no longer holds, then answers (walking the list when there is no table).
  [[gnu::noinline]] const Edge* FindAfterChange(const std::vector<SlotPartition*>& list, Vector2Int from,
                                                Direction::Type direction) const;
  void Rebuild(const std::vector<SlotPartition*>& list) const;
  // The answer by a walk of the list, for partitions spread too far for a table (level files keep them
  // near the board, so only hand-placed ones could be).
  const Edge* FindInList(const std::vector<SlotPartition*>& list, Vector2Int from, Direction::Type direction) const;
  static constexpr std::size_t kMaxCells = std::size_t{1} << 16;
  // Two edges per cell of the partitions' bounding box: its left one (vertical partitions), then its
  // bottom one (horizontal partitions).
  mutable std::vector<Edge> m_edges;
  mutable Vector2Int m_origin;
  mutable unsigned m_width = 0, m_height = 0;
  mutable std::size_t m_listed = static_cast<std::size_t>(-1);
  mutable unsigned m_stamp = 0;
  mutable bool m_walkList = false;
  mutable Edge m_found;  // FindInList's answer
};

}  // namespace puzzle::board
