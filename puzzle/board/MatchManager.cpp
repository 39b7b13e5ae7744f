#include "puzzle/board/MatchManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Cast.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardChanges.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PredictionSlot.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

namespace {
bool Has(const std::vector<Vector2Int>& list, Vector2Int p) { return std::find(list.begin(), list.end(), p) != list.end(); }
void AddUnique(std::vector<Vector2Int>& list, Vector2Int p) {
  if (!Has(list, p)) list.push_back(p);
}
bool Contains(const std::vector<MatchShape>& shapes, MatchShape s) {
  return std::find(shapes.begin(), shapes.end(), s) != shapes.end();
}

// A board slot's test read off the colour snapshot: the colour of a matchable piece not ending a swap. Only
// for a search from a cell inside the snapshot's box: its border stops every run, so no bounds are tested.
class SnapshotTest {
 public:
  static constexpr bool kCheap = true;
  SnapshotTest(const MatchManager::ColorSnapshot& snapshot, ColorLabel color, const MatchManager::Bans* bans)
      : m_keys(snapshot.keys.data()),
        m_bias((snapshot.Pad - snapshot.origin.y) * snapshot.stride + snapshot.Pad - snapshot.origin.x),
        m_stride(snapshot.stride), m_color(static_cast<int>(color)), m_bans(bans) {}
  bool operator()(Vector2Int p) const {
    return m_keys[p.y * m_stride + p.x + m_bias] == m_color && !(m_bans && Banned(p));
  }

 private:
  // Out of line: most searches have no bans, and the short test above then inlines.
  [[gnu::noinline]] bool Banned(Vector2Int p) const { return Has(*m_bans, p); }
  const int* m_keys;
  int m_bias;  // the index of board position (0, 0)
  int m_stride;
  int m_color;
  const MatchManager::Bans* m_bans;
};

// A board slot's test asked of its piece, for a coloured base: the same tests IsValidMatchTarget makes, called
// directly (no class derives from Slot).
class BoardSlotTest {
 public:
  static constexpr bool kCheap = false;
  BoardSlotTest(const BoardManager* board, ColorLabel color, const MatchManager::Bans* bans)
      : m_board(board), m_bans(bans), m_color(color) {}
  // Inline: a search asks it a dozen times, mostly of a neighbour that fails at once.
  [[gnu::always_inline]] bool operator()(Vector2Int p) const {
    Slot* slot = m_board->GetSlot(p);
    Piece* tp = slot ? slot->GetPiece() : nullptr;
    auto* targetColor = tp ? tp->Colored() : nullptr;
    if (!targetColor || targetColor->GetColor() != m_color) return false;
    // A board slot is matchable when its piece is.
    if (!tp->IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) return false;
    return !(m_bans && Has(*m_bans, p));
  }

 private:
  const BoardManager* m_board;
  const MatchManager::Bans* m_bans;
  ColorLabel m_color;
};

// A prediction slot's test for a coloured base: the same tests IsValidMatchTarget makes, called directly.
class PredictionSlotTest {
 public:
  static constexpr bool kCheap = false;
  PredictionSlotTest(const BoardManager* board, ColorLabel color, const MatchManager::Bans* bans)
      : m_board(board), m_bans(bans), m_color(color) {}
  bool operator()(Vector2Int p) const {
    Slot* slot = m_board->GetSlot(p);
    if (!slot) return false;
    const PredictionSlot& target = slot->Prediction();
    Piece* tp = target.GetPiece();
    auto* targetColor = tp ? tp->Colored() : nullptr;
    if (!targetColor || targetColor->GetColor() != m_color) return false;
    if (!target.IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) return false;
    return !(m_bans && Has(*m_bans, p));
  }

 private:
  const BoardManager* m_board;
  const MatchManager::Bans* m_bans;
  ColorLabel m_color;
};

// IsValidMatchTarget with the base read once: its colour and whether it is a prediction slot. A base
// without a coloured piece matches nothing.
class TargetTest {
 public:
  static constexpr bool kCheap = false;
  // `from`: where the search starts (the snapshot answers only for a start inside its box).
  [[gnu::always_inline]] TargetTest(const MatchBase& base, Vector2Int from, const BoardManager* board,
                                    const MatchManager::Bans* bans, const MatchManager::ColorSnapshot* snapshot)
      : m_board(board), m_bans(bans), m_snapshot(snapshot) {
    m_valid = base.colored && board != nullptr;
    if (m_valid) {
      m_color = base.color;
      m_prediction = base.prediction;
      m_skip = base.skip;
    }
    m_fast = m_valid && !m_prediction && !m_skip && m_snapshot && m_snapshot->Index(from) >= 0;
  }
  bool operator()(Vector2Int p) const { return m_fast ? Fast()(p) : Ask(p); }
  // Whether the snapshot answers this test (then Fast gives the same answers without the branch).
  bool IsFast() const { return m_fast; }
  SnapshotTest Fast() const { return SnapshotTest(*m_snapshot, m_color, m_bans); }
  // Whether the targets are board slots asked of their pieces (then Board gives the same answers).
  bool IsBoard() const { return m_valid && !m_fast && !m_prediction && !m_skip; }
  BoardSlotTest Board() const { return BoardSlotTest(m_board, m_color, m_bans); }
  // Whether the targets are prediction slots (then Prediction gives the same answers).
  bool IsPrediction() const { return m_valid && m_prediction; }
  PredictionSlotTest Prediction() const { return PredictionSlotTest(m_board, m_color, m_bans); }

