#include "puzzle/gimmicks/BlastContacts.h"

#include <algorithm>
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
  // A cheap first test in world units, a cell wider than the box on each side; the cell decides.
  float left = -std::numeric_limits<float>::infinity(), right = -left, bottom = left, top = right;
  if (grid && grid->cellSize > 0 && from.x > std::numeric_limits<int>::min() && to.x < std::numeric_limits<int>::max()) {
    left = grid->origin.x + (static_cast<float>(from.x) - 1.5f) * grid->cellSize;
    right = grid->origin.x + (static_cast<float>(to.x) + 1.5f) * grid->cellSize;
    bottom = grid->origin.y + (static_cast<float>(from.y) - 1.5f) * grid->cellSize;
    top = grid->origin.y + (static_cast<float>(to.y) + 1.5f) * grid->cellSize;
  }
  for (board::Piece* p : board.Pieces)
    if (p && p->gameObject()->activeInHierarchy()) {
      const engine::Vector3 w = p->transform()->position();
      if (w.x < left || w.x > right || w.y < bottom || w.y > top) continue;
      const Vector2Int c = grid ? grid->WorldToCell(w) : Vector2Int{};
      if (c.x < from.x || c.y < from.y || c.x > to.x || c.y > to.y) continue;  // no blast reaches it
      if (m_placed.empty()) lo = hi = c;
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
      hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
      m_placed.emplace_back(c, p);
    }
  const std::size_t used = static_cast<std::size_t>(m_cellWidth) * static_cast<std::size_t>(m_cellHeight);
  for (std::size_t i = 0; i < used; ++i) m_cellPieces[i].clear();
  m_cellOrigin = lo;
  m_cellWidth = hi.x - lo.x + 1;
  m_cellHeight = hi.y - lo.y + 1;
  const std::size_t need = static_cast<std::size_t>(m_cellWidth) * static_cast<std::size_t>(m_cellHeight);
  if (m_cellPieces.size() < need) m_cellPieces.resize(need);
  for (const auto& [c, p] : m_placed)
    m_cellPieces[static_cast<std::size_t>((c.y - lo.y) * m_cellWidth + (c.x - lo.x))].push_back(p);
  m_walls.clear();
  for (board::SlotPartition* w : board.SlotPartitions)
    if (w && engine::CachedCast<board::IReactiveToExplosion>(w)) m_walls[{w->Position, w->IsVertical}] = w;
}

const std::vector<board::Piece*>* BlastContacts::PiecesAt(Vector2Int c) const {
  const int x = c.x - m_cellOrigin.x, y = c.y - m_cellOrigin.y;
  if (x < 0 || y < 0 || x >= m_cellWidth || y >= m_cellHeight) return nullptr;
  const auto& bucket = m_cellPieces[static_cast<std::size_t>(y * m_cellWidth + x)];
  return bucket.empty() ? nullptr : &bucket;
}

void BlastContacts::Step(board::BoardManager& board, const std::vector<BombExplosion*>& blasts) {
  if (blasts.empty()) return;
  // The pieces outside every blast's cells need no place in the index. A blast's cells move only in its own
  // update; one that a chain rents anew during the step may stand elsewhere, and then all pieces are indexed.
  Vector2Int from{0, 0}, to{-1, -1};
  bool any = false;
  for (BombExplosion* blast : blasts) {
    if (!blast->gameObject()->activeInHierarchy()) continue;
    m_cells.clear();
    blast->TriggerCells(m_cells);
    for (Vector2Int c : m_cells) {
      if (!any) from = to = c;
      any = true;
      from = {std::min(from.x, c.x), std::min(from.y, c.y)};
      to = {std::max(to.x, c.x), std::max(to.y, c.y)};
    }
  }
  Index(board, from, to);
  bool whole = false;
  for (BombExplosion* blast : blasts) {
    auto alive = [blast] { return blast->gameObject()->activeInHierarchy(); };
    if (!alive()) continue;
    m_cells.clear();
    blast->TriggerCells(m_cells);
    const bool inside = std::all_of(m_cells.begin(), m_cells.end(), [&](Vector2Int c) {
      return c.x >= from.x && c.y >= from.y && c.x <= to.x && c.y <= to.y;
    });
    if (!inside && !whole) {
      whole = true;
      Index(board, {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
            {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
    }
    m_now.clear();
    auto& before = m_touching[blast];
    auto isNew = [&](const void* o) {
      if (std::find(m_now.begin(), m_now.end(), o) != m_now.end()) return false;
      m_now.push_back(o);
      return std::find(before.begin(), before.end(), o) == before.end();
    };
    for (Vector2Int c : m_cells) {
      if (board::Slot* slot = board.GetSlot(c); slot && isNew(slot)) {
        blast->OnContactSlot(slot);
        if (!alive()) break;
      }
      if (const auto* here = PiecesAt(c))
        for (board::Piece* p : *here) {
          if (!isNew(p) || !p->gameObject()->activeInHierarchy()) continue;
          blast->OnContactPiece(p);
          if (!alive()) break;
        }
      if (!alive()) break;
      const EdgeKey edges[] = {{c, true}, {{c.x + 1, c.y}, true}, {c, false}, {{c.x, c.y + 1}, false}};
      for (const auto& e : edges)
        if (auto it = m_walls.find(e); it != m_walls.end() && isNew(it->second)) {
          blast->OnContactPartition(it->second);
          if (!alive()) break;
        }
      if (!alive()) break;
    }
    if (alive()) m_touching[blast] = m_now;
    else m_touching.erase(blast);
  }
}

}  // namespace puzzle::gimmicks
