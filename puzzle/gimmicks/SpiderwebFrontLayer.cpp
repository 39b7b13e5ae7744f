/*
 * Lets a hit spiderweb report itself and grows one new web beside an existing one. A lost hit
 * point raises a flag in the shared LayerGimmicks object; the multiplier gathers the webs that
 * still have durability, walks them and their cross neighbours in random order, and stops at the
 * first piece that can take a web.
 */
#include "puzzle/gimmicks/SpiderwebFrontLayer.h"

#include "engine/Cast.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void SpiderwebFrontLayer::OnHitPointTaken() {
  if (auto* g = LayerGimmicks::Instance()) g->spiderweb.IsDestroyed = true;
}

// The web hangs on a piece, so an empty slot is refused, as is a piece that is not stable or
// already carries a front layer.
bool SpiderwebMultiplyer::IsMultiplyable(const Slot* slot) {
  if (!slot || !slot->GetPiece()) return false;
  Piece* p = slot->GetPiece();
  return !engine::CachedCast<IFrontLayerUnmultiplyable>(p) && !p->TopFrontLayer() && p->StateType() == PieceStateType::Stable;
}

void SpiderwebMultiplyer::MultiplyOne() {
  if (!IsMultiply) return;
  auto* board = BoardManager::Instance();
  auto* g = LayerGimmicks::Instance();
  if (!board || !g) return;
  std::vector<Slot*> sources;
  for (Slot* s : board->CurrentWaveSlots()) {
    Piece* p = s->GetPiece();
    auto* web = p ? engine::CachedCast<SpiderwebFrontLayer>(p->TopFrontLayer()) : nullptr;
    if (web && web->GetDurability() > 0) sources.push_back(s);
  }
  for (Slot* source : ListExtension::RandomOrder(sources)) {
    for (auto d : Direction::GetShuffledCrossDirection()) {
      Slot* n = board->GetSlot(source->Position + Direction::GetVector(d));
      if (!IsMultiplyable(n)) continue;
      FrontLayer* layer = g->GenerateFrontLayer(FrontLayerType::Spiderweb, 1);
      // Without a new layer the whole attempt ends, not just this neighbour.
      if (!layer) return;
      n->GetPiece()->SetFrontLayer(layer);
      ++g->Tally.websSpread;
      ILayerTargets::Instance().OnObstacleMultiplied(layer);
      FallPathManager::UpdateAllSupplyArea();
      PlayCue("se_puz_spider01");
      return;
    }
  }
}

}  // namespace puzzle::gimmicks