 private:
  const BoardManager* m_board;
  const MatchManager::Bans* m_bans;
  const MatchManager::ColorSnapshot* m_snapshot;
  bool Ask(Vector2Int p) const;
  bool m_valid = false;
  bool m_fast = false;  // a board slot's test read off the snapshot
  bool m_prediction = false;
  bool m_skip = false;
  ColorLabel m_color{};
};

bool TargetTest::Ask(Vector2Int p) const {
  if (!m_valid) return false;
  if (!m_prediction && !m_skip) return Board()(p);
  ISlot* target = m_prediction ? static_cast<ISlot*>(m_board->GetPredictionSlot(p))
                  : m_skip     ? static_cast<ISlot*>(m_board->GetSkipSlot(p))
                               : m_board->GetSlot(p);
  if (!target) return false;
  // The colour first: it turns most neighbours away, and every test here only reads.
  Piece* tp = target->GetPiece();
  auto* targetColor = tp ? tp->Colored() : nullptr;
  if (!targetColor || targetColor->GetColor() != m_color) return false;
  if (!target->IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) return false;
  return !(m_bans && Has(*m_bans, p));
}

// The run through `base` along one axis (0 vertical, 1 horizontal): the cells that pass the test back and
// forward of it, 64 cells at most with the base.
constexpr Vector2Int kAxisSteps[2][2] = {{{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}};
constexpr int kRunBound = 64;

template <class Test>
void StraightRun(const Test& valid, Vector2Int base, int axis, MatchFind& found) {
  int n = 1;
  int reach[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const Vector2Int step = kAxisSteps[axis][k];
    Vector2Int p = base + step;
    while (n < kRunBound && valid(p)) {
      ++reach[k];
      ++n;
      p = p + step;
    }
  }
  found.back[axis] = reach[0];
  found.forward[axis] = reach[1];
}

// The 2x2 square of `b` towards the sloped direction `d`, with one more cell in line if there is one.
// Per direction value: the direction's vector and those 45 degrees either side (the square's other cells).
struct SquareCells {
  Vector2Int v[3];
};
constexpr SquareCells SquareCellsOf(Direction::Type d) {
  return {{Direction::GetVector(d), Direction::GetVector(Direction::GetRotated(d, -1)),
           Direction::GetVector(Direction::GetRotated(d, 1))}};
}
constexpr SquareCells kSquareCells[10] = {
    SquareCellsOf(Direction::Type(0)), SquareCellsOf(Direction::Type(1)), SquareCellsOf(Direction::Type(2)),
    SquareCellsOf(Direction::Type(3)), SquareCellsOf(Direction::Type(4)), SquareCellsOf(Direction::Type(5)),
    SquareCellsOf(Direction::Type(6)), SquareCellsOf(Direction::Type(7)), SquareCellsOf(Direction::Type(8)),
    SquareCellsOf(Direction::Type(9))};
SquareCells SquareCellsAt(Direction::Type d) {
  const int i = static_cast<int>(d);
  return i >= 0 && i < 10 ? kSquareCells[i] : SquareCellsOf(d);
}

// The four side cells of a search's base as bits (Top, Bottom, Left, Right), and the two of them in each
// sloped direction's square.
constexpr unsigned SideBit(Vector2Int o) { return o.y > 0 ? 1u : o.y < 0 ? 2u : o.x < 0 ? 4u : 8u; }
constexpr unsigned SquareSidesOf(const SquareCells& sc) { return SideBit(sc.v[1]) | SideBit(sc.v[2]); }

// Whether the square of `b` towards the sloped direction `Slope` holds: its two side cells are among
// `sides` (those that pass) and its corner passes. `at(o)` is the test of the cell at offset `o` from `b`.
template <int Slope, class At>
bool SquarePasses(const At& at, unsigned sides) {
  static constexpr SquareCells kCells = SquareCellsOf(Direction::SlopedDirections[Slope]);
  static constexpr unsigned kNeed = SquareSidesOf(kCells);
  return (sides & kNeed) == kNeed && at(kCells.v[0]);
}

// Marks the square of `b` towards `d` (which holds) in `found`, with its fifth cell in line when one passes;
// the cross shuffle for that cell is drawn here.
template <class At>
void MarkSquare(const At& at, Vector2Int b, Direction::Type d, MatchFind& found) {
  const SquareCells sc = SquareCellsAt(d);
  found.square = true;
  found.squareDirection = d;
  found.hasExtra = false;
  auto inSquare = [&](Vector2Int o) { return o == Vector2Int{0, 0} || o == sc.v[0] || o == sc.v[1] || o == sc.v[2]; };
  Direction::Type cross[4];
  Direction::ShuffledCrossDirections(cross);
  for (auto c : cross) {
    const Vector2Int u = Direction::GetVector(c);
    Vector2Int look = u;
    if (inSquare(look)) {
      look = u + u;
      if (inSquare(look)) continue;
    }
    if (at(look)) {
      found.hasExtra = true;
      found.extra = b + look;
      break;
    }
  }
}

// The first square of `b` in a shuffled order of the sloped directions. The shuffle is drawn on every call;
// the order it makes is needed only when a square holds, so the tests go first (they only read).
template <class At>
void SquareInto(const At& at, unsigned sides, Vector2Int b, MatchFind& found) {
  std::uint64_t keys[4];
  ListExtension::RandomPermutationKeys(4, keys);
  // Each square holds a vertical and a horizontal side of `b`: most bases have no such pair.
  constexpr unsigned kVertical = SideBit({0, 1}) | SideBit({0, -1}), kHorizontal = SideBit({1, 0}) | SideBit({-1, 0});
  if (!(sides & kVertical) || !(sides & kHorizontal)) return;
  const bool holds[4] = {SquarePasses<0>(at, sides), SquarePasses<1>(at, sides), SquarePasses<2>(at, sides),
                         SquarePasses<3>(at, sides)};
  const bool any = holds[0] || holds[1] || holds[2] || holds[3];
  if (!any) return;
  std::size_t order[4];
  ListExtension::PermutationOfKeys(4, keys, order);
  for (std::size_t k : order)
    if (holds[k]) {
      MarkSquare(at, b, Direction::SlopedDirections[k], found);
      return;
    }
}

// The test of the cell at an offset from the base, answered from the line runs where they tested it: a
// cell within a run passed, the cell that ended a run failed (unless the run stopped at its length bound).
template <class Test>
class RunTest {
 public:
  RunTest(const Test& valid, Vector2Int b, const MatchFind& runs) : m_valid(valid), m_b(b), m_runs(runs) {}
  bool operator()(Vector2Int o) const {
    int axis, dist;
    bool forward;
    if (o.x == 0 && o.y != 0) axis = 0, forward = o.y > 0, dist = o.y > 0 ? o.y : -o.y;
    else if (o.y == 0 && o.x != 0) axis = 1, forward = o.x > 0, dist = o.x > 0 ? o.x : -o.x;
    else return m_valid(m_b + o);
    if (1 + m_runs.back[axis] + m_runs.forward[axis] >= kRunBound) return m_valid(m_b + o);
    const int reach = forward ? m_runs.forward[axis] : m_runs.back[axis];
    if (dist <= reach) return true;
    if (dist == reach + 1) return false;
    return m_valid(m_b + o);
  }

 private:
  const Test& m_valid;
  Vector2Int m_b;
  const MatchFind& m_runs;
};

// The side cells of `b` that pass, read off the line runs, which tested each of them (unless a run stopped
// at its length bound first: then it is asked).
template <class Test>
unsigned RunSides(const Test& valid, Vector2Int b, const MatchFind& runs) {
  unsigned sides = 0;
  for (int axis = 0; axis < 2; ++axis) {
    const bool bound = 1 + runs.back[axis] + runs.forward[axis] >= kRunBound;
    const Vector2Int back = kAxisSteps[axis][0], forward = kAxisSteps[axis][1];
    if (bound ? valid(b + back) : runs.back[axis] >= 1) sides |= SideBit(back);
    if (bound ? valid(b + forward) : runs.forward[axis] >= 1) sides |= SideBit(forward);
  }
  return sides;
}

// The lines through `b`, then, when they hold at most `squareLimit` cells, the squares in a shuffled order
// (the shuffle is drawn on every such search).
template <class Test>
bool SearchIntoWith(const Test& valid, Vector2Int b, int squareLimit, MatchFind& found) {
  found = MatchFind{};
  found.base = b;
  StraightRun(valid, b, 0, found);
  StraightRun(valid, b, 1, found);
  if (found.Count() <= squareLimit) {
    const unsigned sides = RunSides(valid, b, found);
    // A snapshot read is cheaper than recalling the runs; a slot's full test is not.
    if constexpr (Test::kCheap) SquareInto([&](Vector2Int o) { return valid(b + o); }, sides, b, found);
    else SquareInto(RunTest<Test>(valid, b, found), sides, b, found);
  }
  return !found.Empty();
}

// SearchIntoWith read off the snapshot by cell index, for a search without bans from a cell inside its box
// (FindMatch's when nothing is banned, and every trial of a reach scan): the same results and draws.
bool SnapshotSearch(const MatchManager::ColorSnapshot& snap, int color, int index, Vector2Int b, int squareLimit,
                    MatchFind& found) {
  const int stride = snap.stride;
  const int* k = snap.keys.data() + index;
  found = MatchFind{};
  found.base = b;
  // A run ends at the border at the latest: on a box shorter than the run bound both ways, the bound never
  // cuts a run short.
  const bool unbounded = snap.width < kRunBound && snap.height < kRunBound;
  unsigned sides = 0;
  if (unbounded) {
    auto run = [&](int step) {
      int r = 0;
      for (const int* q = k + step; *q == color; q += step) ++r;
      return r;
    };
    found.back[0] = run(-stride);
    found.forward[0] = run(stride);
    found.back[1] = run(-1);
    found.forward[1] = run(1);
    // No run reached its bound, so each side cell passed exactly when its run holds a cell.
    for (int axis = 0; axis < 2; ++axis) {
      if (found.back[axis] > 0) sides |= SideBit(kAxisSteps[axis][0]);
      if (found.forward[axis] > 0) sides |= SideBit(kAxisSteps[axis][1]);
    }
  } else {
    auto run = [&](int step, int& n) {
      int r = 0;
      for (const int* q = k + step; n < kRunBound && *q == color; q += step) ++r, ++n;
      return r;
    };
    int n = 1;
    found.back[0] = run(-stride, n);
    found.forward[0] = run(stride, n);
    n = 1;
    found.back[1] = run(-1, n);
    found.forward[1] = run(1, n);
  }
  if (found.Count() <= squareLimit) {
    auto at = [&](Vector2Int o) { return k[o.y * stride + o.x] == color; };
    if (!unbounded) sides = RunSides([&](Vector2Int p) { return at(p - b); }, b, found);
    SquareInto(at, sides, b, found);
  }
  return !found.Empty();
}

bool SearchInto(const TargetTest& valid, Vector2Int b, int squareLimit, MatchFind& found) {
  if (valid.IsFast()) return SearchIntoWith(valid.Fast(), b, squareLimit, found);
  if (valid.IsBoard()) return SearchIntoWith(valid.Board(), b, squareLimit, found);
  if (valid.IsPrediction()) return SearchIntoWith(valid.Prediction(), b, squareLimit, found);
  return SearchIntoWith(valid, b, squareLimit, found);
}
}  // namespace

void MatchManager::AwakeChild() {
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { Initialize(); });
}

