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
  m_piecesByCell.clear();
  for (board::Piece* p : board.Pieces)
    if (p && p->gameObject()->activeInHierarchy()) m_piecesByCell[p->GetIntPosition()].push_back(p);
  m_walls.clear();
  for (board::SlotPartition* w : board.SlotPartitions)
    if (w && engine::CachedCast<board::IReactiveToExplosion>(w)) m_walls[{w->Position, w->IsVertical}] = w;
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
      if (auto it = m_piecesByCell.find(c); it != m_piecesByCell.end())
        for (board::Piece* p : it->second) {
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
