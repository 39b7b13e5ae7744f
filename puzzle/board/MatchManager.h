#pragma once
// Finds matches and turns them into destruction. It searches from one slot at a time for lines of three or
// more through it and for 2x2 squares containing it, keeps the matches found and not yet activated,
// resolves pending matches that share pieces in favour of the stronger one, holds back a match that is
// about to grow once the falling pieces arrive, and activates matches, counting the activations of one
// move as a combo with a rising cue. It also judges which bomb a match earns and how strong it is, and
// moves the pieces that gather towards a bomb's slot.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/Match.h"

namespace puzzle::board {

class Slot;
class Piece;
class PredictionSlot;

class MatchManager : public foundation::SingletonBehaviour<MatchManager> {
 public:
  static constexpr int StraightMatchMini = 3;
  static constexpr int SquareMatchMini = 2;

  std::vector<BombGenerateDataByMatch> m_bombGenerateDatasByMatch;
  float m_predictionMatchActivateDelay = 0.15f;
  float PredictionMatchActivateDelay() const { return m_predictionMatchActivateDelay; }

  int MatchCombo = 0;
  std::vector<std::shared_ptr<Match>> Matches;
  std::vector<std::shared_ptr<Match>> SkipMatches;

  using Bans = std::vector<Vector2Int>;
  std::shared_ptr<Match> SearchMatch(ISlot* baseSlot, bool isUpdateInfo, const Bans* banSlots);
  std::shared_ptr<Match> SearchPredictionMatch(PredictionSlot* baseSlot);
  void SearchStraightMatch(ISlot* baseSlot, Match* match, bool isVertical, const Bans* banSlots);
  std::shared_ptr<Match> SearchSquareMatch(ISlot* baseSlot, Direction::Type direction, const Bans* banSlots);
  bool IsValidMatchTarget(ISlot* baseSlot, ISlot* targetSlot, const Bans* banSlots) const;
  void SolveMatchOverlap();
  PieceType GudgeBombType(const Match& match) const;
  static int GetMatchPriority(const Match* match);
  bool ActivateMatch(const std::shared_ptr<Match>& match, bool isIgnoreWait);
  bool ActivateMatch(Slot* slot);
  bool TryActivateMatchForcibly(Piece* piece);
  bool IsInMatch(const ISlot* slot) const;
  bool IsInMatch(Vector2Int position) const;
  // The search after a piece came to rest: follow-ups from the match's other cells, then overlaps.
  void SearchMatchAfterFit(Slot* slot);
  // Every pending match, delay ignored (the board has settled).
  void ActivateWaitingMatches();
  void Initialize();
  void ResetComboNumber() { MatchCombo = 0; }

  // Moves a matched piece to the bomb's slot, then hits the slot it was matched in.
  void StartGathering(Piece* piece, Slot* matchedSlot, engine::Vector3 to);
  std::size_t GatheringCount() const { return m_gatherings.size(); }

  // Activations of all moves so far (for summaries).
  long long TotalActivations = 0;

  // A colour snapshot of the board slots: while one is held, the match tests of board slots read each cell's
  // colour and matchability from a flat array instead of asking its piece. For scans that try many swaps
  // of a board that does not change meanwhile; a trial exchange swaps the two cells with SwapSnapshotCells.
  // Holds nest; the outermost takes the snapshot.
  void HoldColorSnapshot();
  void ReleaseColorSnapshot();
  void SwapSnapshotCells(Vector2Int a, Vector2Int b);
  // Whether one of the four side neighbours of a board slot is a valid match target for it.
  bool HasMatchingSide(ISlot* base) const;
  struct ColorSnapshot {
    Vector2Int origin;
    int width = 0, height = 0;
    // The colour of a matchable piece that is not ending a swap, else -1.
    std::vector<int> keys;
    int At(Vector2Int p) const {
      const int x = p.x - origin.x, y = p.y - origin.y;
      if (x < 0 || y < 0 || x >= width || y >= height) return -1;
      return keys[static_cast<std::size_t>(y * width + x)];
    }
  };

 protected:
  void AwakeChild() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void PlayComboCue();
  void RemoveDone();

  struct Gathering {
    Piece* piece;
    Slot* slot;
    engine::Vector3 from, to;
    float elapsed;
  };
  std::vector<Gathering> m_gatherings;
  engine::Subscription m_levelInit;
  ColorSnapshot m_snapshot;
  int m_snapshotHolds = 0;
  const ColorSnapshot* Snapshot() const { return m_snapshotHolds > 0 ? &m_snapshot : nullptr; }
};

// Holds the match manager's colour snapshot for a scope (none without a match manager).
class ColorSnapshotScope {
 public:
  explicit ColorSnapshotScope(MatchManager* matches) : m_matches(matches) {
    if (m_matches) m_matches->HoldColorSnapshot();
  }
  ~ColorSnapshotScope() {
    if (m_matches) m_matches->ReleaseColorSnapshot();
  }
  ColorSnapshotScope(const ColorSnapshotScope&) = delete;
  ColorSnapshotScope& operator=(const ColorSnapshotScope&) = delete;

 private:
  MatchManager* m_matches;
};

}  // namespace puzzle::board
