#include "puzzle/gimmicks/BlastContacts.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotPartition.h"
#include "puzzle/gimmicks/BombExplosion.h"

namespace puzzle::gimmicks {

using engine::Vector2Int;

void BlastContacts::Index(board::BoardManager& board, Vector2Int from, Vector2Int to) {
  m_placed.clear();
  Vector2Int lo{0, 0}, hi{-1, -1};
  const board::BoardGrid* grid = board::BoardGrid::Instance();  // Piece::GetIntPosition, the grid asked once
  // A cheap first test in world units, a quarter of a cell wider than the box's cells on each side; the
  // cell decides. Most pieces stand far from the blasts, so the position is tested before the object.
  float left = -std::numeric_limits<float>::infinity(), right = -left, bottom = left, top = right;
  if (grid && grid->cellSize > 0 && from.x > std::numeric_limits<int>::min() && to.x < std::numeric_limits<int>::max()) {
    constexpr float kReach = 0.75f;
    left = grid->origin.x + (static_cast<float>(from.x) - kReach) * grid->cellSize;
    right = grid->origin.x + (static_cast<float>(to.x) + kReach) * grid->cellSize;
    bottom = grid->origin.y + (static_cast<float>(from.y) - kReach) * grid->cellSize;
    top = grid->origin.y + (static_cast<float>(to.y) + kReach) * grid->cellSize;
  }
  for (board::Piece* p : board.Pieces)
    if (p) {
      const engine::Vector3 w = p->transform()->position();
      if (w.x < left || w.x > right || w.y < bottom || w.y > top || !p->gameObject()->activeInHierarchy()) continue;
      const Vector2Int c = grid ? grid->WorldToCell(w) : Vector2Int{};
      if (c.x < from.x || c.y < from.y || c.x > to.x || c.y > to.y) continue;  // no blast reaches it
      if (m_placed.empty()) lo = hi = c;
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
      hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
      m_placed.emplace_back(c, p);
    }
  // A counting sort into one array: each cell's pieces stay in board order, and the room is kept.
  m_cellOrigin = lo;
  m_cellWidth = hi.x - lo.x + 1;
  m_cellHeight = hi.y - lo.y + 1;
  const std::size_t cells = static_cast<std::size_t>(m_cellWidth) * static_cast<std::size_t>(m_cellHeight);
  auto bucket = [&](Vector2Int c) { return static_cast<std::size_t>((c.y - lo.y) * m_cellWidth + (c.x - lo.x)); };
  m_cellEnd.assign(cells + 1, 0);
  for (const auto& placed : m_placed) ++m_cellEnd[bucket(placed.first) + 1];
  for (std::size_t i = 1; i <= cells; ++i) m_cellEnd[i] += m_cellEnd[i - 1];
  // m_cellEnd[i] begins cell i; placing a piece moves it on, so that it ends cell i when all are placed.
  m_cellPieces.resize(m_placed.size());
  for (const auto& [c, p] : m_placed) m_cellPieces[m_cellEnd[bucket(c)]++] = p;
}

void BlastContacts::IndexWalls(board::BoardManager& board) {
  // Walls seldom change while blasts play: the map is kept while the board lists the same walls on the
  // same edges.
  const auto& walls = board.SlotPartitions;
  const bool same = walls.size() == m_wallsSeen.size() &&
                    std::equal(walls.begin(), walls.end(), m_wallsSeen.begin(), [](const board::SlotPartition* w, const WallSeen& seen) {
                      return w == seen.wall && (!w || (w->Position == seen.position && w->IsVertical == seen.vertical));
                    });
  if (same) return;
  m_walls.clear();
  m_wallsSeen.clear();
  for (board::SlotPartition* w : walls) {
    m_wallsSeen.push_back(w ? WallSeen{w, w->Position, w->IsVertical} : WallSeen{});
    if (w && engine::CachedCast<board::IReactiveToExplosion>(w)) m_walls[{w->Position, w->IsVertical}] = w;
  }
}

std::span<board::Piece* const> BlastContacts::PiecesAt(Vector2Int c) const {
  const int x = c.x - m_cellOrigin.x, y = c.y - m_cellOrigin.y;
  if (x < 0 || y < 0 || x >= m_cellWidth || y >= m_cellHeight) return {};
  const std::size_t at = static_cast<std::size_t>(y * m_cellWidth + x);
  const std::size_t begin = at ? m_cellEnd[at - 1] : 0;
  return {m_cellPieces.data() + begin, m_cellEnd[at] - begin};
}

std::size_t BlastContacts::TouchingOf(const BombExplosion* blast) {
  std::size_t free = m_touching.size();
  for (std::size_t i = 0; i < m_touching.size(); ++i) {
    if (m_touching[i].blast == blast) return i;
    if (!m_touching[i].blast && free == m_touching.size()) free = i;
  }
  if (free == m_touching.size()) m_touching.emplace_back();
  m_touching[free].blast = blast;
  m_touching[free].objects.clear();
  return free;
}

void BlastContacts::Forget(const BombExplosion* blast) {
  // Entries are emptied, not erased: a step in progress refers to them by position.
  for (auto& t : m_touching)
    if (t.blast == blast) {
      t.blast = nullptr;
      t.objects.clear();
    }
  for (auto& s : m_stepping)
    if (s.blast == blast) s.current = false;
}

void BlastContacts::Clear() {
  for (auto& t : m_touching) {
    t.blast = nullptr;
    t.objects.clear();
  }
  for (auto& s : m_stepping) s.current = false;
}

void BlastContacts::Step(board::BoardManager& board, const std::vector<BombExplosion*>& blasts) {
  if (blasts.empty()) return;
  // The cells of every blast, once. The pieces outside all of them need no place in the index, and none at
  // all when no blast can hit a piece any more.
  m_cells.clear();
  m_stepping.clear();
  Vector2Int from{0, 0}, to{-1, -1};
  bool any = false, wantPieces = false;
  for (BombExplosion* blast : blasts) {
    if (!blast->gameObject()->activeInHierarchy()) {
      m_stepping.push_back({blast, 0, 0, false});
      continue;
    }
    const std::size_t begin = m_cells.size();
    blast->TriggerCells(m_cells);
    for (std::size_t i = begin; i < m_cells.size(); ++i) {
      const Vector2Int c = m_cells[i];
      if (!any) from = to = c;
      any = true;
      from = {std::min(from.x, c.x), std::min(from.y, c.y)};
      to = {std::max(to.x, c.x), std::max(to.y, c.y)};
    }
    m_stepping.push_back({blast, begin, m_cells.size(), true});
    if (!blast->TargetPiecePositions.empty()) wantPieces = true;
  }
  IndexWalls(board);
  bool indexed = false;
  if (wantPieces) {
    Index(board, from, to);
    indexed = true;
  }
  constexpr Vector2Int kLowest{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
  constexpr Vector2Int kHighest{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
  bool whole = false;
  for (std::size_t k = 0; k < m_stepping.size(); ++k) {
    BombExplosion* blast = m_stepping[k].blast;
    auto alive = [blast] { return blast->gameObject()->activeInHierarchy(); };
    if (!alive()) continue;
    // A blast that a chain rented anew during the step may stand elsewhere; then everything is indexed.
    const std::vector<Vector2Int>* cellList = &m_cells;
    std::size_t begin = m_stepping[k].begin, end = m_stepping[k].end;
    if (!m_stepping[k].current) {
      m_freshCells.clear();
      blast->TriggerCells(m_freshCells);
      cellList = &m_freshCells;
      begin = 0;
      end = m_freshCells.size();
    }
    const auto first = cellList->begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = cellList->begin() + static_cast<std::ptrdiff_t>(end);
    // The box was drawn round the cells listed at the start, so only a fresh list can leave it.
    const bool inside = m_stepping[k].current || std::all_of(first, last, [&](Vector2Int c) {
      return c.x >= from.x && c.y >= from.y && c.x <= to.x && c.y <= to.y;
    });
    if (!inside && !whole) {
      whole = true;
      IndexWalls(board);
      if (indexed) Index(board, kLowest, kHighest);
    }
    const bool pieces = !blast->TargetPiecePositions.empty();
    if (pieces && !indexed) {
      if (whole) Index(board, kLowest, kHighest);
      else Index(board, from, to);
      indexed = true;
    }
    const std::size_t entry = TouchingOf(blast);
    const std::vector<const void*>& before = m_touching[entry].objects;
    m_now.clear();
    m_fresh.clear();
    // A blast meets mostly what it met in its last step, in the same order: the last list is searched from
    // where the last match left off. What it did not meet then is new once in this step.
    std::size_t resume = 0;
    auto isNew = [&](const void* o) {
      if (resume < before.size() && before[resume] == o) {
        ++resume;
        m_now.push_back(o);
        return false;
      }
      if (const auto it = std::find(before.begin(), before.end(), o); it != before.end()) {
        resume = static_cast<std::size_t>(it - before.begin()) + 1;
        m_now.push_back(o);
        return false;
      }
      if (std::find(m_fresh.begin(), m_fresh.end(), o) != m_fresh.end()) return false;
      m_fresh.push_back(o);
      m_now.push_back(o);
      return true;
    };
    for (auto at = first; at != last; ++at) {
      const Vector2Int c = *at;
      if (board::Slot* slot = board.GetSlot(c); slot && isNew(slot)) {
        blast->OnContactSlot(slot);
        if (!alive()) break;
      }
      if (pieces)
        for (board::Piece* p : PiecesAt(c)) {
          if (!isNew(p) || !p->gameObject()->activeInHierarchy()) continue;
          blast->OnContactPiece(p);
          if (!alive()) break;
        }
      if (!alive()) break;
      if (!m_walls.empty())
        for (const EdgeKey& e : {EdgeKey{c, true}, EdgeKey{{c.x + 1, c.y}, true}, EdgeKey{c, false},
                                 EdgeKey{{c.x, c.y + 1}, false}})
          if (auto it = m_walls.find(e); it != m_walls.end() && isNew(it->second)) {
            blast->OnContactPartition(it->second);
            if (!alive()) break;
          }
      if (!alive()) break;
    }
    auto& kept = m_touching[entry];
    if (alive()) {
      kept.blast = blast;
      kept.objects.swap(m_now);
    } else {
      kept.blast = nullptr;
      kept.objects.clear();
    }
  }
}

}  // namespace puzzle::gimmicks
