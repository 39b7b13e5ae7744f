#include "puzzle/board/ReachManager.h"

#include <algorithm>
#include <climits>

#include "engine/Cast.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

using Vector2IntExtension::GetRotated;
using Vector2IntExtension::GetRotated45;

std::unique_ptr<Reach> ReachManager::DetectReach(Slot* slot) {
  if (!DetectReach(slot, m_scratch)) return nullptr;
  return std::make_unique<Reach>(std::move(m_scratch));
}

namespace {
Reach& Fresh(Reach& r) {
  r.Slots.clear();
  r.GenerateBombType = PieceType::None;
  r.Priority = 0;
  r.EmptyKeySlot = nullptr;
  r.SwapDirection = static_cast<Direction::Type>(0);
  return r;
}
}  // namespace

bool ReachManager::DetectReach(Slot* slot, Reach& out) {
  auto* board = BoardManager::Instance();
  auto* matches = MatchManager::Instance();
  if (!board || !matches) return false;
  SyncSwapBits(*matches);
  return Detect(slot, *board, *matches, false, INT_MIN, out);
}

bool ReachManager::DetectBestReach(const std::vector<Slot*>& wave, Reach& out) {
  auto* board = BoardManager::Instance();
  auto* matches = MatchManager::Instance();
  if (!board || !matches) return false;
  SyncSwapBits(*matches);
  bool any = false;
  int floor = INT_MIN;
  for (Slot* s : wave)
    if (Detect(s, *board, *matches, true, floor, out)) {
      any = true;
      floor = out.Priority;
    }
  return any;
}

