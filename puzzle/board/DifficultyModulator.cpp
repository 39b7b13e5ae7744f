/*
 * Turns a stored difficulty point into three level indexes and uses them to choose initial reach
 * plans, bonus run lengths and a missile aiming probability. When a level initialises, its
 * overrides are copied first, then OnLevelStart adjusts the point, draws a temporary offset and
 * decides the indexes. Clears, boosters, long absences and repeated failures move the stored point
 * through AddPoint, while spent moves can queue bonus runs. The tables behind all this can be
 * replaced from JSON, as a whole or not at all.
 */
#include "puzzle/board/DifficultyModulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "puzzle/board/ListHelpers.h"

namespace puzzle::board {

float FloatMiniMaxPair::GetRandom() const { return BoardRandom().Range(m_mini, m_max); }
// A reversed pair such as 5 to 3 gives 5 without a draw. A pair of 2 to 4 asks for Range(2, 5),
// one past the maximum.
int IntMiniMaxPair::GetRandom() const { return m_max < m_mini ? m_mini : BoardRandom().Range(m_mini, m_max + 1); }

namespace {
// The entry at `level`, or none when the list does not reach it (data with fewer entries than borders).
template <typename T>
const T* EntryAt(const std::vector<T>& list, int level, const char* what) {
  if (level >= 0 && level < static_cast<int>(list.size())) return &list[static_cast<std::size_t>(level)];
  // An empty table gives null silently; only a filled table that is too short is logged. The
  // returned pointer leads into the list itself and does not survive a replacement of the tuning.
  if (!list.empty()) engine::Log::Error("difficulty: {} has no entry for level {} ({} entries)", what, level, list.size());
  return nullptr;
}
}  // namespace

void DifficultyModulator::AwakeChild() {
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData* level) {
    // The overrides must be in place before OnLevelStart, which reads them when it decides the
    // levels. A null level leaves the previous overrides standing.
    if (level) {
      Level.IsFixDifficultyPoint = level->m_isFixDifficultyPoint;
      Level.FixedDifficultyPoint = level->m_fixedDifficultyPoint;
      Level.DifficultyPointOffsetInLevel = level->m_difficultyPointOffsetInLevel;
    }
    Initialize();
    OnLevelStart();
  });
  m_consumeMove = Services::LevelFlow().OnConsumeMoveObservable().Subscribe([this](const engine::Unit&) { OnMoveConsumed(); });
}

void DifficultyModulator::OnDestroy() {
  SingletonBehaviour<DifficultyModulator>::OnDestroy();
  // Both callbacks captured a raw this, so they have to be dropped before the object goes away.
  m_levelInit.Dispose();
  m_consumeMove.Dispose();
}

namespace {
using Json = nlohmann::json;
// Tables are small; a longer list is a broken file, not data.
constexpr std::size_t kMaxTableEntries = 64;

bool ReadNumber(const Json& j, const char* key, float& out) {
  // True means that nothing was wrong, not that a value was found: a missing key leaves the
  // default in out. The other readers with a key work the same way.
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) return false;
  out = j[key].get<float>();
  return true;
}
bool ReadInt(const Json& j, const char* key, int& out) {
  if (!j.contains(key)) return true;
  // Strict about the kind: 3 is accepted, but 3.0 is a floating-point number to the JSON library
  // and is refused.
  if (!j[key].is_number_integer()) return false;
  out = j[key].get<int>();
  return true;
}
bool ReadPair(const Json& j, const char* key, FloatMiniMaxPair& out) {
  if (!j.contains(key)) return true;
  const Json& p = j[key];
  return p.is_object() && ReadNumber(p, "m_mini", out.m_mini) && ReadNumber(p, "m_max", out.m_max);
}
template <typename T, typename F>
bool ReadList(const Json& j, const char* key, std::vector<T>& out, F read) {
  if (!j.contains(key)) return true;
  const Json& list = j[key];
  // A list of 64 entries still passes and one of 65 fails the load.
  if (!list.is_array() || list.size() > kMaxTableEntries) return false;
  std::vector<T> values;
  for (const auto& e : list) {
    // Each entry starts from its type's defaults, so a field left out of one entry does not
    // inherit the value of the entry before it.
    T v{};
    if (!read(e, v)) return false;
    values.push_back(std::move(v));
  }
  // A list in the file replaces the default list completely; the two are not merged. On a failed
  // entry, out keeps its old contents.
  out = std::move(values);
  return true;
}
bool ReadFloat(const Json& e, float& v) {
  if (!e.is_number()) return false;
  v = e.get<float>();
  return true;
}
bool PositiveTotal(const std::vector<int>& rates) {
  // Summed in a wider type, since 64 large int weights could overflow an int. Weights 0 and 3
  // pass, while 0 and 0, an empty list or a negative weight fail, because a weighted draw needs
  // something to pick.
  long long total = 0;
  for (int r : rates) {
    if (r < 0) return false;
    total += r;
  }
  return total > 0;
}
}  // namespace

