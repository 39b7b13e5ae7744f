#pragma once
// Finds matches and turns them into destruction. It searches from one slot at a time for lines of three or
// more through it and for 2x2 squares containing it, keeps the matches found and not yet activated,
// resolves pending matches that share pieces in favour of the stronger one, holds back a match that is
// about to grow once the falling pieces arrive, and activates matches, counting the activations of one
// move as a combo with a rising cue. It also judges which bomb a match earns and how strong it is, and
// moves the pieces that gather towards a bomb's slot.
#include <array>
#include <memory>
#include <utility>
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
class BoardManager;

// What one search found, held on the stack: the lines through the base as run lengths, or a 2x2 square.
// Most searches (every trial swap of a reach scan) need only its priority; the Match is built when wanted.
struct MatchFind {
  Vector2Int base;
  // Per axis (0 vertical, 1 horizontal): the cells found back from the base and forward of it.
  int back[2] = {0, 0}, forward[2] = {0, 0};
  bool square = false;
  bool hasExtra = false;  // the square's fifth cell in line
  Direction::Type squareDirection = Direction::Type::Null;
  Vector2Int extra;

  // A line holds three cells at least (MatchManager::StraightMatchMini).
  bool IsLine(int axis) const { return back[axis] + forward[axis] + 1 >= 3; }
  // The square's four cells, the base first.
  std::array<Vector2Int, 4> SquareCells() const;
  // The cells of the match: the square's, or the lines' with the base counted once.
  // Inline: a reach scan asks it of every trial search.
  [[gnu::always_inline]] int Count() const {
    if (square) return hasExtra ? 5 : 4;
    const bool v = IsLine(0), h = IsLine(1);
    return (v ? 1 + back[0] + forward[0] : 0) + (h ? back[1] + forward[1] + (v ? 0 : 1) : 0);
  }
  bool Empty() const { return Count() == 0; }
  int Priority() const;
  // The match with its cells in search order (the bomb type is not judged here).
  std::shared_ptr<Match> ToMatch() const;
  // The cells of the match in ToMatch's order, each once.
  template <class F>
  void ForEachCell(F&& f) const;
  // The cells of the line along `axis` (the base, the cells back, the cells forward), when it is one.
  template <class F>
  void ForEachLineCell(int axis, F&& f) const;
};