void MatchManager::OnDestroy() {
  SingletonBehaviour<MatchManager>::OnDestroy();
  m_levelInit.Dispose();
}

void MatchManager::Initialize() {
  ForgetKeptSnapshot();
  MatchCombo = 0;
  Matches.clear();
  m_gatherings.clear();
}

bool MatchManager::IsValidMatchTarget(ISlot* base, ISlot* target, const Bans* bans) const {
  if (!base) return false;
  Piece* bp = base->GetPiece();
  auto* baseColor = bp ? bp->Colored() : nullptr;
  if (!baseColor || !target) return false;
  Piece* tp = target->GetPiece();
  auto* targetColor = tp ? tp->Colored() : nullptr;
  if (!targetColor || targetColor->GetColor() != baseColor->GetColor()) return false;
  if (!target->IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) return false;
  return !(bans && Has(*bans, target->GetPosition()));
}

void MatchManager::HoldColorSnapshot() {
  if (m_snapshotHolds++ > 0) return;
  auto* board = BoardManager::Instance();
  if (IsKeptSnapshotCurrent(board)) return;
  m_kept = false;
  ++m_snapshotGeneration;
  auto& snap = m_snapshot;
  if (!board || board->SlotList.empty()) {
    m_layoutSlots.clear();
    snap.keys.clear();
    snap.slots.clear();
    snap.width = snap.height = 0;
    return;
  }
  if (!IsLayoutCurrent(board)) TakeLayout(board);
  snap.keys.assign(snap.slots.size(), -1);
  // What the snapshot is read from is noted in the same pass, when it may be kept.
  const bool keep = KeepSnapshot(board);
  const std::size_t n = board->SlotList.size();
  for (std::size_t i = 0; i < n; ++i) {
    // One read of the slot serves the key and the note: the piece's colour is asked once.
    const KeptCell read = ReadKeptCell(board->SlotList[i]);
    if (kCheckKeptSnapshot && keep) m_keptCells[i] = read;
    if (const int cell = m_layoutSlots[i].cell; cell >= 0) snap.keys[static_cast<std::size_t>(cell)] = KeyOf(read);
  }
}

