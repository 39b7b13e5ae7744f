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
class BoardManager;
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
  // The reach the auto player takes among the slots of `wave`, the current wave's list: the first of the
  // highest priority that DetectReach of each in turn finds (with the same draws). False when there is none,
  // `out` then left undefined.
  bool DetectBestReach(const std::vector<Slot*>& wave, Reach& out);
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
  // DetectReach's search with the managers at hand. `inWave`: the slot is from the current wave's list, so its
  // wave is not asked. True, with `out` written, only for a reach whose priority beats `floor`. The scan
  // calls SyncSwapBits once before its first slot.
  bool Detect(Slot* slot, BoardManager& board, MatchManager& matches, bool inWave, int floor, Reach& out);
  // A slot's swap abilities (Slot::SwapAbilities), asked once per colour snapshot cell while a snapshot is held
  // (a scan's board does not change meanwhile); SyncSwapBits forgets the answers of an earlier snapshot and
  // takes the play service they are asked through.
  static constexpr unsigned char kAsked = 1, kSwappable = 2, kSwapTarget = 4;
  void SyncSwapBits(const MatchManager& matches);
  // `slot`: the one found at the cell.
  unsigned char SwapBits(Slot* slot, int snapshotIndex) {
    const unsigned char bits = m_swapBits[static_cast<std::size_t>(snapshotIndex)];
    return bits != 0 ? bits : AskSwapBits(slot, snapshotIndex);
  }
  unsigned char AskSwapBits(Slot* slot, int snapshotIndex);
  const IBoardPlay* m_play = nullptr;  // the play service, looked up by SyncSwapBits for the scan
  std::vector<Vector2Int> m_prereachSearchArea;
  Reach m_scratch;
  // Per snapshot cell (sized by SyncSwapBits): 0 not asked yet, else kAsked and the answers.
  std::vector<unsigned char> m_swapBits;
  unsigned m_swapBitsSnapshot = 0;        // the snapshot they belong to
};

}  // namespace puzzle::board
