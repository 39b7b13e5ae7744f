#include "puzzle/gimmicks/BlastContacts.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotPartition.h"
#include "puzzle/gimmicks/BombExplosion.h"

namespace puzzle::gimmicks {

using engine::Vector2Int;

void BlastContacts::Index(board::BoardManager& board) {
  m_placed.clear();
  Vector2Int lo{0, 0}, hi{-1, -1};
  for (board::Piece* p : board.Pieces)
    if (p && p->gameObject()->activeInHierarchy()) {
      const Vector2Int c = p->GetIntPosition();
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
  Index(board);
  for (BombExplosion* blast : blasts) {
    auto alive = [blast] { return blast->gameObject()->activeInHierarchy(); };
    if (!alive()) continue;
    m_cells.clear();
    blast->TriggerCells(m_cells);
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
