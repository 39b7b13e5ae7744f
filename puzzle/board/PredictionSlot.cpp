#include "puzzle/board/PredictionSlot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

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

namespace {
// The unchecked marks of the running update over the whole board, one bit per slot-list index, so a pass
// visits only the slots still waiting instead of the whole wave. Every mark of a wave slot changes through
// SetChecked while an update runs.
struct WaveMarks {
  const std::vector<Slot*>* wave = nullptr;  // the board's slot list while an update runs over it
  std::uint64_t* unchecked = nullptr;
  std::size_t words = 0;
};
// Plain data, so reaching it needs no guard.
thread_local WaveMarks t_marks;

void SetChecked(PredictionSlot* p, bool checked) {
  p->IsChecked = checked;
  const WaveMarks& m = t_marks;
  if (!m.wave) return;
  const Slot* s = p->GetSlot();
  if (!IsInSlotList(*m.wave, s)) return;
  const unsigned i = s->ListIndex;
  const std::uint64_t bit = std::uint64_t{1} << (i % 64);
  std::uint64_t& word = m.unchecked[i / 64];
  word = checked ? word & ~bit : word | bit;
}

// The first index at or after `from` still unchecked, or `count`.
std::size_t NextUnchecked(const WaveMarks& marks, std::size_t from, std::size_t count) {
  for (std::size_t w = from / 64; w < marks.words; ++w) {
    std::uint64_t bits = marks.unchecked[w];
    if (w == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
    if (bits) return std::min(count, w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
  }
  return count;
}

// Passes over the wave in wave order, each searching a supply for every slot still unchecked when the pass
// reaches it, until all are checked. Supply lines that loop back through warp gates could move pieces round
// for ever; every piece can travel at most the length of the wave, so that many passes are enough for any
// open line. False when they did not settle.
bool RunPasses(const std::vector<Slot*>& wave, const WaveMarks& marks) {
  const std::size_t maxPasses = wave.size() + 2;
  const std::size_t n = wave.size();
  for (std::size_t pass = 0;; ++pass) {
    if (marks.wave) {
      if (NextUnchecked(marks, 0, n) == n) return true;
    } else if (std::all_of(wave.begin(), wave.end(), [](Slot* s) { return s->Prediction().IsChecked; })) {
      return true;
    }
    if (pass >= maxPasses) return false;
    if (marks.wave) {
      // Marks set behind the cursor wait for the next pass, as a walk of the whole wave would leave them.
      for (std::size_t i = NextUnchecked(marks, 0, n); i < n; i = NextUnchecked(marks, i + 1, n)) {
        auto& p = wave[i]->Prediction();
        if (!p.IsChecked && !p.GetPiece()) SearchPieceSupply(&p);
      }
    } else {
      for (Slot* s : wave) {
        auto& p = s->Prediction();
        // The mark first: it is at hand, the piece's state is two reads away.
        if (!p.IsChecked && !p.GetPiece()) SearchPieceSupply(&p);
      }
    }
  }
}

// `copyPieces` first takes each wave slot's piece from the board.
void Predict(BoardManager& board, bool copyPieces) {
  const auto& wave = board.CurrentWaveSlots();
  static thread_local std::vector<std::uint64_t> words;  // keeps its memory between updates
  WaveMarks& marks = t_marks;
  // The whole board is the wave: its slots know their indices.
  const bool indexed = &wave == &board.SlotList;
  if (indexed) {
    words.assign((wave.size() + 63) / 64, 0);
    marks.unchecked = words.data();
    marks.words = words.size();
  }
  // The list's size and data are read once: the stores below could alias them for the compiler.
  const std::size_t n = wave.size();
  Slot* const* slots = wave.data();
  for (std::size_t i = 0; i < n; ++i) {
    Slot* s = slots[i];
    auto& p = s->Prediction();
    if (copyPieces) p.m_piece = s->GetPiece();
    const bool checked = p.GetPiece() != nullptr;
    p.IsChecked = checked;
    if (indexed && !checked) marks.unchecked[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  marks.wave = indexed ? &wave : nullptr;
  const bool settled = RunPasses(wave, marks);
  marks.wave = nullptr;
  if (!settled) engine::Log::Warn("prediction: supply lines did not settle after {} passes", wave.size() + 2);
}
}  // namespace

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
  Predict(*board, true);
  if (auto* grid = BoardGrid::Instance()) grid->TestUpdatePredictionBoardTile();
}

void UpdatePredictionPiecePosition() {
  if (auto* board = BoardManager::Instance()) Predict(*board, false);
}

Piece* SearchPieceSupply(PredictionSlot* slot) {
  SetChecked(slot, true);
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
    SetChecked(supplier, false);
    return slot->m_piece;
  }
  if (!supplier->IsChecked) {
    Piece* got = SearchPieceSupply(supplier);
    if (got) {
      slot->m_piece = got;
      supplier->m_piece = nullptr;
      SetChecked(supplier, false);
    }
    return got;
  }
  return slot->GetPiece();
}

}  // namespace PredictionManager
}  // namespace puzzle::board
