/*
 * Answers which partition a one-cell step crosses, from a flat table with two edges per cell. A
 * question that finds the list's length or the layout stamp changed rebuilds the table before it
 * is answered. When the partitions' bounding box exceeds kMaxCells (65536), no table is made and
 * each question walks the list.
 */
#include "puzzle/board/PartitionEdges.h"

#include <algorithm>
#include <climits>

#include "engine/Cast.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {

const PartitionEdges::Edge* PartitionEdges::FindAfterChange(const std::vector<SlotPartition*>& list, Vector2Int from,
                                                            Direction::Type direction) const {
  // Tested again because Find also comes here in list-walking mode, when nothing may have changed.
  if (m_listed != list.size() || m_stamp != LayoutStamp()) Rebuild(list);
  return m_walkList ? FindInList(list, from, direction) : Lookup(from, direction);
}

void PartitionEdges::Rebuild(const std::vector<SlotPartition*>& list) const {
  // Recorded before the early returns, so an empty or widely spread list is not measured again at
  // every question.
  m_listed = list.size();
  m_stamp = LayoutStamp();
  m_edges.clear();
  m_width = m_height = 0;
  m_walkList = false;
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (const SlotPartition* p : list) {
    if (!p) continue;
    x0 = std::min(x0, p->Position.x);
    y0 = std::min(y0, p->Position.y);
    x1 = std::max(x1, p->Position.x);
    y1 = std::max(y1, p->Position.y);
  }
  // True only when the list held no partition; the sizes stay zero, so Lookup answers null for
  // every cell.
  if (x0 > x1) return;
  const long long width = static_cast<long long>(x1) - x0 + 1, height = static_cast<long long>(y1) - y0 + 1;
  if (width * height > static_cast<long long>(kMaxCells)) {
    m_walkList = true;
    return;
  }
  m_origin = {x0, y0};
  m_width = static_cast<unsigned>(width);
  m_height = static_cast<unsigned>(height);
  m_edges.assign(static_cast<std::size_t>(m_width) * m_height * 2, Edge{});
  // The list's first partition on an edge answers for it, as a walk of the list would find it first.
  for (SlotPartition* p : list) {
    if (!p) continue;
    const std::size_t cell = static_cast<std::size_t>(p->Position.y - y0) * m_width + static_cast<std::size_t>(p->Position.x - x0);
    // With origin (2,1) and width 4, a horizontal partition at (3,2) has cell 1 * 4 + 1 = 5 and
    // edge 11, which a Top step from (3,1) also reaches.
    Edge& e = m_edges[cell * 2 + (p->IsVertical ? 0 : 1)];
    if (e.partition) continue;
    e = {p, engine::CachedCast<IInterceptor>(p), engine::CachedCast<WarpGateSlotPartition>(p)};
  }
}

const PartitionEdges::Edge* PartitionEdges::FindInList(const std::vector<SlotPartition*>& list, Vector2Int from,
                                                       Direction::Type direction) const {
  for (SlotPartition* p : list)
    if (p && p->IsIntercept(from, direction)) {
      // One member holds the answer, so the returned pointer's content changes with the next walk
      // that finds a partition.
      m_found = {p, engine::CachedCast<IInterceptor>(p), engine::CachedCast<WarpGateSlotPartition>(p)};
      return &m_found;
    }
  return nullptr;
}

}  // namespace puzzle::board