// The base of a search read once: its piece's colour, matchability and state, and which view of a slot it
// is. All of it belongs to the piece, so a trial swap that moves a board slot's piece to a neighbour keeps
// the base and only moves the position searched from.
struct MatchBase {
  bool matchable = false;    // the slot's IsMatchable
  bool swapMoveEnd = false;  // its piece is ending a swap
  bool colored = false;
  ColorLabel color{};
  bool prediction = false;
  bool skip = false;
};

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
  // The same for a board slot, read through its own type.
  std::shared_ptr<Match> SearchMatch(Slot* baseSlot, bool isUpdateInfo, const Bans* banSlots);
  // SearchMatch's search with the same tests and draws, leaving the result on the stack: false when
  // nothing matches.
  bool FindMatch(ISlot* baseSlot, const Bans* banSlots, MatchFind& found);
  bool FindMatch(Slot* baseSlot, const Bans* banSlots, MatchFind& found);
  // FindMatch from `position` with a base read before (the same tests and draws).
  bool FindMatch(const MatchBase& base, Vector2Int position, const Bans* banSlots, MatchFind& found);
  static MatchBase ReadBase(ISlot* baseSlot);
  static MatchBase ReadBase(Slot* baseSlot);
  std::shared_ptr<Match> SearchPredictionMatch(PredictionSlot* baseSlot);
  void SearchStraightMatch(ISlot* baseSlot, Match* match, bool isVertical, const Bans* banSlots);
  std::shared_ptr<Match> SearchSquareMatch(ISlot* baseSlot, Direction::Type direction, const Bans* banSlots);
  bool IsValidMatchTarget(ISlot* baseSlot, ISlot* targetSlot, const Bans* banSlots) const;
  void SolveMatchOverlap();
  PieceType GudgeBombType(const Match& match) const;
  // The same judge of a match still on the stack.
  PieceType GudgeBombType(const MatchFind& found) const;
  static int GetMatchPriority(const Match* match);
  static int GetMatchPriority(bool isSquare, int count);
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
  // Holds nest; the outermost takes the snapshot, or keeps the last one when the board has rested unchanged
  // since (the stalemate check and the auto player's scan that follows read the same board).
  void HoldColorSnapshot();
  void ReleaseColorSnapshot();
  // Counts the snapshots taken: a cache kept beside the snapshot belongs to the one it was filled under.
  unsigned SnapshotGeneration() const { return m_snapshotGeneration; }
  void SwapSnapshotCells(Vector2Int a, Vector2Int b) {
    if (m_snapshotHolds > 0) m_snapshot.Swap(a, b);
  }
  // Whether one of the four side neighbours of `position` is a valid match target for a piece read as `base`.
  bool HasMatchingSide(const MatchBase& base, Vector2Int position) const;
  // The snapshot cell of `position` when the held snapshot answers the tests of `base`, else -1: a board
  // slot's coloured base (a snapshot is only taken of a board).
  int SnapshotIndex(const MatchBase& base, Vector2Int position) const {
    if (m_snapshotHolds <= 0 || !base.colored || base.prediction || base.skip) return -1;
    return m_snapshot.Index(position);
  }
  // The held snapshot's cell of `position`, -1 outside it (for a base SnapshotIndex has accepted).
  int SnapshotCell(Vector2Int position) const { return m_snapshot.Index(position); }
  bool IsSnapshotHeld() const { return m_snapshotHolds > 0; }
  // What the held snapshot read at a cell: the colour of a matchable piece not ending a swap, else -1.
  int SnapshotKey(int cell) const { return m_snapshot.keys[static_cast<std::size_t>(cell)]; }
  // The slot a lookup finds at a cell of the held snapshot (none at a cell without one and on the border), and
  // the step between the cells of two neighbours: a scan walks from cell to cell without looking slots up.
  Slot* SnapshotSlot(int cell) const { return m_snapshot.slots[static_cast<std::size_t>(cell)]; }
  int SnapshotStep(Vector2Int offset) const { return offset.y * m_snapshot.stride + offset.x; }
  std::size_t SnapshotCells() const { return m_snapshot.keys.size(); }
  // The held snapshot's keys and slot table, for a scan that walks them itself.
  const int* SnapshotKeys() const { return m_snapshot.keys.data(); }
  Slot* const* SnapshotSlots() const { return m_snapshot.slots.data(); }
  // A reach trial read off the held snapshot alone, with the same results and draws as HasMatchingSide and
  // FindMatch: the piece read as `base` (matchable, not ending a swap) exchanged from cell `from` to its
  // neighbour cell `to` at `position`. The caller has seen that a side of `to` holds the colour once
  // exchanged (without one the trial finds nothing and draws nothing). The snapshot is as before when it
  // returns.
  bool SearchTrialMatch(const MatchBase& base, int from, int to, Vector2Int position, MatchFind& found) {
    return SearchTrial(static_cast<int>(base.color), from, to, position, found);
  }
  struct ColorSnapshot {
    // The board's box is kept inside a border of Pad cells that hold -1: a run stops at the border and a
    // square's cells (two away at most) stay in the array, so a search from a cell inside the box needs no
    // bounds test.
    static constexpr int Pad = 2;
    Vector2Int origin;
    int width = 0, height = 0;
    int stride = 0;  // width + 2 * Pad
    // The colour of a matchable piece that is not ending a swap, else -1.
    std::vector<int> keys;
    // The slot BoardManager::GetSlot finds at the cell (every slot lies inside the box), else none.
    std::vector<Slot*> slots;
    // The cell's index, -1 outside the box.
    int Index(Vector2Int p) const {
      const int x = p.x - origin.x, y = p.y - origin.y;
      return x < 0 || y < 0 || x >= width || y >= height ? -1 : (y + Pad) * stride + x + Pad;
    }
    int At(Vector2Int p) const {
      const int i = Index(p);
      return i < 0 ? -1 : keys[static_cast<std::size_t>(i)];
    }
    void Swap(Vector2Int a, Vector2Int b) {
      const int i = Index(a), j = Index(b);
      if (i >= 0 && j >= 0) std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
    }
  };

 protected:
  void AwakeChild() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void PlayComboCue();
  void RemoveDone();
  // The Match of a search's result, its bomb judged, kept among the pending ones when `isUpdateInfo`.
  std::shared_ptr<Match> MakeMatch(const MatchFind& find, bool isUpdateInfo);
  // Whether a pending match holds exactly the cells of `find`, in the same shape.
  bool IsPending(const MatchFind& find) const;
  // SearchPredictionMatch's search, the result left on the stack.
  bool FindPredictionMatch(PredictionSlot* baseSlot, MatchFind& found);
  // Whether a side neighbour of the snapshot cell at `k` holds colour `c`.
  static bool SideHolds(const int* k, int c, int stride) {
    return k[1] == c || k[-1] == c || k[stride] == c || k[-stride] == c;
  }
  // SearchTrialMatch's work: the exchange made, searched and undone.
  bool SearchTrial(int color, int from, int to, Vector2Int position, MatchFind& found);
  // FindMatch for a piece ending a swap, which no pending or predicted match may share a cell with.
  [[gnu::noinline]] bool FindSwapEndMatch(const MatchBase& base, Vector2Int position, const Bans* banSlots,
                                          MatchFind& found);

  struct Gathering {
    Piece* piece;
    Slot* slot;
    engine::Vector3 from, to;
    float elapsed;
  };
  std::vector<Gathering> m_gatherings;
  std::vector<Gathering> m_gatheringsDone;  // FixedUpdate's arrived gatherings, kept for its room
  Bans m_swapEndBans;                        // FindSwapEndMatch's bans, kept for their room
  std::vector<std::shared_ptr<Match>> m_waitingScratch;  // FixedUpdate's copy of Matches, kept for its room
  engine::Subscription m_levelInit;
  ColorSnapshot m_snapshot;
  int m_snapshotHolds = 0;
  unsigned m_snapshotGeneration = 0;
  // What a kept snapshot was read from. It is kept only when taken on a resting board with no match pending,
  // and serves again while the board has rested since (no settling started anew), the moves and result are as
  // they were, and no write to a slot's piece or refill wait, or to a piece's colour, state or cover, has been
  // noted since (BoardChanges). Debug builds also read every slot again on each reuse and stop the program
  // when one differs from what was read, so a write that forgets its note shows in the tests.
