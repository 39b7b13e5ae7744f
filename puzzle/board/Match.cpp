/*
 * Reads the bomb rules and carries a match from its found cells to the hits on the board. Rules
 * are parsed whole or refused whole, and MatchManager later judges matches by them. Activation
 * runs once per match: it picks a base slot among the uncovered pieces of the current wave, has
 * the bomb type judged, and then deals with each cell in turn. Cells are hit at once when no bomb
 * is earned; otherwise uncovered pieces are handed to the manager, which hits their slots on
 * arrival. The cell lists must stay filled until then, because both the base and the bomb type are
 * worked out from them.
 */
#include "puzzle/board/Match.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Cast.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

namespace {
bool Has(const std::vector<Vector2Int>& list, Vector2Int p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// An integer is taken as the enumeration value as it stands, while a string must equal one of the
// listed names exactly.
std::optional<PieceType> PieceTypeFromJson(const nlohmann::json& j) {
  if (j.is_number_integer()) return static_cast<PieceType>(j.get<int>());
  if (!j.is_string()) return std::nullopt;
  static const std::pair<const char*, PieceType> names[] = {
      {"None", PieceType::None}, {"MiniBomb", PieceType::MiniBomb}, {"SmallBomb", PieceType::SmallBomb},
      {"MissileBomb", PieceType::MissileBomb}, {"HorizontalBomb", PieceType::HorizontalBomb},
      {"VerticalBomb", PieceType::VerticalBomb}, {"MiddleBomb", PieceType::MiddleBomb},
      {"LargeBomb", PieceType::LargeBomb}, {"MiniCrossAndMissileBomb", PieceType::MiniCrossAndMissileBomb},
      {"TripleCrossLineBomb", PieceType::TripleCrossLineBomb}, {"ColorSweepBomb", PieceType::ColorSweepBomb}};
  const auto text = j.get<std::string>();
  for (auto& [n, t] : names)
    if (text == n) return t;
  return std::nullopt;
}
}  // namespace

// The rules keep the file's order, which matters because the judge returns the first rule that
// fits. One bad rule discards the whole list, so a caller never gets part of it.
std::optional<std::vector<BombGenerateDataByMatch>> ReadBombRules(std::string_view text) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("m_bombGenerateDatasByMatch") ||
      !doc["m_bombGenerateDatasByMatch"].is_array()) {
    engine::Log::Error("bomb rules: not an object with a list m_bombGenerateDatasByMatch");
    return std::nullopt;
  }
  std::vector<BombGenerateDataByMatch> rules;
  int index = 0;
  for (const auto& r : doc["m_bombGenerateDatasByMatch"]) {
    BombGenerateDataByMatch rule;
    if (!r.is_object() || !r.contains("MatchShapes") || !r["MatchShapes"].is_array()) {
      engine::Log::Error("bomb rules: rule {} has no MatchShapes list", index);
      return std::nullopt;
    }
    for (const auto& s : r["MatchShapes"]) {
      if (s == "Vertical" || s == 0) rule.MatchShapes.push_back(MatchShape::Vertical);
      else if (s == "Horizontal" || s == 1) rule.MatchShapes.push_back(MatchShape::Horizontal);
      else if (s == "Square" || s == 2) rule.MatchShapes.push_back(MatchShape::Square);
      else {
        engine::Log::Error("bomb rules: rule {} names an unknown shape {}", index, s.dump());
        return std::nullopt;
      }
    }
    // Both numbers are optional: a missing or non-integer value keeps the rule's default of 0.
    if (r.contains("PieceMiniNumber") && r["PieceMiniNumber"].is_number_integer()) rule.PieceMiniNumber = r["PieceMiniNumber"];
    if (r.contains("Priority") && r["Priority"].is_number_integer()) rule.Priority = r["Priority"];
    // A missing type and an unknown one both end up empty here and are refused together.
    auto type = r.contains("GenerateBombType") ? PieceTypeFromJson(r["GenerateBombType"]) : std::nullopt;
    if (!type) {
      engine::Log::Error("bomb rules: rule {} has no known GenerateBombType", index);
      return std::nullopt;
    }
    rule.GenerateBombType = *type;
    rules.push_back(rule);
    ++index;
  }
  return rules;
}

// An unreadable file and a malformed one differ only in the log; both give none.
std::optional<std::vector<BombGenerateDataByMatch>> LoadBombRulesFile(const std::string& path) {
  auto text = engine::Files::ReadFile(path);
  if (!text) {
    engine::Log::Error("bomb rules: cannot read {}", path);
    return std::nullopt;
  }
  return ReadBombRules(*text);
}