bool DifficultyModulator::LoadTuningFile(const std::string& path) {
  auto text = engine::Files::ReadFile(path);
  if (!text) {
    engine::Log::Error("difficulty: cannot read {}", path);
    return false;
  }
  return LoadTuning(*text);
}

bool DifficultyModulator::LoadTuning(const std::string& text) {
  // With exceptions switched off by the last argument, malformed text comes back as a discarded
  // value, which the next check catches.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("difficulty: the tuning file is not a JSON object");
    return false;
  }
  DifficultyTuning t = *this;  // read into a copy, applied only when all of it holds
  auto tmp = [](const Json& e, TmpLevelDifficultyPoint& v) {
    return e.is_object() && ReadInt(e, "m_rate", v.m_rate) && ReadNumber(e, "m_miniValue", v.m_miniValue) &&
           ReadNumber(e, "m_maxValue", v.m_maxValue);
  };
  auto reach = [](const Json& e, InitialReachInfo& v) {
    if (!e.is_object() || !ReadInt(e, "PieceCountInReach", v.PieceCountInReach)) return false;
    if (e.contains("IsSquare")) {
      if (!e["IsSquare"].is_boolean()) return false;
      v.IsSquare = e["IsSquare"].get<bool>();
    }
    // Also covers an entry without a count, which keeps the default of 3 and passes.
    return v.PieceCountInReach >= 3 && v.PieceCountInReach <= 5;
  };
  auto rated = [&reach](const Json& e, RatedInitialReachInfoList& v) {
    return e.is_object() && ReadInt(e, "m_rate", v.m_rate) && ReadList(e, "m_reachInfoList", v.m_reachInfoList, reach);
  };
  auto reachLevel = [&rated](const Json& e, InitialReachInfoList& v) {
    return e.is_object() && ReadList(e, "m_ratedInitialReachInfos", v.m_ratedInitialReachInfos, rated);
  };
  auto bonus = [](const Json& e, BonusInfo& v) {
    // A count of 0 is a valid entry: it gives a weighted chance of no bonus, since OnMoveConsumed
    // queues only positive counts.
    return e.is_object() && ReadInt(e, "m_pieceCount", v.m_pieceCount) && ReadInt(e, "m_rate", v.m_rate) &&
           v.m_pieceCount >= 0 && v.m_pieceCount <= 81;
  };
  auto bonusLevel = [&bonus](const Json& e, BonusPieceGenerationInfo& v) {
    return e.is_object() && ReadList(e, "m_bonusInfos", v.m_bonusInfos, bonus);
  };
  // The chain stops at the first reader that fails and leaves the copy half filled, which does no
  // harm because the copy is then dropped.
  const bool read =
      ReadPair(doc, "m_difficultyPointOnClear", t.m_difficultyPointOnClear) &&
      ReadPair(doc, "m_difficultyPointOnFailManyTimes", t.m_difficultyPointOnFailManyTimes) &&
      ReadPair(doc, "m_difficultyPointPerNoPlayTerm", t.m_difficultyPointPerNoPlayTerm) &&
      ReadPair(doc, "m_difficultyPointOnBoosterUse", t.m_difficultyPointOnBoosterUse) &&
      ReadInt(doc, "m_reliefStartFailCount", t.m_reliefStartFailCount) &&
      ReadInt(doc, "m_noPlayHoursStartGainRelief", t.m_noPlayHoursStartGainRelief) &&
      ReadInt(doc, "m_noPlayHoursGainRelief", t.m_noPlayHoursGainRelief) &&
      ReadInt(doc, "m_difficultyPointMax", t.m_difficultyPointMax) &&
      ReadList(doc, "m_temporaryAddDifficultyPoint", t.m_temporaryAddDifficultyPoint, tmp) &&
      ReadList(doc, "m_initialPieceDifficultyLevelBorders", t.m_initialPieceDifficultyLevelBorders, ReadFloat) &&
      ReadList(doc, "m_pieceGenerationDifficultyLevelBorders", t.m_pieceGenerationDifficultyLevelBorders, ReadFloat) &&
      ReadList(doc, "m_missileDifficultyLevelBorders", t.m_missileDifficultyLevelBorders, ReadFloat) &&
      ReadList(doc, "m_initialReachInfos", t.m_initialReachInfos, reachLevel) &&
      ReadList(doc, "m_pieceGenerationInfos", t.m_pieceGenerationInfos, bonusLevel) &&
      ReadList(doc, "m_missileAimAtNormalPieceTargetProbabilities", t.m_missileAimAtNormalPieceTargetProbabilities, ReadFloat);
  if (!read) {
    engine::Log::Error("difficulty: the tuning file has a value of the wrong kind or a list that is too long");
    return false;
  }
  // One entry per level that a border list can produce, and every weighted list drawable.
  std::string fault;
  // GetDifficultyLevel returns at most the number of borders minus one, so four borders need
  // exactly four entries. Each later mismatch overwrites fault, so the log names the last one
  // found.
  if (t.m_initialReachInfos.size() != t.m_initialPieceDifficultyLevelBorders.size()) fault = "initial reach plans";
  if (t.m_pieceGenerationInfos.size() != t.m_pieceGenerationDifficultyLevelBorders.size()) fault = "bonus runs";
  if (t.m_missileAimAtNormalPieceTargetProbabilities.size() != t.m_missileDifficultyLevelBorders.size())
    fault = "missile aiming";
  for (const auto& level : t.m_initialReachInfos) {
    std::vector<int> rates;
    for (const auto& r : level.m_ratedInitialReachInfos) rates.push_back(r.m_rate);
    if (!PositiveTotal(rates)) fault = "initial reach weights";
  }
  for (const auto& level : t.m_pieceGenerationInfos) {
    std::vector<int> rates;
    for (const auto& b : level.m_bonusInfos) rates.push_back(b.m_rate);
    if (!PositiveTotal(rates)) fault = "bonus run weights";
  }
  // Unlike the lists above, this one may be empty: DecideTmpAddPoint then uses an offset of 0.
  if (!t.m_temporaryAddDifficultyPoint.empty()) {
    std::vector<int> rates;
    for (const auto& r : t.m_temporaryAddDifficultyPoint) rates.push_back(r.m_rate);
    if (!PositiveTotal(rates)) fault = "temporary point weights";
  }
  for (float p : t.m_missileAimAtNormalPieceTargetProbabilities)
    if (p < 0 || p > 1) fault = "missile aiming probability";
  if (t.m_difficultyPointMax < 0) fault = "point maximum";
  if (!fault.empty()) {
    engine::Log::Error("difficulty: the tuning file's {} do not fit its difficulty levels", fault);
    return false;
  }
  // The cast assigns only the tuning base and leaves the modulator's own members as they were.
  // Level indexes already decided are not recomputed until the next OnLevelStart; EntryAt covers
  // an index that the new lists no longer reach.
  static_cast<DifficultyTuning&>(*this) = std::move(t);
  return true;
}