bool ReachManager::Detect(Slot* slot, BoardManager& board, MatchManager& matches, bool inWave, int floor,
                          Reach& out) {
  Piece* piece = slot ? slot->GetPiece() : nullptr;
  if (!piece) return false;
  const bool held = matches.IsSnapshotHeld();
  // The slot's own snapshot cell, when it is the slot found there.
  int cell = held ? matches.SnapshotCell(slot->Position) : -1;
  if (cell >= 0 && matches.SnapshotSlot(cell) != slot) cell = -1;
  const bool swappable = !inWave      ? slot->IsSwappable()
                         : cell >= 0 ? (SwapBits(slot, cell) & kSwappable) != 0
                                     : slot->SwapAbilities().swappable;
  if (!swappable) return false;
  if (auto* bomb = piece->Bomb()) {
    const int priority = DetonateBombPriorityBase + bomb->BombPriority();
    if (priority <= floor) return false;
    Reach& r = Fresh(out);
    r.Slots.push_back(slot);
    r.EmptyKeySlot = slot;
    r.Priority = priority;
    return true;
  }
  // A plain piece (most of them) is no colour sweep: its kind need not be asked.
  if (!piece->AsNormalPiece() && piece->GetPieceType() == PieceType::ColorSweepBomb) {
    for (auto d : Direction::GetShuffledCrossDirection()) {
      Slot* n = board.GetSlot(slot->Position + Direction::GetVector(d));
      if (!n || !n->IsCanBeSwapTarget() || !engine::CachedCast<IColorSweepTarget>(n->GetPiece()) ||
          board.IsBanPieceMoveByPartition(slot->Position, d))
        continue;
      const int priority = DetonateBombPriorityBase + ColorSweepSuggestPriority;
      if (priority <= floor) return false;
      Reach& r = Fresh(out);
      r.Priority = priority;
      r.Slots = {slot, n};
      r.EmptyKeySlot = slot;
      r.SwapDirection = d;
      return true;
    }
  }
  bool answered = false;
  int best = INT_MIN;
  // Each trial searches from the neighbour with this slot's piece, so the base is this slot's.
  MatchBase base;
  int from;
  if (const int key = cell >= 0 ? matches.SnapshotKey(cell) : -1; key >= 0) {
    // The snapshot read this slot's piece: matchable and coloured, not ending a swap.
    base.matchable = base.colored = true;
    base.color = static_cast<ColorLabel>(key);
    from = cell;
  } else {
    base = MatchManager::ReadBase(slot);
    // A base the snapshot answers for is tried on the snapshot alone.
    from = base.matchable && !base.swapMoveEnd ? matches.SnapshotIndex(base, slot->Position) : -1;
  }
  static constexpr Direction::Type kOrder[4] = {Direction::Type::Right, Direction::Type::Top, Direction::Type::Left,
                                                Direction::Type::Bottom};
  static constexpr Vector2Int kSteps[4] = {Direction::GetVector(kOrder[0]), Direction::GetVector(kOrder[1]),
                                           Direction::GetVector(kOrder[2]), Direction::GetVector(kOrder[3])};
  MatchFind found;  // set by each search that is made
  // The best trial so far; its reach is made once the four are tried.
  MatchFind bestFound;
  Slot* bestTarget = nullptr;
  Direction::Type bestDirection{};
  auto consider = [&](Slot* n, Direction::Type d) {
    const int priority = found.Priority();
    if (priority <= best) return;
    best = priority;
    answered = true;
    bestFound = found;
    bestTarget = n;
    bestDirection = d;
  };
  if (from >= 0) {
    // The base answers for the snapshot: the neighbour is the slot of the cell one step away (every slot lies
    // inside the snapshot's box, so a cell on its border holds none). The table is read through locals: the
    // answers written between trials could otherwise alias it.
    const int* keys = matches.SnapshotKeys();
    Slot* const* slots = matches.SnapshotSlots();
    const int color = static_cast<int>(base.color);
    int steps[4];
    for (int k = 0; k < 4; ++k) steps[k] = matches.SnapshotStep(kSteps[k]);
    for (int k = 0; k < 4; ++k) {
      const int step = steps[k], across = steps[(k + 1) & 3];
      const int to = from + step;
      // A trial without a matching side finds nothing and draws nothing, whatever the neighbour and a
      // partition say, so the side is read first (the other questions only read too). Once exchanged, the
      // side `from` holds the neighbour's colour; the other three are as they stand.
      if (keys[to] != color && keys[to + step] != color && keys[to + across] != color && keys[to - across] != color)
        continue;
      Slot* n = slots[to];
      if (!n || !(SwapBits(n, to) & kSwapTarget) || board.IsBanPieceMoveByPartition(slot->Position, kOrder[k]))
        continue;
      if (matches.SearchTrialMatch(base, from, to, n->Position, found)) consider(n, kOrder[k]);
    }
  } else {
    for (int k = 0; k < 4; ++k) {
      const Direction::Type d = kOrder[k];
      Slot* n = board.GetSlot(slot->Position + kSteps[k]);
      if (!n || !n->IsCanBeSwapTarget() || board.IsBanPieceMoveByPartition(slot->Position, d)) continue;
      slot->TrialExchangePiece(n);
      matches.SwapSnapshotCells(slot->Position, n->Position);
      // Every line and square through a cell holds one of its side neighbours: without a matching side
      // neighbour there is nothing to search.
      const bool hit = matches.HasMatchingSide(base, n->Position) && matches.FindMatch(base, n->Position, nullptr, found);
      slot->TrialExchangePiece(n);
      matches.SwapSnapshotCells(slot->Position, n->Position);
      if (hit) consider(n, d);
    }
  }
  // A reach that would not beat the caller's best is not made.
  if (!answered || best <= floor) return false;
  // Only the trial that beat all the others becomes a reach.
  Reach& answer = Fresh(out);
  answer.Priority = best;
  answer.GenerateBombType = matches.GudgeBombType(bestFound);
  answer.Slots.reserve(static_cast<std::size_t>(bestFound.Count()) + 1);
  bestFound.ForEachCell([&](Vector2Int p) {
    if (Slot* s = board.GetSlot(p); s && s != bestTarget) ListExtension::AddToNotDuplicate(answer.Slots, s);
  });
  answer.Slots.push_back(slot);
  answer.EmptyKeySlot = slot;
  answer.SwapDirection = bestDirection;
  return true;
}

void ReachManager::SyncSwapBits(const MatchManager& matches) {
  if (!matches.IsSnapshotHeld()) return;
  m_play = &Services::Play();
  if (m_swapBitsSnapshot == matches.SnapshotGeneration() && m_swapBits.size() == matches.SnapshotCells()) return;
  m_swapBits.assign(matches.SnapshotCells(), 0);
  m_swapBitsSnapshot = matches.SnapshotGeneration();
}

unsigned char ReachManager::AskSwapBits(Slot* slot, int index) {
  const std::size_t i = static_cast<std::size_t>(index);
  const Slot::SwapAbility a = slot->SwapAbilities(*m_play);
  m_swapBits[i] = static_cast<unsigned char>(kAsked | (a.swappable ? kSwappable : 0) | (a.target ? kSwapTarget : 0));
  return m_swapBits[i];
}