// True when some cell lies in both lines. A square fills neither list, so it is never a cross.
bool Match::IsCross() const {
  for (auto p : VerticalSlotPositions)
    if (Has(HorizontalSlotPositions, p)) return true;
  return false;
}

bool Match::Contains(Vector2Int position) const { return Has(SlotPositions, position); }

// Leaves IsDone, IsSquare, the base positions and ActivateDelay as they are.
void Match::Clear() {
  SlotPositions.clear();
  VerticalSlotPositions.clear();
  HorizontalSlotPositions.clear();
  GeneratePieceType = PieceType::None;
}

// A running hold is not restarted, so repeated calls cannot lengthen it. Without a manager there
// is no hold.
void Match::ApplyDelay() {
  if (ActivateDelay > 0) return;
  auto* manager = MatchManager::Instance();
  ActivateDelay = manager ? manager->PredictionMatchActivateDelay() : 0;
}

namespace {
// The base among `candidates`. Unordered candidates (read cell by cell, not in the wave's order) give an
// answer only where the order cannot change it; otherwise `needsOrder` is set and null returned. The random
// pick is drawn only from ordered candidates or a single one.
Slot* PickBase(const Match& m, const std::vector<Slot*>& candidates, bool ordered, bool& needsOrder) {
  needsOrder = false;
  // The first candidate passing `test`; unordered, only when it is the only one.
  auto first = [&](auto test) -> Slot* {
    Slot* found = nullptr;
    for (Slot* s : candidates) {
      if (!test(s)) continue;
      if (ordered) return s;
      if (found) {
        needsOrder = true;
        return nullptr;
      }
      found = s;
    }
    return found;
  };
  // The tests run from strongest to weakest: a piece that has just ended a swap, then the crossing
  // of both lines, then the cell nearest a line's middle, then a random one. An undecided test
  // must stop the search, or a weaker one would answer in its place.
  if (Slot* s = first([](Slot* c) { return c->GetPiece()->StateType() == PieceStateType::SwapMoveEnd; })) return s;
  if (needsOrder) return nullptr;
  if (Slot* s = first([&](Slot* c) {
        return Has(m.VerticalSlotPositions, c->Position) && Has(m.HorizontalSlotPositions, c->Position);
      }))
    return s;
  if (needsOrder) return nullptr;
  // The mean covers the whole line, including cells that are not candidates. For y = 2, 3, 4, 5 it
  // is 3.5, so 3 and 4 tie at 0.5.
  auto nearest = [&](const std::vector<Vector2Int>& line, bool vertical) -> Slot* {
    float mean = 0;
    for (auto p : line) mean += static_cast<float>(vertical ? p.y : p.x);
    mean /= static_cast<float>(line.size());
    auto distance = [&](const Slot* c) {
      return std::fabs(static_cast<float>(vertical ? c->Position.y : c->Position.x) - mean);
    };
    Slot* best = nullptr;
    float bestDist = 0;
    for (Slot* c : candidates) {
      if (!Has(line, c->Position)) continue;
      const float d = distance(c);
      // The strict comparison keeps the earlier candidate on a tie, which is why ties depend on
      // the order.
      if (!best || d < bestDist) best = c, bestDist = d;
    }
    if (best && !ordered)
      for (Slot* c : candidates)
        if (c != best && Has(line, c->Position) && distance(c) == bestDist) {
          needsOrder = true;
          return nullptr;
        }
    return best;
  };
  Slot* base = nullptr;
  // The vertical line goes first, and the horizontal one is tried only when there are no vertical
  // cells. A square has neither and falls through to the random pick.
  if (!m.VerticalSlotPositions.empty()) base = nearest(m.VerticalSlotPositions, true);
  else if (!m.HorizontalSlotPositions.empty()) base = nearest(m.HorizontalSlotPositions, false);
  if (base || needsOrder) return base;
  // Returning before the draw keeps the seeded random sequence independent of this first,
  // unordered attempt.
  if (!ordered && candidates.size() > 1) {
    needsOrder = true;
    return nullptr;
  }
  return ListExtension::GetAtRandom(candidates);
}
}  // namespace