int MatchManager::KeyOf(const KeptCell& read) {
  if (!read.piece || read.state == static_cast<unsigned char>(PieceStateType::SwapMoveEnd)) return -1;
  // A matchable piece has a colour.
  return read.piece->IsMatchable() ? read.color : -1;
}

bool MatchManager::IsLayoutCurrent(const BoardManager* board) const {
  const auto& list = board->SlotList;
  if (board != m_layoutBoard || list.size() != m_layoutSlots.size()) return false;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] != m_layoutSlots[i].slot || list[i]->Position != m_layoutSlots[i].position) return false;
  return true;
}

void MatchManager::TakeLayout(const BoardManager* board) {
  auto& snap = m_snapshot;
  const auto& list = board->SlotList;
  Vector2Int lo = list.front()->Position, hi = lo;
  for (const Slot* s : list) {
    lo = {std::min(lo.x, s->Position.x), std::min(lo.y, s->Position.y)};
    hi = {std::max(hi.x, s->Position.x), std::max(hi.y, s->Position.y)};
  }
  snap.origin = lo;
  snap.width = hi.x - lo.x + 1;
  snap.height = hi.y - lo.y + 1;
  snap.stride = snap.width + 2 * ColorSnapshot::Pad;
  snap.slots.assign(static_cast<std::size_t>(snap.stride * (snap.height + 2 * ColorSnapshot::Pad)), nullptr);
  m_layoutBoard = board;
  m_layoutSlots.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Slot* s = list[i];
    m_layoutSlots[i] = {s, s->Position, -1};
    if (board->GetSlot(s->Position) != s) continue;  // only the one a lookup finds
    m_layoutSlots[i].cell = snap.Index(s->Position);
    snap.slots[static_cast<std::size_t>(m_layoutSlots[i].cell)] = s;
  }
}

MatchManager::KeptCell MatchManager::ReadKeptCell(const Slot* slot) {
  const Piece* p = slot->GetPiece();
  if (!p) return {nullptr, nullptr, -1, 0, slot->IsEmptyWait()};
  auto* colored = p->Colored();
  return {p, p->TopFrontLayer(), colored ? static_cast<int>(colored->GetColor()) : -1,
          static_cast<unsigned char>(p->StateType()), slot->IsEmptyWait()};
}

