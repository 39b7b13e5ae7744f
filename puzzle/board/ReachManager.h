#pragma once
// Finds the moves a player could make now (reaches: a swap of two neighbours that completes a match, or a
// bomb that can be set off) and plans reaches to be built: the three-cell patterns a reshuffle plants, and
// later the shapes the initial board lays out around a cell. It also keeps the match and reach warning areas
// with which the initial board avoids unplanned matches and reaches: for every empty cell, the colours
// that would complete a match or create a reach there, updated from each placed piece by a fixed
// catalogue of local patterns.
#include <map>
#include <memory>
#include <vector>

#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/BoardTypes.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {

class Slot;
class MatchManager;

struct Reach {
  std::vector<Slot*> Slots;
  PieceType GenerateBombType = PieceType::None;
  int Priority = 0;
  Slot* EmptyKeySlot = nullptr;
  Direction::Type SwapDirection = static_cast<Direction::Type>(0);
};

class ReachManager : public foundation::SingletonBehaviour<ReachManager> {
 public:
  static constexpr int DetonateBombPriorityBase = 1;
  static constexpr int ColorSweepSuggestPriority = 1;

  std::unique_ptr<Reach> DetectReach(Slot* targetSlot);
  // The same search into a caller's record (kept between calls, so a scan allocates nothing): false, with
  // `out` left undefined, when the slot has no reach.
  bool DetectReach(Slot* targetSlot, Reach& out);
  bool IsExistReach();
  std::unique_ptr<Reach> GetReachPattern(Slot* centerSlot, int additiveSlotCount);
  // The reach shapes of `info` around a swap target, for the initial pieces.
  std::vector<ReachCandidate> GetReachPattern2(Slot* swapTargetSlot, const InitialReachInfo& info,
                                               const std::vector<Slot*>& candidateSlots,
                                               const std::vector<Vector2Int>& frontLayerCells);

  void UpdateWarningArea(Slot* slot, WarningArea& reachWarningArea, WarningArea& matchWarningArea);
  bool IsAttributeMatchable(ColorLabel baseColor, Vector2Int targetPos) const;
  static void AddWarningArea(WarningArea& area, Vector2Int newPos, ColorLabel color);
  const std::vector<Vector2Int>& PrereachSearchArea();

 private:
  // A neighbour's IsCanBeSwapTarget, asked once per colour snapshot cell while a snapshot is held (a scan's
  // board does not change meanwhile); SyncSwapTargets first forgets the answers of an earlier snapshot.
  void SyncSwapTargets(const MatchManager& matches);
  bool IsCanBeSwapTarget(Slot* neighbour, int snapshotIndex) {
    const std::size_t i = static_cast<std::size_t>(snapshotIndex);
    if (i < m_swapTargets.size() && m_swapTargets[i] >= 0) return m_swapTargets[i] > 0;
    return AskSwapTarget(neighbour, snapshotIndex);
  }
  bool AskSwapTarget(Slot* neighbour, int snapshotIndex);
  std::vector<Vector2Int> m_prereachSearchArea;
  Reach m_scratch;
  std::vector<signed char> m_swapTargets;  // per snapshot cell: -1 not asked yet, else the answer
  unsigned m_swapTargetsSnapshot = 0;      // the snapshot they belong to
};

}  // namespace puzzle::board