// Tries the match's own cells first and walks the wave only when PickBase reports that order
// matters. On failure BaseSlotPosition keeps its old value, so callers must check the result
// before relying on it.
bool Match::DecideBaseSlot() {
  auto* board = BoardManager::Instance();
  const auto standsFree = [](const Slot* s) { return s->GetPiece() && !s->GetPiece()->TopFrontLayer(); };
  std::vector<Slot*> candidates;
  candidates.reserve(SlotPositions.size());
  // The match's own cells first: most often the base does not depend on the wave's order, and the wave
  // need not be walked.
  if (board)
    for (auto p : SlotPositions)
      if (Slot* s = board->GetSlot(p); s && standsFree(s) && board->IsSlotInCurrentWave(s)) candidates.push_back(s);
  if (candidates.empty()) {
    GeneratePieceType = PieceType::None;
    return false;
  }
  bool needsOrder = false;
  Slot* base = PickBase(*this, candidates, false, needsOrder);
  if (needsOrder) {
    // The same cells in the wave's order; the cells' bounds turn most of the wave away before a slot is read.
    candidates.clear();
    // SlotPositions cannot be empty here, since at least one candidate came from it.
    Vector2Int lo = SlotPositions.front(), hi = lo;
    for (auto p : SlotPositions) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    for (Slot* s : board->CurrentWaveSlots()) {
      const Vector2Int q = s->Position;
      if (q.x < lo.x || q.y < lo.y || q.x > hi.x || q.y > hi.y) continue;
      if (standsFree(s) && Has(SlotPositions, q)) candidates.push_back(s);
    }
    if (candidates.empty()) {
      GeneratePieceType = PieceType::None;
      return false;
    }
    // Ordered candidates settle every tie, and the list is not empty, so this call returns a slot.
    base = PickBase(*this, candidates, true, needsOrder);
  }
  BaseSlotPosition = base->Position;
  return true;
}

bool Match::ActivateMatch(bool isIgnoreDelay) {
  if (IsDone || (!isIgnoreDelay && ActivateDelay > 0)) return false;
  // Set before any outside call, so a nested activation of this match returns false instead of
  // hitting its cells twice.
  IsDone = true;
  auto* board = BoardManager::Instance();
  auto* manager = MatchManager::Instance();
  // The type is judged afresh here, replacing the one set when the match was made. With no base
  // slot the match earns no bomb, however large it is.
  if (DecideBaseSlot() && manager) GeneratePieceType = manager->GudgeBombType(*this);
  else GeneratePieceType = PieceType::None;
  // The position may be stale when no base was decided, but the type is then None and the slot
  // goes unused.
  Slot* baseSlot = board ? board->GetSlot(BaseSlotPosition) : nullptr;
  if (GeneratePieceType != PieceType::None && baseSlot) baseSlot->GenerateBombType = GeneratePieceType;
  auto& flow = Services::LevelFlow();
  if (flow.IsSendMatchTrigger()) Services::Script().Send("onTrigger(\"" + flow.MatchTriggerName() + "\")");
  if (board) {
    // Reactions receive this match and hits run board code, so the walk uses a copy that stays
    // valid if the list changes.
    const auto positions = SlotPositions;
    for (auto pos : positions) {
      Slot* slot = board->GetSlot(pos);
      // The piece is looked up at the cell's own turn, as earlier hits or reactions may have
      // removed it.
      if (!slot || !slot->GetPiece()) continue;
      Piece* piece = slot->GetPiece();
      // A piece under a front layer does not stir its neighbours. A neighbour touching several
      // uncovered cells of the match can be called once for each.
      if (!piece->TopFrontLayer()) {
        const auto& kCross = Direction::GetCrossDirectionList();
        for (auto d : kCross) {
          Slot* n = board->GetSlot(pos + Direction::GetVector(d));
          Piece* np = n ? n->GetPiece() : nullptr;
          if (!np) continue;
          // A covered neighbour answers through its top front layer alone; the piece beneath is
          // not asked.
          FrontLayer* top = np->TopFrontLayer();
          // Few neighbours react at all: the wave is asked only about those.
          IReactiveToNearMatch* r = top ? engine::CachedCast<IReactiveToNearMatch>(top) : np->NearMatchReaction();
          if (r && board->IsSlotInCurrentWave(n)) r->ReactToNearMatch(this);
        }
      }
      // The front layer is read again, after the reactions. A covered piece is hit where it stands
      // even when a bomb is earned, because only uncovered pieces travel to the base.
      if (GeneratePieceType == PieceType::None || piece->TopFrontLayer() || !baseSlot || !manager) {
        board->DamageToSlotSurface(slot);
      } else {
        piece->State().TryChangeState(PieceStateType::GatheringToGenerateBomb);
        // The slot is not hit here: the manager's fixed step does that once the piece arrives,
        // provided the slot still holds it.
        manager->StartGathering(piece, slot, baseSlot->transform()->position());
      }
    }
  }
  // Until the manager removes the finished match from its list, the empty cell list keeps Contains
  // from claiming these positions.
  SlotPositions.clear();
  return true;
}

}  // namespace puzzle::board