namespace {
// The board at rest in an undecided level: nothing moves, and only a new settling, a spent move or the
// level's end change what a snapshot read.
bool BoardAtRest(const BoardManager* board) {
  auto& flow = Services::LevelFlow();
  return board && board->IsBoardStable() && flow.GetResultType() == ResultType::Undecided && !flow.IsBonusTimeActive();
}
}  // namespace

bool MatchManager::KeepSnapshot(const BoardManager* board) {
  m_kept = BoardAtRest(board) && Matches.empty() && m_gatherings.empty();
  if (!m_kept) return false;
  m_keptBoard = board;
  m_keptSettling = m_settlings;
  m_keptRemainMove = Services::LevelFlow().RemainMove();
  m_keptChanges = BoardChanges::Count();
  m_keptSlots = board->SlotList.size();
  if (kCheckKeptSnapshot) m_keptCells.resize(m_keptSlots);
  return true;
}

bool MatchManager::IsKeptSnapshotCurrent(const BoardManager* board) const {
  if (!m_kept || board != m_keptBoard || m_settlings != m_keptSettling || !BoardAtRest(board) || !Matches.empty() ||
      !m_gatherings.empty() || Services::LevelFlow().RemainMove() != m_keptRemainMove ||
      board->SlotList.size() != m_keptSlots || BoardChanges::Count() != m_keptChanges)
    return false;
  if (kCheckKeptSnapshot) CheckKeptCells(board);
  return true;
}

void MatchManager::CheckKeptCells(const BoardManager* board) const {
  for (std::size_t i = 0; i < m_keptCells.size(); ++i) {
    const KeptCell read = ReadKeptCell(board->SlotList[i]);
    const int cell = m_layoutSlots[i].cell;
    if (read == m_keptCells[i] && (cell < 0 || KeyOf(read) == m_snapshot.keys[static_cast<std::size_t>(cell)]))
      continue;
    const Vector2Int p = board->SlotList[i]->Position;
    std::fprintf(stderr, "MatchManager: the kept colour snapshot is stale at (%d, %d): a write to the board "
                 "noted no change\n", p.x, p.y);
    std::abort();
  }
}

void MatchManager::ReleaseColorSnapshot() {
  if (m_snapshotHolds > 0) --m_snapshotHolds;
}

namespace {
// Read through the slot's own type: a board slot's calls are direct.
template <class S>
MatchBase ReadBaseOf(S* slot) {
  MatchBase base;
  if (!slot) return base;
  Piece* piece = slot->GetPiece();
  base.matchable = slot->IsMatchable();
  base.swapMoveEnd = piece && piece->StateType() == PieceStateType::SwapMoveEnd;
  if (auto* colored = piece ? piece->Colored() : nullptr) {
    base.colored = true;
    base.color = colored->GetColor();
    base.prediction = slot->IsPrediction();
    base.skip = slot->IsSkip();
  }
  return base;
}
}  // namespace

MatchBase MatchManager::ReadBase(ISlot* slot) { return ReadBaseOf(slot); }
MatchBase MatchManager::ReadBase(Slot* slot) { return ReadBaseOf(slot); }

namespace {
template <class Test>
bool AnySide(const Test& valid, Vector2Int b) {
  static constexpr Vector2Int kSides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (auto v : kSides)
    if (valid(b + v)) return true;
  return false;
}

}  // namespace

bool MatchManager::SearchTrial(int color, int from, int to, Vector2Int position, MatchFind& found) {
  auto& keys = m_snapshot.keys;
  std::swap(keys[static_cast<std::size_t>(from)], keys[static_cast<std::size_t>(to)]);
  const bool hit = SnapshotSearch(m_snapshot, color, to, position, 2 * SquareMatchMini, found);
  std::swap(keys[static_cast<std::size_t>(from)], keys[static_cast<std::size_t>(to)]);
  return hit;
}

bool MatchManager::HasMatchingSide(const MatchBase& base, Vector2Int b) const {
  if (const int i = SnapshotIndex(base, b); i >= 0)
    return SideHolds(m_snapshot.keys.data() + i, static_cast<int>(base.color), m_snapshot.stride);
  auto* board = BoardManager::Instance();
  if (!board) return false;
  return AnySide(TargetTest(base, b, board, nullptr, Snapshot()), b);
}

int MatchFind::Priority() const { return MatchManager::GetMatchPriority(square, Count()); }

std::array<Vector2Int, 4> MatchFind::SquareCells() const {
  const auto sc = SquareCellsAt(squareDirection);
  return {base, base + sc.v[0], base + sc.v[1], base + sc.v[2]};
}

std::shared_ptr<Match> MatchFind::ToMatch() const {
  auto match = std::make_shared<Match>();
  match->SearchBasePosition = base;
  match->IsSquare = square;
  match->SlotPositions.reserve(static_cast<std::size_t>(Count()));
  ForEachCell([&](Vector2Int p) { match->SlotPositions.push_back(p); });
  if (!square) {
    auto line = [&](int axis, std::vector<Vector2Int>& cells) {
      if (!IsLine(axis)) return;
      cells.reserve(static_cast<std::size_t>(1 + back[axis] + forward[axis]));
      ForEachLineCell(axis, [&](Vector2Int p) { cells.push_back(p); });
    };
    line(0, match->VerticalSlotPositions);
    line(1, match->HorizontalSlotPositions);
  }
  return match;
}

