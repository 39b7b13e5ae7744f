#include "puzzle/board/DifficultyModulator.h"

#include <algorithm>

#include "engine/Log.h"
#include "puzzle/board/ListHelpers.h"

namespace puzzle::board {

float FloatMiniMaxPair::GetRandom() const { return BoardRandom().Range(m_mini, m_max); }
int IntMiniMaxPair::GetRandom() const { return m_max < m_mini ? m_mini : BoardRandom().Range(m_mini, m_max + 1); }

namespace {
// The entry at `level`, or none when the list does not reach it (data with fewer entries than borders).
template <typename T>
const T* EntryAt(const std::vector<T>& list, int level, const char* what) {
  if (level >= 0 && level < static_cast<int>(list.size())) return &list[static_cast<std::size_t>(level)];
  if (!list.empty()) engine::Log::Error("difficulty: {} has no entry for level {} ({} entries)", what, level, list.size());
  return nullptr;
}
}  // namespace

void DifficultyModulator::AwakeChild() {
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) {
    Initialize();
    OnLevelStart();
  });
}

void DifficultyModulator::OnDestroy() {
  SingletonBehaviour<DifficultyModulator>::OnDestroy();
  m_levelInit.Dispose();
}

float DifficultyModulator::DifficultyPointInThisLevel() const {
  if (Level.IsFixDifficultyPoint) return Level.FixedDifficultyPoint;
  return Record.PuzzleDifficulty + Level.DifficultyPointOffsetInLevel + TmpAddPointInLevel;
}

void DifficultyModulator::AddPoint(float add) {
  Record.PuzzleDifficulty = std::clamp(Record.PuzzleDifficulty + add, 0.0f, static_cast<float>(std::max(0, m_difficultyPointMax)));
}

void DifficultyModulator::OnLevelStart() {
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(UtcNow() - Record.LastPuzzlePlay).count();
  if (hours >= m_noPlayHoursStartGainRelief) {
    // An interval of 0 (or a negative one in the data) counts the whole absence as one term.
    const long long interval = m_noPlayHoursGainRelief;
    const long long terms = interval > 0 ? (hours - m_noPlayHoursStartGainRelief) / interval + 1 : 1;
    AddPoint(m_difficultyPointPerNoPlayTerm.GetRandom() * static_cast<float>(terms));
  }
  if (Record.CurrentLevelHeartBettingHeart >= m_reliefStartFailCount) {
    Record.CurrentLevelHeartBettingHeart = 0;
    AddPoint(m_difficultyPointOnFailManyTimes.GetRandom());
  }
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
    if (b > point) break;
    ++count;
  }
  return std::clamp(count - 1, 0, std::max(0, static_cast<int>(borders.size()) - 1));
}

std::vector<InitialReachInfo> DifficultyModulator::GetInitialReachInfo() {
  const auto* entry = EntryAt(m_initialReachInfos, InitialPieceDifficultyLevel, "initial reach plans");
  if (!entry) return {};
  std::vector<int> rates;
  for (auto& r : entry->m_ratedInitialReachInfos) rates.push_back(r.m_rate);
  auto i = ListSorter::GetWeightedRandomIndex(rates);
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
  Record.CurrentLevelHeartBettingHeart = 0;
  AddPoint(m_difficultyPointOnClear.GetRandom());
}
void DifficultyModulator::OnBoosterConsumed() { AddPoint(m_difficultyPointOnBoosterUse.GetRandom()); }
void DifficultyModulator::OnMoveConsumed() {
  const int n = GetBonusGenerationCount();
  if (n > 0) PieceGenerationBonusQueue.push_back(n);
}

}  // namespace puzzle::board