float DifficultyModulator::DifficultyPointInThisLevel() const {
  // A fixed point bypasses everything else, including the stored point and the temporary offset.
  // Otherwise the three parts add up without a clamp: 40 stored, 5 from the level and -3 temporary
  // give 42.
  if (Level.IsFixDifficultyPoint) return Level.FixedDifficultyPoint;
  return Record.PuzzleDifficulty + Level.DifficultyPointOffsetInLevel + TmpAddPointInLevel;
}

void DifficultyModulator::AddPoint(float add) {
  // The stored point stays between 0 and the maximum: with a maximum of 100, 95 plus 10 is kept as
  // 100. The inner max is needed because std::clamp is undefined when its upper bound lies below
  // its lower one.
  Record.PuzzleDifficulty = std::clamp(Record.PuzzleDifficulty + add, 0.0f, static_cast<float>(std::max(0, m_difficultyPointMax)));
}

void DifficultyModulator::OnLevelStart() {
  // The cast cuts to whole hours, so 23 hours and 59 minutes count as 23.
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(UtcNow() - Record.LastPuzzlePlay).count();
  if (hours >= m_noPlayHoursStartGainRelief) {
    // An interval of 0 (or a negative one in the data) counts the whole absence as one term.
    const long long interval = m_noPlayHoursGainRelief;
    // Reaching the start already counts as one term, and each full interval after it adds another.
    // With a start of 24 and an interval of 12, an absence of 50 hours gives 26 / 12 + 1 = 3
    // terms.
    const long long terms = interval > 0 ? (hours - m_noPlayHoursStartGainRelief) / interval + 1 : 1;
    // One value is drawn and multiplied by the terms; there is no separate draw for each term.
    AddPoint(m_difficultyPointPerNoPlayTerm.GetRandom() * static_cast<float>(terms));
  }
  if (Record.CurrentLevelHeartBettingHeart >= m_reliefStartFailCount) {
    // Reset as the adjustment is granted, so the count must climb to the threshold again before
    // the next one.
    Record.CurrentLevelHeartBettingHeart = 0;
    AddPoint(m_difficultyPointOnFailManyTimes.GetRandom());
  }
  // The offset has to be drawn before the levels are decided, because it is part of the point they
  // are measured from.
  DecideTmpAddPoint();
  DecideDifficultyLevels();
}