void MatchManager::SearchStraightMatch(ISlot* base, Match* match, bool isVertical, const Bans* bans) {
  if (!match || !base) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  MatchFind run;
  run.base = base->GetPosition();
  const int axis = isVertical ? 0 : 1;
  StraightRun(TargetTest(ReadBase(base), run.base, board, bans, Snapshot()), run.base, axis, run);
  auto& line = isVertical ? match->VerticalSlotPositions : match->HorizontalSlotPositions;
  run.ForEachLineCell(axis, [&](Vector2Int p) {
    AddUnique(match->SlotPositions, p);
    AddUnique(line, p);
  });
}

std::shared_ptr<Match> MatchManager::SearchSquareMatch(ISlot* base, Direction::Type d, const Bans* bans) {
  auto* board = BoardManager::Instance();
  if (!base || !board) return nullptr;
  MatchFind found;
  found.base = base->GetPosition();
  const TargetTest valid(ReadBase(base), base->GetPosition(), board, bans, Snapshot());
  const Vector2Int b = found.base;
  auto at = [&](Vector2Int o) { return valid(b + o); };
  const SquareCells sc = SquareCellsAt(d);
  if (!at(sc.v[1]) || !at(sc.v[2]) || !at(sc.v[0])) return nullptr;
  MarkSquare(at, b, d, found);
  return found.ToMatch();
}

bool MatchManager::FindMatch(ISlot* base, const Bans* banSlots, MatchFind& found) {
  return base && FindMatch(ReadBase(base), base->GetPosition(), banSlots, found);
}

bool MatchManager::FindMatch(Slot* base, const Bans* banSlots, MatchFind& found) {
  return base && FindMatch(ReadBase(base), base->Position, banSlots, found);
}

bool MatchManager::FindMatch(const MatchBase& base, Vector2Int position, const Bans* banSlots, MatchFind& found) {
  if (!base.matchable) return false;
  // Out of line: only a piece ending a swap adds bans of its own.
  if (base.swapMoveEnd) return FindSwapEndMatch(base, position, banSlots, found);
  // Nothing to ban: the snapshot answers (every trial of a reach scan).
  if (!banSlots)
    if (const int i = SnapshotIndex(base, position); i >= 0)
      return SnapshotSearch(m_snapshot, static_cast<int>(base.color), i, position, 2 * SquareMatchMini, found);
  // An empty list bans nothing. One test for all the lines and squares: the base is read once.
  const Bans* bans = banSlots && !banSlots->empty() ? banSlots : nullptr;
  return SearchInto(TargetTest(base, position, BoardManager::Instance(), bans, Snapshot()), position,
                    2 * SquareMatchMini, found);
}

bool MatchManager::FindSwapEndMatch(const MatchBase& base, Vector2Int position, const Bans* banSlots,
                                    MatchFind& found) {
  // The pending matches' cells, those of the prediction matches beside it, and the caller's.
  const auto& kCross = Direction::GetCrossDirectionList();
  auto* board = BoardManager::Instance();
  // Room kept between calls: nothing this search calls searches a swap's end again.
  Bans& excluded = m_swapEndBans;
  excluded.clear();
  for (auto& m : Matches)
    for (auto p : m->SlotPositions) AddUnique(excluded, p);
  if (board)
    for (auto d : kCross)
      if (auto* ps = board->GetPredictionSlot(position + Direction::GetVector(d)))
        if (MatchFind pm; FindPredictionMatch(ps, pm)) pm.ForEachCell([&](Vector2Int p) { AddUnique(excluded, p); });
  if (banSlots)
    for (auto p : *banSlots) AddUnique(excluded, p);
  const Bans* bans = excluded.empty() ? nullptr : &excluded;
  return SearchInto(TargetTest(base, position, board, bans, Snapshot()), position, 2 * SquareMatchMini, found);
}

std::shared_ptr<Match> MatchManager::SearchMatch(ISlot* base, bool isUpdateInfo, const Bans* banSlots) {
  MatchFind find;
  if (!FindMatch(base, banSlots, find)) return nullptr;
  return MakeMatch(find, isUpdateInfo);
}

std::shared_ptr<Match> MatchManager::SearchMatch(Slot* base, bool isUpdateInfo, const Bans* banSlots) {
  MatchFind find;
  if (!FindMatch(base, banSlots, find)) return nullptr;
  return MakeMatch(find, isUpdateInfo);
}

std::shared_ptr<Match> MatchManager::MakeMatch(const MatchFind& find, bool isUpdateInfo) {
  auto found = find.ToMatch();
  found->GeneratePieceType = GudgeBombType(*found);
  if (isUpdateInfo) {
    Matches.push_back(found);
    SetResting(false);  // its physics step counts the match's delay down
  }
  return found;
}

bool MatchManager::IsPending(const MatchFind& find) const {
  const auto count = static_cast<std::size_t>(find.Count());
  for (const auto& m : Matches) {
    if (m->IsSquare != find.square || m->SlotPositions.size() != count) continue;
    bool same = true;
    find.ForEachCell([&](Vector2Int p) { same = same && m->Contains(p); });
    if (same) return true;
  }
  return false;
}

std::shared_ptr<Match> MatchManager::SearchPredictionMatch(PredictionSlot* base) {
  MatchFind find;
  if (!FindPredictionMatch(base, find)) return nullptr;
  auto match = find.ToMatch();
  match->GeneratePieceType = GudgeBombType(*match);
  return match;
}

