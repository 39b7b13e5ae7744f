#include "puzzle/board/MatchManager.h"

#include <algorithm>
#include <string>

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
  if (!baseColor || !target || !target->IsMatchable()) return false;
  Piece* tp = target->GetPiece();
  auto* targetColor = tp ? tp->Colored() : nullptr;
  if (!targetColor || targetColor->GetColor() != baseColor->GetColor()) return false;
  if (tp->StateType() == PieceStateType::SwapMoveEnd) return false;
  return !(bans && Has(*bans, target->GetPosition()));
}

void MatchManager::SearchStraightMatch(ISlot* base, Match* match, bool isVertical, const Bans* bans) {
  if (!match || !base) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  Vector2Int run[64];
  int n = 0;
  run[n++] = base->GetPosition();
  const Vector2Int steps[2] = {isVertical ? Vector2Int{0, -1} : Vector2Int{-1, 0}, isVertical ? Vector2Int{0, 1} : Vector2Int{1, 0}};
  for (auto step : steps) {
    Vector2Int p = base->GetPosition() + step;
    while (n < 64) {
      ISlot* t = board->GetSameTypeSlot(base, p);
      if (!IsValidMatchTarget(base, t, bans)) break;
      run[n++] = p;
      p = p + step;
    }
  }
  if (n < StraightMatchMini) return;
  auto& axis = isVertical ? match->VerticalSlotPositions : match->HorizontalSlotPositions;
  for (int i = 0; i < n; ++i) {
    AddUnique(match->SlotPositions, run[i]);
    AddUnique(axis, run[i]);
  }
}

std::shared_ptr<Match> MatchManager::SearchSquareMatch(ISlot* base, Direction::Type d, const Bans* bans) {
  auto* board = BoardManager::Instance();
  if (!base || !board) return nullptr;
  const Vector2Int b = base->GetPosition();
  const Vector2Int cells[3] = {b + Direction::GetVector(d), b + Direction::GetVector(Direction::GetRotated(d, -1)),
                               b + Direction::GetVector(Direction::GetRotated(d, 1))};
  for (auto c : cells)
    if (!IsValidMatchTarget(base, board->GetSameTypeSlot(base, c), bans)) return nullptr;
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
    if (IsValidMatchTarget(base, board->GetSameTypeSlot(base, look), bans)) {
      match->SlotPositions.push_back(look);
      break;
    }
  }
  return match;
}

std::shared_ptr<Match> MatchManager::SearchMatch(ISlot* base, bool isUpdateInfo, const Bans* banSlots) {
  if (!base || !base->IsMatchable()) return nullptr;
  auto* board = BoardManager::Instance();
  auto match = std::make_shared<Match>();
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
  SearchStraightMatch(base, match.get(), true, bans);
  SearchStraightMatch(base, match.get(), false, bans);
  if (static_cast<int>(match->SlotPositions.size()) <= 2 * SquareMatchMini)
    for (auto d : Direction::GetShuffledSlotpedDirectionList())
      if (auto sq = SearchSquareMatch(base, d, bans)) {
        match = sq;
        break;
      }
  if (match->SlotPositions.empty()) return nullptr;
  match->GeneratePieceType = GudgeBombType(*match);
  if (isUpdateInfo) Matches.push_back(match);
  return match;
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
  auto* s = dynamic_cast<const Slot*>(slot);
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
