#include "puzzle/board/MatchManager.h"

#include <algorithm>
#include <string>

#include "engine/Cast.h"
#include "engine/Time.h"
#include "engine/Transform.h"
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

// IsValidMatchTarget with the base read once: its colour and whether it is a prediction slot. A base
// without a coloured piece matches nothing.
class TargetTest {
 public:
  TargetTest(ISlot* base, const BoardManager* board, const MatchManager::Bans* bans,
             const MatchManager::ColorSnapshot* snapshot)
      : m_board(board), m_bans(bans), m_snapshot(snapshot) {
    Piece* bp = base ? base->GetPiece() : nullptr;
    auto* colored = bp ? bp->Colored() : nullptr;
    m_valid = colored != nullptr && board != nullptr;
    if (m_valid) {
      m_color = colored->GetColor();
      m_prediction = base->IsPrediction();
      m_skip = base->IsSkip();
    }
    m_fast = m_valid && !m_prediction && !m_skip && m_snapshot;
  }
  bool operator()(Vector2Int p) const {
    if (m_fast) return m_snapshot->At(p) == static_cast<int>(m_color) && !(m_bans && Has(*m_bans, p));
    return Ask(p);
  }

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
  if (!m_prediction && !m_skip) {
    // A board slot: the same tests called directly (no class derives from Slot).
    Slot* slot = m_board->GetSlot(p);
    Piece* tp = slot ? slot->Slot::GetPiece() : nullptr;
    auto* targetColor = tp ? tp->Colored() : nullptr;
    if (!targetColor || targetColor->GetColor() != m_color) return false;
    if (!slot->Slot::IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) return false;
    return !(m_bans && Has(*m_bans, p));
  }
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

// The line through `base` along one axis, added to `match` when three or more long.
void StraightInto(const TargetTest& valid, Vector2Int base, Match* match, bool isVertical) {
  // The run is the base, then `reach[0]` cells back and `reach[1]` forward (64 cells at most).
  const Vector2Int steps[2] = {isVertical ? Vector2Int{0, -1} : Vector2Int{-1, 0}, isVertical ? Vector2Int{0, 1} : Vector2Int{1, 0}};
  int reach[2] = {0, 0};
  int n = 1;
  for (int k = 0; k < 2; ++k) {
    Vector2Int p = base + steps[k];
    while (n < 64 && valid(p)) {
      ++reach[k];
      ++n;
      p = p + steps[k];
    }
  }
  if (n < MatchManager::StraightMatchMini) return;
  auto& axis = isVertical ? match->VerticalSlotPositions : match->HorizontalSlotPositions;
  match->SlotPositions.reserve(match->SlotPositions.size() + static_cast<std::size_t>(n));
  axis.reserve(axis.size() + static_cast<std::size_t>(n));
  auto add = [&](Vector2Int p) {
    AddUnique(match->SlotPositions, p);
    AddUnique(axis, p);
  };
  add(base);
  for (int k = 0; k < 2; ++k)
    for (int i = 1; i <= reach[k]; ++i) add(base + steps[k] * i);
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

std::shared_ptr<Match> SquareAt(const TargetTest& valid, Vector2Int b, Direction::Type d) {
  const int i = static_cast<int>(d);
  const SquareCells sc = i >= 0 && i < 10 ? kSquareCells[i] : SquareCellsOf(d);
  const Vector2Int cells[3] = {b + sc.v[0], b + sc.v[1], b + sc.v[2]};
  for (auto c : cells)
    if (!valid(c)) return nullptr;
  auto match = std::make_shared<Match>();
  match->IsSquare = true;
  match->SearchBasePosition = b;
  match->SlotPositions = {b, cells[0], cells[1], cells[2]};
  for (auto cross : Direction::GetShuffledCrossDirection()) {
    const Vector2Int u = Direction::GetVector(cross);
    Vector2Int look = b + u;
    if (match->Contains(look)) {
      look = b + u + u;
      if (match->Contains(look)) continue;
    }
    if (valid(look)) {
      match->SlotPositions.push_back(look);
      break;
    }
  }
  return match;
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
  auto& snap = m_snapshot;
  snap.keys.clear();
  snap.width = snap.height = 0;
  auto* board = BoardManager::Instance();
  if (!board || board->SlotList.empty()) return;
  Vector2Int lo = board->SlotList.front()->Position, hi = lo;
  for (const Slot* s : board->SlotList) {
    lo = {std::min(lo.x, s->Position.x), std::min(lo.y, s->Position.y)};
    hi = {std::max(hi.x, s->Position.x), std::max(hi.y, s->Position.y)};
  }
  snap.origin = lo;
  snap.width = hi.x - lo.x + 1;
  snap.height = hi.y - lo.y + 1;
  snap.keys.assign(static_cast<std::size_t>(snap.width * snap.height), -1);
  for (Slot* s : board->SlotList) {
    if (board->GetSlot(s->Position) != s) continue;  // the one a lookup finds
    Piece* tp = s->GetPiece();
    auto* colored = tp ? tp->Colored() : nullptr;
    if (!colored || !s->IsMatchable() || tp->StateType() == PieceStateType::SwapMoveEnd) continue;
    snap.keys[static_cast<std::size_t>((s->Position.y - lo.y) * snap.width + (s->Position.x - lo.x))] =
        static_cast<int>(colored->GetColor());
  }
}

void MatchManager::ReleaseColorSnapshot() {
  if (m_snapshotHolds > 0) --m_snapshotHolds;
}

void MatchManager::SwapSnapshotCells(Vector2Int a, Vector2Int b) {
  if (m_snapshotHolds <= 0) return;
  auto& snap = m_snapshot;
  auto index = [&](Vector2Int p) -> int {
    const int x = p.x - snap.origin.x, y = p.y - snap.origin.y;
    return x < 0 || y < 0 || x >= snap.width || y >= snap.height ? -1 : y * snap.width + x;
  };
  const int i = index(a), j = index(b);
  if (i >= 0 && j >= 0) std::swap(snap.keys[static_cast<std::size_t>(i)], snap.keys[static_cast<std::size_t>(j)]);
}

bool MatchManager::HasMatchingSide(ISlot* base) const {
  auto* board = BoardManager::Instance();
  if (!base || !board) return false;
  const TargetTest valid(base, board, nullptr, Snapshot());
  static constexpr Vector2Int kSides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const Vector2Int b = base->GetPosition();
  for (auto v : kSides)
    if (valid(b + v)) return true;
  return false;
}

void MatchManager::SearchStraightMatch(ISlot* base, Match* match, bool isVertical, const Bans* bans) {
  if (!match || !base) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  StraightInto(TargetTest(base, board, bans, Snapshot()), base->GetPosition(), match, isVertical);
}

std::shared_ptr<Match> MatchManager::SearchSquareMatch(ISlot* base, Direction::Type d, const Bans* bans) {
  auto* board = BoardManager::Instance();
  if (!base || !board) return nullptr;
  return SquareAt(TargetTest(base, board, bans, Snapshot()), base->GetPosition(), d);
}

std::shared_ptr<Match> MatchManager::SearchMatch(ISlot* base, bool isUpdateInfo, const Bans* banSlots) {
  if (!base || !base->IsMatchable()) return nullptr;
  auto* board = BoardManager::Instance();
  // Most searches find nothing: the lines gather on the stack and go to the heap only when they match.
  Match lines;
  Match* match = &lines;
  match->SearchBasePosition = base->GetPosition();
  Bans excluded;
  if (base->GetPiece()->StateType() == PieceStateType::SwapMoveEnd) {
    for (auto& m : Matches)
      for (auto p : m->SlotPositions) AddUnique(excluded, p);
    if (board)
      for (auto d : Direction::GetCrossDirectionList())
        if (auto* ps = board->GetPredictionSlot(base->GetPosition() + Direction::GetVector(d)))
          if (auto pm = SearchPredictionMatch(ps))
            for (auto p : pm->SlotPositions) AddUnique(excluded, p);
  }
  if (banSlots)
    for (auto p : *banSlots) AddUnique(excluded, p);
  const Bans* bans = excluded.empty() ? nullptr : &excluded;
  std::shared_ptr<Match> found;
  // One test for all the lines and squares: the base is read once.
  const TargetTest valid(base, board, bans, Snapshot());
  const Vector2Int b = base->GetPosition();
  StraightInto(valid, b, match, true);
  StraightInto(valid, b, match, false);
  if (static_cast<int>(match->SlotPositions.size()) <= 2 * SquareMatchMini) {
    Direction::Type sloped[4];
    Direction::ShuffledSlopedDirections(sloped);
    for (auto d : sloped)
      if (auto sq = SquareAt(valid, b, d)) {
        found = std::move(sq);
        break;
      }
  }
  if (!found) {
    if (lines.SlotPositions.empty()) return nullptr;
    found = std::make_shared<Match>(std::move(lines));
  }
  found->GeneratePieceType = GudgeBombType(*found);
  if (isUpdateInfo) Matches.push_back(found);
  return found;
}

std::shared_ptr<Match> MatchManager::SearchPredictionMatch(PredictionSlot* base) {
  if (!base || !base->IsMatchable()) return nullptr;
  auto match = std::make_shared<Match>();
  match->SearchBasePosition = base->GetPosition();
  SearchStraightMatch(base, match.get(), true, nullptr);
  SearchStraightMatch(base, match.get(), false, nullptr);
  if (static_cast<int>(match->SlotPositions.size()) <= StraightMatchMini)
    for (auto d : Direction::GetShuffledSlotpedDirectionList())
      if (auto sq = SearchSquareMatch(base, d, nullptr)) {
        match = sq;
        break;
      }
  if (match->SlotPositions.empty()) return nullptr;
  match->GeneratePieceType = GudgeBombType(*match);
  return match;
}

int MatchManager::GetMatchPriority(const Match* match) {
  if (!match) return 0;
  const int n = static_cast<int>(match->SlotPositions.size());
  if (match->IsSquare) return 30000 + n;
  if (n <= 3) return 10000 + n;
  if (n == 4) return 20000;
  return 40000 + n;
}

PieceType MatchManager::GudgeBombType(const Match& m) const {
  if (static_cast<int>(m.SlotPositions.size()) <= StraightMatchMini) return PieceType::None;
  for (const auto& rule : m_bombGenerateDatasByMatch) {
    const bool v = Contains(rule.MatchShapes, MatchShape::Vertical);
    const bool h = Contains(rule.MatchShapes, MatchShape::Horizontal);
    const int need = rule.PieceMiniNumber;
    if (v && h && m.IsVertical() && m.IsHorizontal() && static_cast<int>(m.SlotPositions.size()) >= need)
      return rule.GenerateBombType;
    if (Contains(rule.MatchShapes, MatchShape::Square) && m.IsSquare) return rule.GenerateBombType;
    if (v && !h && m.IsVertical() && !m.IsHorizontal() && static_cast<int>(m.VerticalSlotPositions.size()) >= need)
      return rule.GenerateBombType;
    if (h && !v && m.IsHorizontal() && !m.IsVertical() && static_cast<int>(m.HorizontalSlotPositions.size()) >= need)
      return rule.GenerateBombType;
  }
  return PieceType::None;
}

void MatchManager::SolveMatchOverlap() {
  auto* board = BoardManager::Instance();
  // Each pass either finds no leftovers or replaces weaker matches by smaller ones, so passes are few; the
  // bound only guards against a search that keeps re-finding the same cells.
  for (int pass = 0; pass < 64; ++pass) {
    std::stable_sort(Matches.begin(), Matches.end(),
                     [](const auto& a, const auto& b) { return GetMatchPriority(a.get()) > GetMatchPriority(b.get()); });
    std::vector<char> overlapped(Matches.size(), 0);
    for (std::size_t i = 0; i < Matches.size(); ++i) {
      if (overlapped[i]) continue;
      for (auto p : Matches[i]->SlotPositions)
        for (std::size_t j = 0; j < Matches.size(); ++j)
          if (j != i && !overlapped[j] && Matches[j]->Contains(p)) overlapped[j] = 1;
    }
    std::vector<std::shared_ptr<Match>> kept, dropped;
    for (std::size_t i = 0; i < Matches.size(); ++i) (overlapped[i] ? dropped : kept).push_back(Matches[i]);
    Matches = kept;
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
        if (auto pm = SearchPredictionMatch(ps); pm && pm->SlotPositions.size() > m->SlotPositions.size()) m->ApplyDelay();
  const auto copy = Matches;
  for (auto& m : copy) ActivateMatch(m, false);
}

void MatchManager::RemoveDone() {
  std::erase_if(Matches, [](const auto& m) { return m->IsDone; });
}

void MatchManager::PlayComboCue() {
  std::string cue = "SE_PUZ_RENSA0";
  cue += MatchCombo <= 4 ? std::to_string(MatchCombo) : std::string("5");
  Services::Sound().PlaySeByName(cue, false, "");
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
  const auto positions = match->SlotPositions;
  for (auto p : positions)
    if (p != slot->Position)
      if (Slot* s = board ? board->GetSlot(p) : nullptr) SearchMatch(s, true, nullptr);
  SolveMatchOverlap();
}

void MatchManager::ActivateWaitingMatches() {
  const auto copy = Matches;
  for (auto& m : copy) ActivateMatch(m, true);
}

void MatchManager::StartGathering(Piece* piece, Slot* slot, engine::Vector3 to) {
  if (!piece || !slot) return;
  m_gatherings.push_back({piece, slot, piece->transform()->position(), to, 0.0f});
}

void MatchManager::FixedUpdate() {
  const float dt = engine::Time::Get().fixedDeltaTime;
  if (!m_gatherings.empty()) {
    auto& settings = Services::Settings();
    const float duration = settings.BombGenerateMatchPieceGetheringDuration;
    auto moving = std::move(m_gatherings);
    m_gatherings.clear();
    std::vector<Gathering> done;
    for (auto& g : moving) {
      // A piece that left its slot meanwhile (pooled, destroyed) is no longer ours to move.
      if (g.slot->GetPiece() != g.piece) continue;
      g.elapsed += dt;
      const float t = duration > 0 ? std::min(1.0f, g.elapsed / duration) : 1.0f;
      const float e = engine::EaseValue(settings.BombGenerateMatchPieceGetheringEasing, t);
      g.piece->transform()->SetPosition(g.from + (g.to - g.from) * e);
      (t >= 1.0f ? done : m_gatherings).push_back(g);
    }
    if (auto* board = BoardManager::Instance())
      for (auto& g : done) board->DamageToSlotSurface(g.slot);
  }
  const auto copy = Matches;
  for (auto& m : copy) {
    m->ActivateDelay -= dt;
    if (m->ActivateDelay <= 0) ActivateMatch(m, false);
  }
}

}  // namespace puzzle::board