bool MatchManager::FindPredictionMatch(PredictionSlot* base, MatchFind& find) {
  if (!base) return false;
  const MatchBase read = ReadBase(base);
  if (!read.matchable) return false;
  const TargetTest valid(read, base->GetPosition(), BoardManager::Instance(), nullptr, Snapshot());
  return SearchInto(valid, base->GetPosition(), StraightMatchMini, find);
}

int MatchManager::GetMatchPriority(const Match* match) {
  if (!match) return 0;
  return GetMatchPriority(match->IsSquare, static_cast<int>(match->SlotPositions.size()));
}

int MatchManager::GetMatchPriority(bool isSquare, int n) {
  if (isSquare) return 30000 + n;
  if (n <= 3) return 10000 + n;
  if (n == 4) return 20000;
  return 40000 + n;
}

namespace {
// The bomb a match earns by the rule list, from its shape and sizes.
PieceType JudgeBomb(const std::vector<BombGenerateDataByMatch>& rules, bool isSquare, bool isVertical,
                    bool isHorizontal, int count, int verticalCount, int horizontalCount) {
  if (count <= MatchManager::StraightMatchMini) return PieceType::None;
  for (const auto& rule : rules) {
    const bool v = Contains(rule.MatchShapes, MatchShape::Vertical);
    const bool h = Contains(rule.MatchShapes, MatchShape::Horizontal);
    const int need = rule.PieceMiniNumber;
    if (v && h && isVertical && isHorizontal && count >= need) return rule.GenerateBombType;
    if (Contains(rule.MatchShapes, MatchShape::Square) && isSquare) return rule.GenerateBombType;
    if (v && !h && isVertical && !isHorizontal && verticalCount >= need) return rule.GenerateBombType;
    if (h && !v && isHorizontal && !isVertical && horizontalCount >= need) return rule.GenerateBombType;
  }
  return PieceType::None;
}
}  // namespace

PieceType MatchManager::GudgeBombType(const Match& m) const {
  return JudgeBomb(m_bombGenerateDatasByMatch, m.IsSquare, m.IsVertical(), m.IsHorizontal(),
                   static_cast<int>(m.SlotPositions.size()), static_cast<int>(m.VerticalSlotPositions.size()),
                   static_cast<int>(m.HorizontalSlotPositions.size()));
}

PieceType MatchManager::GudgeBombType(const MatchFind& f) const {
  // A square's cells are in neither line list.
  const bool v = !f.square && f.IsLine(0), h = !f.square && f.IsLine(1);
  return JudgeBomb(m_bombGenerateDatasByMatch, f.square, v, h, f.Count(), v ? 1 + f.back[0] + f.forward[0] : 0,
                   h ? 1 + f.back[1] + f.forward[1] : 0);
}

void MatchManager::SolveMatchOverlap() {
  auto* board = BoardManager::Instance();
  // Each pass either finds no leftovers or replaces weaker matches by smaller ones, so passes are few; the
  // bound only guards against a search that keeps re-finding the same cells.
  for (int pass = 0; pass < 64; ++pass) {
    // A single match overlaps nothing and leaves nothing over.
    if (Matches.size() < 2) break;
    std::stable_sort(Matches.begin(), Matches.end(),
                     [](const auto& a, const auto& b) { return GetMatchPriority(a.get()) > GetMatchPriority(b.get()); });
    std::vector<char> overlapped(Matches.size(), 0);
    bool anyOverlap = false;
    for (std::size_t i = 0; i < Matches.size(); ++i) {
      if (overlapped[i]) continue;
      for (auto p : Matches[i]->SlotPositions)
        for (std::size_t j = 0; j < Matches.size(); ++j)
          if (j != i && !overlapped[j] && Matches[j]->Contains(p)) overlapped[j] = 1, anyOverlap = true;
    }
    if (!anyOverlap) break;
    std::vector<std::shared_ptr<Match>> kept, dropped;
    for (std::size_t i = 0; i < Matches.size(); ++i) (overlapped[i] ? dropped : kept).push_back(std::move(Matches[i]));
    Matches = std::move(kept);
    Bans leftovers;
    for (auto& m : dropped)
      for (auto p : m->SlotPositions) {
        bool covered = false;
        for (auto& k : Matches) covered = covered || k->Contains(p);
        if (!covered) AddUnique(leftovers, p);
      }
    if (leftovers.empty()) break;
    Bans bans;
    for (auto& k : Matches)
      for (auto p : k->SlotPositions) AddUnique(bans, p);
    for (auto p : leftovers)
      if (Slot* s = board ? board->GetSlot(p) : nullptr) SearchMatch(s, true, &bans);
  }
  if (board)
    for (auto& m : Matches)
      if (auto* ps = board->GetPredictionSlot(m->SearchBasePosition))
        if (MatchFind pm; FindPredictionMatch(ps, pm) && static_cast<std::size_t>(pm.Count()) > m->SlotPositions.size())
          m->ApplyDelay();
  const auto copy = Matches;
  for (auto& m : copy) ActivateMatch(m, false);
}

void MatchManager::RemoveDone() {
  std::erase_if(Matches, [](const auto& m) { return m->IsDone; });
}