bool ReachManager::IsExistReach() {
  auto* board = BoardManager::Instance();
  if (!board) return false;
  auto* matches = MatchManager::Instance();
  if (!matches) return false;
  ColorSnapshotScope snapshot(matches);
  SyncSwapBits(*matches);
  for (Slot* s : board->CurrentWaveSlots())
    if (Detect(s, *board, *matches, true, INT_MIN, m_scratch)) return true;
  return false;
}

std::unique_ptr<Reach> ReachManager::GetReachPattern(Slot* center, int additive) {
  auto* board = BoardManager::Instance();
  if (!center || !board) return nullptr;
  std::vector<Vector2Int> axes{{0, 1}, {1, 0}};
  if (BoardRandom().Range(0, 2) == 1) std::swap(axes[0], axes[1]);
  auto emptySlot = [&](Vector2Int p) -> Slot* {
    Slot* s = board->GetSlot(p);
    return s && !s->GetPiece() ? s : nullptr;
  };
  for (auto axis : axes) {
    Slot* plus = board->GetSlot(center->Position + axis);
    Slot* minus = board->GetSlot(center->Position - axis);
    if (!plus || !minus) continue;
    const auto line = ListExtension::RandomOrder(std::vector<Slot*>{center, plus, minus});
    for (Slot* key : line) {
      if (!key->IsCanBeSwapTarget()) continue;
      std::vector<Slot*> slots;
      Direction::Type taken = Direction::Type::Null;
      for (auto d : Direction::GetShuffledCrossDirection()) {
        const Vector2Int partnerPos = key->Position + Direction::GetVector(d);
        if (std::any_of(line.begin(), line.end(), [&](Slot* s) { return s->Position == partnerPos; })) continue;
        Slot* partner = board->GetSlot(partnerPos);
        if (!partner || partner->GetPiece()) continue;
        std::vector<Slot*> candidate;
        for (Slot* s : line)
          if (s != key) candidate.push_back(s);
        candidate.push_back(partner);
        if (std::any_of(candidate.begin(), candidate.end(), [](Slot* s) { return s->GetPiece() != nullptr; })) continue;
        slots = candidate;
        taken = d;
        break;
      }
      if (taken == Direction::Type::Null) continue;
      auto r = std::make_unique<Reach>();
      r->Slots = slots;
      r->EmptyKeySlot = key;
      auto notIn = [&](Slot* s) { return s && std::find(r->Slots.begin(), r->Slots.end(), s) == r->Slots.end(); };
      if (additive == 1) {
        const Vector2Int across = Direction::IsInCross(taken) && Direction::GetVector(taken).y == 0 ? Vector2Int{0, 1} : Vector2Int{1, 0};
        bool added = false;
        for (int sign : {-1, 1})
          for (int dist : {1, 2})
            if (!added)
              if (Slot* s = emptySlot(key->Position + across * (sign * dist)); notIn(s)) {
                r->Slots.push_back(s);
                added = true;
              }
      } else if (additive > 1) {
        int count = additive;
        for (int dist : {1, 2}) {
          for (auto d : Direction::GetShuffledCrossDirection()) {
            if (count <= 0) break;
            if (Slot* s = emptySlot(key->Position + Direction::GetVector(d) * dist); notIn(s)) {
              r->Slots.push_back(s);
              --count;
            }
          }
          if (count <= 0) break;
        }
      }
      return r;
    }
  }
  return nullptr;
}

