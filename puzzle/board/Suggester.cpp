/*
 * Counts time while the board is stable and, once the wait is over, plays a hint on the pieces of
 * one reach. The board's stable report starts the count; its unstable report stops it and ends the
 * hint. IsSuggest means a countdown is running, while IsSuggestable is the switch that scripts set
 * and that gates the whole path. The object rests between countdowns, so whatever sets IsSuggest
 * must also call SetResting(false).
 */
#include "puzzle/board/Suggester.h"
#include "foundation/appstate/ScriptRegistry.h"

#include "engine/Time.h"
#include "foundation/core/JsonWriter.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

const foundation::ScriptBinding& Suggester::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("Suggester").Op("SetIsSuggestable", &Suggester::SetIsSuggestable, {"isSuggestable"});
  return binding;
}

void Suggester::AwakeChild() {
  foundation::ScriptTargetRegistry().AddTarget(this, "Suggester");
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { Initialize(); });
}

void Suggester::Start() {
  if (auto* board = BoardManager::Instance()) {
    Disposer.Add(board->OnBoardStableObservable().Subscribe([this](const Unit&) { StartSuggestCountdown(); }));
    Disposer.Add(board->OnBoardUnstableObservable().Subscribe([this](const Unit&) { ExitSuggest(); }));
  }
}

void Suggester::OnDestroy() {
  SingletonBehaviour<Suggester>::OnDestroy();
  Disposer.Dispose();
  m_levelInit.Dispose();
}

void Suggester::StartSuggestCountdown() {
  if (!IsSuggestable) return;
  IsSuggest = true;
  ErapsedTime = 0;
  SetResting(false);
}

void Suggester::ExitSuggest() {
  IsSuggest = false;
  ErapsedTime = 0;
  // Every element that starts moving calls here; most find no hint shown.
  if (SuggestPieces.empty()) return;
  auto* board = BoardManager::Instance();
  // A hinted piece may have left the board since the hint began, so its pointer is only compared
  // with the board's list until it is found there. Without a board no piece is touched.
  for (Piece* p : SuggestPieces)
    if (board && std::find(board->Pieces.begin(), board->Pieces.end(), p) != board->Pieces.end()) p->ExitSuggestAnimation();
  SuggestPieces.clear();
}

void Suggester::SetIsSuggestable(bool value) {
  IsSuggestable = value;
  if (!value) {
    ExitSuggest();
    return;
  }
  // StartSuggestCountdown ignores stable reports while hints are off, so switching them on starts
  // a count here instead of waiting for the next report.
  IsSuggest = true;
  ErapsedTime = 0;
  SetResting(false);
}

void Suggester::Initialize() {
  IsSuggest = false;
  ErapsedTime = 0;
  SuggestPieces.clear();
}

void Suggester::FixedUpdate() {
  if (!IsSuggestable || !IsSuggest) {
    // Nothing to count until a countdown starts, which wakes it.
    if (HasOnlyFixedUpdateHook()) SetResting(true);
    return;
  }
  ErapsedTime += engine::Time::Get().fixedDeltaTime;
  if (ErapsedTime > m_suggestWait) SuggestReach();
}

void Suggester::SuggestReach() {
  if (!IsSuggestable || !IsSuggest || Services::LevelFlow().GetResultType() != ResultType::Undecided) return;
  // Cleared before the search, so a scan that finds no reach is not repeated on each fixed step.
  // Another hint needs a new countdown.
  IsSuggest = false;
  auto* board = BoardManager::Instance();
  auto* reaches = ReachManager::Instance();
  if (!board || !reaches) return;
  std::unique_ptr<Reach> best;
  float bestAverage = 0;
  const auto order = ListExtension::RandomOrder(board->CurrentWaveSlots());
  // The board does not change during the scan: its trial swaps read one colour snapshot.
  ColorSnapshotScope snapshot(MatchManager::Instance());
  for (Slot* s : order) {
    auto r = reaches->DetectReach(s);
    if (!r) continue;
    if (!best || r->Priority > best->Priority) {
      // The average must be read before the move, which leaves r empty.
      bestAverage = GetFallSlotAverage(*r);
      best = std::move(r);
    } else if (r->Priority == best->Priority) {
      const float average = GetFallSlotAverage(*r);
      // Priority decides first, then the average. After a reach of priority 2 and average 1.0, one
      // of 2 and 1.5 replaces it, and one of 3 and 0 replaces that. A full tie goes to the later
      // slot, and the random order varies which one that is.
      if (average >= bestAverage) {
        bestAverage = average;
        best = std::move(r);
      }
    }
  }
  if (!best) return;
  for (Slot* s : best->Slots)
    if (Piece* p = s->GetPiece()) {
      SuggestPieces.push_back(p);
      p->StartSuggestAnimation();
    }
  // The configured name is data: written as a string literal (an ordinary name reads as before).
  std::string js = "onTrigger(";
  foundation::WriteJsonString(js, m_onSuggestStartJSTrigger);
  Services::Script().Send(js + ")");
}

// From each slot of the reach, follows the first gravity entry's direction and counts the fallable
// slots passed, the start not included. Lines of 2, 0 and 1 steps give 3 / 3 = 1.0. An empty reach
// gives 0, which also avoids dividing by zero.
float Suggester::GetFallSlotAverage(const Reach& reach) const {
  auto* board = BoardManager::Instance();
  if (!board || reach.Slots.empty()) return 0;
  int count = 0;
  for (Slot* start : reach.Slots) {
    Slot* current = start;
    // A supply line that loops through warp gates would be walked for ever; no line is longer than the board.
    for (std::size_t steps = 0; current && steps < board->SlotList.size(); ++steps) {
      const auto& gravity = current->GravitySet.List();
      if (gravity.empty()) break;
      const auto dir = gravity.front().m_direction;
      if (board->IsBanPieceMoveByPartition(current->Position, dir)) break;
      Slot* next = board->GetAdjacentSlot(current->Position, dir);
      if (!next || !next->IsFallable()) break;
      ++count;
      current = next;
    }
  }
  return static_cast<float>(count) / static_cast<float>(reach.Slots.size());
}

}  // namespace puzzle::board