#ifdef NDEBUG
  static constexpr bool kCheckKeptSnapshot = false;
#else
  static constexpr bool kCheckKeptSnapshot = true;
#endif
  struct KeptCell {
    const Piece* piece;
    const void* cover;
    int color;
    unsigned char state;
    bool emptyWait;
    bool operator==(const KeptCell&) const = default;
  };
  static KeptCell ReadKeptCell(const Slot* slot);
  // The snapshot's key of a slot read so.
  static int KeyOf(const KeptCell& read);
  bool IsKeptSnapshotCurrent(const BoardManager* board) const;
  void CheckKeptCells(const BoardManager* board) const;
  // Whether the snapshot being taken may be kept (its cells then to be noted, one per slot).
  bool KeepSnapshot(const BoardManager* board);
  void ForgetKeptSnapshot() { m_kept = false; }
  bool m_kept = false;
  const BoardManager* m_keptBoard = nullptr;
  unsigned m_keptSettling = 0;
  int m_keptRemainMove = 0;
  unsigned m_keptChanges = 0;
  std::size_t m_keptSlots = 0;
  std::vector<KeptCell> m_keptCells;  // only when kCheckKeptSnapshot
  // The snapshot's box and slot table, and each listed slot's cell (-1 for one a lookup does not find): they
  // change only with the board's slots, so a snapshot taken anew reads the pieces alone.
  struct LayoutSlot {
    const Slot* slot;
    Vector2Int position;
    int cell;
  };
  bool IsLayoutCurrent(const BoardManager* board) const;
  void TakeLayout(const BoardManager* board);
  const BoardManager* m_layoutBoard = nullptr;
  std::vector<LayoutSlot> m_layoutSlots;
  // Counts the settlings of the board (each starts with ActivateWaitingMatches).
  unsigned m_settlings = 0;
  const ColorSnapshot* Snapshot() const { return m_snapshotHolds > 0 ? &m_snapshot : nullptr; }
};

static_assert(MatchManager::StraightMatchMini == 3, "MatchFind::IsLine counts three");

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

template <class F>
void MatchFind::ForEachLineCell(int axis, F&& f) const {
  if (!IsLine(axis)) return;
  const Vector2Int back1 = axis == 0 ? Vector2Int{0, -1} : Vector2Int{-1, 0};
  f(base);
  for (int i = 1; i <= back[axis]; ++i) f(base + back1 * i);
  for (int i = 1; i <= forward[axis]; ++i) f(base - back1 * i);
}

template <class F>
void MatchFind::ForEachCell(F&& f) const {
  if (square) {
    for (Vector2Int p : SquareCells()) f(p);
    if (hasExtra) f(extra);
    return;
  }
  ForEachLineCell(0, f);
  // The two lines share only the base.
  const bool vertical = IsLine(0);
  ForEachLineCell(1, [&](Vector2Int p) {
    if (!vertical || p != base) f(p);
  });
}

}  // namespace puzzle::board