std::vector<ReachCandidate> ReachManager::GetReachPattern2(Slot* target, const InitialReachInfo& info,
                                                           const std::vector<Slot*>& candidates,
                                                           const std::vector<Vector2Int>& frontLayerCells) {
  auto* board = BoardManager::Instance();
  const int n = info.PieceCountInReach;
  auto hasLayer = [&](Vector2Int p) {
    return std::find(frontLayerCells.begin(), frontLayerCells.end(), p) != frontLayerCells.end();
  };
  auto isCandidate = [&](Slot* s) { return std::find(candidates.begin(), candidates.end(), s) != candidates.end(); };
  if (!board || !target || n < 3 || hasLayer(target->Position) || (target->GetPiece() && !target->IsSwappable()))
    return {};
  std::vector<std::vector<Vector2Int>> shapes;
  if (n == 4 && info.IsSquare) {
    for (auto d : Direction::GetShuffledSlotpedDirectionList()) {
      const Vector2Int v = Direction::GetVector(d);
      shapes.push_back({GetRotated45(v, -1), v, GetRotated45(v, 1)});
    }
  } else if (n == 3) {
    shapes = {{{-2, 0}, {-1, 0}}, {{-1, 0}, {1, 0}}, {{1, 0}, {2, 0}},
              {{0, -2}, {0, -1}}, {{0, -1}, {0, 1}}, {{0, 1}, {0, 2}}};
  } else if (n == 4) {
    for (auto d : Direction::GetShuffledCrossDirection()) {
      const Vector2Int u = Direction::GetVector(d);
      shapes.push_back({u * -1, u, u * 2});
    }
  } else if (n == 5) {
    for (auto u : {Direction::GetVector(Direction::Type::Top), Direction::GetVector(Direction::Type::Left)})
      shapes.push_back({u * -2, u * -1, u, u * 2});
    for (int k = 0; k < 4; ++k) {
      const Vector2Int u = GetRotated({0, 1}, k);
      shapes.push_back({u * -2, u * -1, u, u * 2});
    }
  } else {
    for (int k = 0; k < 4; ++k) {
      const Vector2Int u = GetRotated({0, 1}, k);
      const Vector2Int r = GetRotated(u, -1), l = GetRotated(u, 1);
      shapes.push_back({u * -2, u * -1, r, r * 2, l});
    }
  }
  std::vector<ReachCandidate> answer;
  for (const auto& shape : shapes) {
    ReachCandidate c;
    for (auto o : shape) {
      Slot* s = board->GetSlot(target->Position + o);
      if (!s || s->GetPiece() || !isCandidate(s) || hasLayer(s->Position)) {
        c.StaticSlots.clear();
        break;
      }
      c.StaticSlots.push_back(s);
    }
    if (c.StaticSlots.size() == shape.size()) answer.push_back(std::move(c));
  }
  answer = ListExtension::RandomOrder(answer);
  for (auto& c : answer)
    for (auto d : Direction::GetShuffledCrossDirection()) {
      if (board->IsBanPieceMoveByPartition(target->Position, d)) continue;
      Slot* s = board->GetSlot(target->Position + Direction::GetVector(d));
      if (s && !s->GetPiece() && std::find(c.StaticSlots.begin(), c.StaticSlots.end(), s) == c.StaticSlots.end() &&
          !hasLayer(s->Position) && isCandidate(s))
        c.SwapTargetCandidates.push_back(s);
    }
  return answer;
}

// --- warning areas ---

namespace {
// The cells within three steps of a placed piece, where a same-coloured piece may start a pattern.
std::vector<Vector2Int> PrereachOffsets() {
  std::vector<Vector2Int> area;
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j)
      if ((i != 0 || j != 0) && std::abs(i) + std::abs(j) <= 3) area.push_back({i, j});
  return area;
}
}  // namespace

const std::vector<Vector2Int>& ReachManager::PrereachSearchArea() {
  if (m_prereachSearchArea.empty()) m_prereachSearchArea = PrereachOffsets();
  return m_prereachSearchArea;
}