void DifficultyModulator::DecideTmpAddPoint() {
  std::vector<int> rates;
  for (auto& t : m_temporaryAddDifficultyPoint) rates.push_back(t.m_rate);
  if (rates.empty()) {
    TmpAddPointInLevel = 0;
    return;
  }
  auto i = ListSorter::GetWeightedRandomIndex(rates);
  // No index means that nothing could be drawn; the offset is set to 0 so that the previous
  // level's value does not linger.
  if (!i) {
    TmpAddPointInLevel = 0;
    return;
  }
  const auto& t = m_temporaryAddDifficultyPoint[static_cast<std::size_t>(*i)];
  TmpAddPointInLevel = BoardRandom().Range(t.m_miniValue, t.m_maxValue);
}

void DifficultyModulator::DecideDifficultyLevels() {
  InitialPieceDifficultyLevel = GetDifficultyLevel(m_initialPieceDifficultyLevelBorders);
  PieceGenerationDifficultyLevel = GetDifficultyLevel(m_pieceGenerationDifficultyLevelBorders);
  MissileDifficultyLevel = GetDifficultyLevel(m_missileDifficultyLevelBorders);
}

int DifficultyModulator::GetDifficultyLevel(const std::vector<float>& borders) const {
  const float point = DifficultyPointInThisLevel();
  int count = 0;
  for (float b : borders) {
    // Borders must be in ascending order, as the count stops at the first one above the point. A
    // point equal to a border has reached it: with borders 0, 30 and 60, both 30 and 45 count two
    // borders and give level 1.
    if (b > point) break;
    ++count;
  }
  // A point below the first border counts none and would give -1, so it is raised to level 0. An
  // empty border list gives 0 as well.
  return std::clamp(count - 1, 0, std::max(0, static_cast<int>(borders.size()) - 1));
}

std::vector<InitialReachInfo> DifficultyModulator::GetInitialReachInfo() {
  const auto* entry = EntryAt(m_initialReachInfos, InitialPieceDifficultyLevel, "initial reach plans");
  if (!entry) return {};
  std::vector<int> rates;
  for (auto& r : entry->m_ratedInitialReachInfos) rates.push_back(r.m_rate);
  auto i = ListSorter::GetWeightedRandomIndex(rates);
  // The difficulty level picks the entry and the weights pick one plan inside it, with a new draw
  // on each call. An empty result means no plan.
  return i ? entry->m_ratedInitialReachInfos[static_cast<std::size_t>(*i)].m_reachInfoList : std::vector<InitialReachInfo>{};
}

int DifficultyModulator::GetBonusGenerationCount() {
  const auto* entry = EntryAt(m_pieceGenerationInfos, PieceGenerationDifficultyLevel, "bonus runs");
  if (!entry) return 0;
  std::vector<int> rates;
  for (auto& b : entry->m_bonusInfos) rates.push_back(b.m_rate);
  auto i = ListSorter::GetWeightedRandomIndex(rates);
  return i ? entry->m_bonusInfos[static_cast<std::size_t>(*i)].m_pieceCount : 0;
}

float DifficultyModulator::MissileAimAtNormalPieceTargetProbability() const {
  const auto* p = EntryAt(m_missileAimAtNormalPieceTargetProbabilities, MissileDifficultyLevel, "missile aiming");
  return p ? *p : 0.0f;
}

void DifficultyModulator::OnClear() {
  // A clear ends the run of failures, so the count in OnLevelStart begins again from 0.
  Record.CurrentLevelHeartBettingHeart = 0;
  AddPoint(m_difficultyPointOnClear.GetRandom());
}
void DifficultyModulator::OnBoosterConsumed() { AddPoint(m_difficultyPointOnBoosterUse.GetRandom()); }
void DifficultyModulator::OnMoveConsumed() {
  // Drawn anew for each spent move, but from the entry of the level index fixed at level start.
  // Positive lengths are appended, so runs not yet taken stay ahead of newer ones.
  const int n = GetBonusGenerationCount();
  if (n > 0) PieceGenerationBonusQueue.push_back(n);
}

}  // namespace puzzle::board