void MatchManager::PlayComboCue() {
  // The names of the usual combos made once; the cue rises up to the fifth.
  static const std::string kCues[6] = {"SE_PUZ_RENSA00", "SE_PUZ_RENSA01", "SE_PUZ_RENSA02",
                                       "SE_PUZ_RENSA03", "SE_PUZ_RENSA04", "SE_PUZ_RENSA05"};
  static const std::string kNoSheet;
  if (MatchCombo >= 0) {
    Services::Sound().PlaySeByName(kCues[MatchCombo <= 4 ? MatchCombo : 5], false, kNoSheet);
    return;
  }
  Services::Sound().PlaySeByName("SE_PUZ_RENSA0" + std::to_string(MatchCombo), false, kNoSheet);
}

bool MatchManager::ActivateMatch(const std::shared_ptr<Match>& match, bool isIgnoreWait) {
  if (!match || !match->ActivateMatch(isIgnoreWait)) return false;
  RemoveDone();
  ++MatchCombo;
  ++TotalActivations;
  PlayComboCue();
  return true;
}

bool MatchManager::ActivateMatch(Slot* slot) {
  if (!slot) return false;
  for (auto& m : Matches)
    if (m->Contains(slot->Position)) {
      auto keep = m;
      return ActivateMatch(keep, false);
    }
  return false;
}

bool MatchManager::TryActivateMatchForcibly(Piece* piece) {
  auto* board = BoardManager::Instance();
  if (!board || !piece) return false;
  // Nothing pending: the slot need not be looked for.
  if (std::all_of(Matches.begin(), Matches.end(), [](const auto& m) { return m->IsDone; })) return false;
  Slot* slot = nullptr;
  for (Slot* s : board->SlotList)
    if (s->GetPiece() == piece) {
      slot = s;
      break;
    }
  if (!slot) return false;
  for (auto& m : Matches)
    if (!m->IsDone && m->Contains(slot->Position)) {
      auto keep = m;
      keep->ActivateMatch(true);
      ++MatchCombo;
      ++TotalActivations;
      RemoveDone();
      return true;
    }
  return false;
}

bool MatchManager::IsInMatch(Vector2Int position) const {
  for (auto& m : Matches)
    if (m->Contains(position)) return true;
  return false;
}

bool MatchManager::IsInMatch(const ISlot* slot) const {
  auto* s = engine::CachedCast<const Slot>(slot);
  return s && IsInMatch(s->Position);
}

void MatchManager::SearchMatchAfterFit(Slot* slot) {
  auto match = SearchMatch(slot, true, nullptr);
  if (!match) return;
  PredictionManager::UpdateInfo();
  auto* board = BoardManager::Instance();
  // The follow-up searches add matches of their own; this one (held here) keeps its cells. A follow-up
  // that finds the cells of a pending match (of the same shape, so the same priority) is not kept: the
  // overlap pass would drop it behind the earlier one without a leftover.
  for (auto p : match->SlotPositions)
    if (p != slot->Position)
      if (Slot* s = board ? board->GetSlot(p) : nullptr)
        if (MatchFind find; FindMatch(s, nullptr, find) && !IsPending(find)) MakeMatch(find, true);
  SolveMatchOverlap();
}

void MatchManager::ActivateWaitingMatches() {
  ++m_settlings;
  const auto copy = Matches;
  for (auto& m : copy) ActivateMatch(m, true);
}

void MatchManager::StartGathering(Piece* piece, Slot* slot, engine::Vector3 to) {
  if (!piece || !slot) return;
  m_gatherings.push_back({piece, slot, piece->transform()->position(), to, 0.0f});
  SetResting(false);
}

void MatchManager::FixedUpdate() {
  // Most frames nothing gathers and no match waits: it rests until a new match or gathering wakes it.
  if (m_gatherings.empty() && Matches.empty()) {
    if (HasOnlyFixedUpdateHook()) SetResting(true);
    return;
  }
  const float dt = engine::Time::Get().fixedDeltaTime;
  if (!m_gatherings.empty()) {
    auto& settings = Services::Settings();
    const float duration = settings.BombGenerateMatchPieceGetheringDuration;
    // The pieces still on their way stay in place, in order; the arrived ones go to the kept room of `done`
    // (taken out while in use), whose slots are hit once every piece has moved.
    auto done = std::move(m_gatheringsDone);
    done.clear();
    std::erase_if(m_gatherings, [&](Gathering& g) {
      // A piece that left its slot meanwhile (pooled, destroyed) is no longer ours to move.
      if (g.slot->GetPiece() != g.piece) return true;
      g.elapsed += dt;
      const float t = duration > 0 ? std::min(1.0f, g.elapsed / duration) : 1.0f;
      const float e = engine::EaseValue(settings.BombGenerateMatchPieceGetheringEasing, t);
      g.piece->transform()->SetPosition(g.from + (g.to - g.from) * e);
      if (t < 1.0f) return false;
      done.push_back(g);
      return true;
    });
    if (auto* board = BoardManager::Instance())
      for (auto& g : done) board->DamageToSlotSurface(g.slot);
    done.clear();
    m_gatheringsDone = std::move(done);
  }
  // An activation may change the list, so the walk goes over a copy, made in room kept from the last step
  // (taken out while in use).
  auto waiting = std::move(m_waitingScratch);
  waiting.assign(Matches.begin(), Matches.end());
  for (auto& m : waiting) {
    m->ActivateDelay -= dt;
    if (m->ActivateDelay <= 0) ActivateMatch(m, false);
  }
  waiting.clear();
  m_waitingScratch = std::move(waiting);
}

}  // namespace puzzle::board