namespace {
// The two cell tests of the warning areas on a board already at hand: the areas of one slot ask them dozens
// of times. The colour first: it turns most cells away (every test only reads).
bool IsMatchableOfColor(const BoardManager& board, ColorLabel color, Vector2Int pos) {
  Slot* s = board.GetSlot(pos);
  Piece* p = s ? s->GetPiece() : nullptr;
  auto* c = p ? p->Colored() : nullptr;
  return c && c->GetColor() == color && p->IsMatchable();
}
void AddEmptyCell(const BoardManager& board, WarningArea& area, Vector2Int pos, ColorLabel color) {
  Slot* s = board.GetSlot(pos);
  if (!s || s->GetPiece()) return;
  ListExtension::AddToNotDuplicate(area[pos], color);
}

// The catalogue of local patterns, as offsets from the placed piece: when the cell at `offset` holds a piece
// of the same colour, each step adds the colour to the reach or match area at `at`, if `test` (when set) also
// holds one. Read once from the pattern rules below, so a slot's update needs no rotations.
struct WarningStep {
  bool match;
  bool tested;
  Vector2Int test;
  Vector2Int at;
};
struct WarningRule {
  Vector2Int offset;
  std::vector<WarningStep> steps;
};

// The pattern rules for a same-coloured piece at `o` from the placed one (at the origin).
std::vector<WarningStep> WarningStepsOf(Vector2Int o) {
  std::vector<WarningStep> steps;
  const Vector2Int B{0, 0}, L = o, p = o;
  auto reach = [&](Vector2Int at) { steps.push_back({false, false, {}, at}); };
  auto match = [&](Vector2Int at) { steps.push_back({true, false, {}, at}); };
  auto reachIf = [&](Vector2Int test, Vector2Int at) { steps.push_back({false, true, test, at}); };
  auto matchIf = [&](Vector2Int test, Vector2Int at) { steps.push_back({true, true, test, at}); };
  const int len2 = o.x * o.x + o.y * o.y;
  if (len2 == 1) {
    reach(B - p * 2);
    reach(B - p + GetRotated(p, -1));
    reach(B - p + GetRotated(p, 1));
    reach(L + p * 2);
    reach(L + p + GetRotated(p, -1));
    reach(L + p + GetRotated(p, 1));
    match(B - p);
    match(L + p);
    for (int k : {-1, 1}) {
      const Vector2Int q = GetRotated(p, k);
      reachIf(B + q, L + p + q);
      reachIf(L - q, B - q);
      reach(L - q);
      reachIf(L + p + q, B + q);
      matchIf(B + q, L + q);
      matchIf(L + q, B + q);
    }
  } else if (len2 == 2) {
    const Vector2Int px{p.x, 0}, py{0, p.y};
    reach(B + GetRotated(p, -1));
    reach(B + GetRotated(p, 1));
    reach(B - px);
    reach(B - py);
    reach(L + GetRotated(p, -1));
    reach(L + GetRotated(p, 1));
    reach(L + px);
    reach(L + py);
    const Vector2Int np = Vector2Int{0, 0} - p;
    for (int k : {-1, 1}) {
      reachIf(B + GetRotated(p, k), B + GetRotated45(p, 3 * k));
      reachIf(B + GetRotated45(p, 3 * k), B + GetRotated(p, k));
      reachIf(L + GetRotated(np, k), L + GetRotated45(np, 3 * k));
      reachIf(L + GetRotated45(np, k), L + GetRotated(np, k));
      matchIf(B + GetRotated45(p, k), B + GetRotated45(p, -k));
      matchIf(B + GetRotated45(p, -k), B + GetRotated45(p, k));
    }
  } else if (len2 == 4) {
    const Vector2Int u = Vector2IntExtension::GetNormalized(o);
    reach(B - u);
    reach(B + u + GetRotated(u, -1));
    reach(B + u + GetRotated(u, 1));
    reach(L + u);
    match(B + u);
    for (int k : {-1, 1}) {
      reachIf(B + GetRotated(u, k), B + GetRotated45(u, k));
      reachIf(B + u + GetRotated(u, k), B + u + GetRotated45(u, k));
      reachIf(B + u + GetRotated(u, k), B + u + GetRotated45(u, 3 * k));
      reachIf(B + u + GetRotated45(u, k), B + u + GetRotated(u, k));
    }
  } else if (len2 == 5) {
    const Vector2Int n = Vector2IntExtension::GetNormalized(o);
    reach(B + Vector2Int{n.x, 0});
    reach(B + Vector2Int{0, n.y});
  } else if (len2 == 9) {
    const Vector2Int u = Vector2IntExtension::GetNormalized(o);
    reach(B + u);
    reach(B + u * 2);
  }
  return steps;
}
}  // namespace

bool ReachManager::IsAttributeMatchable(ColorLabel color, Vector2Int pos) const {
  auto* board = BoardManager::Instance();
  return board && IsMatchableOfColor(*board, color, pos);
}

void ReachManager::AddWarningArea(WarningArea& area, Vector2Int pos, ColorLabel color) {
  if (auto* board = BoardManager::Instance()) AddEmptyCell(*board, area, pos, color);
}

void ReachManager::UpdateWarningArea(Slot* slot, WarningArea& reachArea, WarningArea& matchArea) {
  if (!slot) return;
  reachArea.erase(slot->Position);
  matchArea.erase(slot->Position);
  if (!slot->IsMatchable()) return;
  auto* colored = engine::CachedCast<IColored>(slot->GetPiece());
  if (!colored) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  static const std::vector<WarningRule> kRules = [] {
    std::vector<WarningRule> rules;
    for (auto o : PrereachOffsets()) rules.push_back({o, WarningStepsOf(o)});
    return rules;
  }();
  const ColorLabel c = colored->GetColor();
  const Vector2Int B = slot->Position;
  for (const auto& rule : kRules) {
    if (!IsMatchableOfColor(*board, c, B + rule.offset)) continue;
    for (const auto& step : rule.steps)
      if (!step.tested || IsMatchableOfColor(*board, c, B + step.test))
        AddEmptyCell(*board, step.match ? matchArea : reachArea, B + step.at, c);
  }
}

}  // namespace puzzle::board
