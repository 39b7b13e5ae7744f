#include "puzzle/board/PredictionSlot.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/Log.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Match.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

namespace {
bool BlockingState(const Piece* p) {
  const auto s = p->StateType();
  return s == PieceStateType::Destroying || s == PieceStateType::Swapping || s == PieceStateType::SwapMoveEnd;
}
}  // namespace

Piece* PredictionSlot::GetPiece() const {
  return m_piece && m_piece->StateType() != PieceStateType::Destroying ? m_piece : nullptr;
}
Vector2Int PredictionSlot::GetPosition() const { return m_slot->Position; }

bool PredictionSlot::IsFallable() const {
  return m_piece && m_piece->Fallable() && !m_piece->TopFrontLayer() && !BlockingState(m_piece);
}

bool PredictionSlot::IsMatchable() const {
  if (!m_piece || !m_piece->HasMatchableKind() || !m_piece->Colored() || BlockingState(m_piece))
    return false;
  FrontLayer* top = m_piece->TopFrontLayer();
  return !top || !engine::CachedCast<IDisableMatch>(top);
}

namespace PredictionManager {

void UpdateInfo() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  // Slots outside the current wave are not predicted, but a swap may take its partner from there and the
  // match search reads their views: they show the board as it is, never an earlier prediction.
  if (board->CurrentWaveSlots().size() != board->SlotList.size())
    for (Slot* s : board->SlotList) {
      auto& p = s->Prediction();
      p.m_piece = s->GetPiece();
      p.IsChecked = true;
    }
  // UpdatePredictionPiecePosition sets the wave's IsChecked marks from these pieces.
  for (Slot* s : board->CurrentWaveSlots()) s->Prediction().m_piece = s->GetPiece();
  UpdatePredictionPiecePosition();
  if (auto* grid = BoardGrid::Instance()) grid->TestUpdatePredictionBoardTile();
}

void UpdatePredictionPiecePosition() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  const auto& wave = board->CurrentWaveSlots();
  bool allChecked = true;
  for (Slot* s : wave) allChecked &= s->Prediction().IsChecked = s->Prediction().GetPiece() != nullptr;
  // Supply lines that loop back through warp gates could move pieces round for ever; every piece can travel
  // at most the length of the wave, so that many passes are enough for any open line.
  const std::size_t maxPasses = wave.size() + 2;
  for (std::size_t pass = 0;; ++pass) {
    if (pass > 0)
      allChecked = std::all_of(wave.begin(), wave.end(), [](Slot* s) { return s->Prediction().IsChecked; });
    if (allChecked) return;
    if (pass >= maxPasses) {
      engine::Log::Warn("prediction: supply lines did not settle after {} passes", maxPasses);
      return;
    }
    for (Slot* s : wave) {
      auto& p = s->Prediction();
      // The mark first: it is at hand, the piece's state is two reads away.
      if (!p.IsChecked && !p.GetPiece()) SearchPieceSupply(&p);
    }
  }
}

Piece* SearchPieceSupply(PredictionSlot* slot) {
  slot->IsChecked = true;
  auto* board = BoardManager::Instance();
  Slot* real = slot->GetSlot();
  const auto& gravity = real->GravitySet.List();
  if (!board || gravity.empty()) return slot->GetPiece();
  const auto dir = gravity.front().m_direction;
  Slot* supplierSlot = board->GetAdjacentSlot(real->Position, dir);
  if (!supplierSlot || board->IsBanPieceMoveByPartition(real->Position, dir)) return slot->GetPiece();
  PredictionSlot* supplier = &supplierSlot->Prediction();
  if (supplier->GetPiece()) {
    if (!supplier->IsFallable()) return slot->GetPiece();
    slot->m_piece = supplier->m_piece;
    supplier->m_piece = nullptr;
    supplier->IsChecked = false;
    return slot->m_piece;
  }
  if (!supplier->IsChecked) {
    Piece* got = SearchPieceSupply(supplier);
    if (got) {
      slot->m_piece = got;
      supplier->m_piece = nullptr;
      supplier->IsChecked = false;
    }
    return got;
  }
  return slot->GetPiece();
}

}  // namespace PredictionManager
}  // namespace puzzle::board
