#pragma once
// Adapts the game to the player: a persistent difficulty point that moves after clears, long absences,
// repeated failures and booster use, and at each level start three difficulty levels drawn from the
// level's point. The levels choose the initial board's planned reaches, how often runs of one colour fall
// in after a move, and how a missile picks its first targets. All tuning is data.
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/DateTime.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {

struct FloatMiniMaxPair {
  float m_mini = 0, m_max = 0;
  float Mini() const { return m_mini; }
  float Max() const { return m_max; }
  float GetRandom() const;
};
struct IntMiniMaxPair {
  int m_mini = 0, m_max = 0;
  int GetRandom() const;
};

struct TmpLevelDifficultyPoint {
  int m_rate = 1;
  float m_miniValue = 0, m_maxValue = 0;
};
struct RatedInitialReachInfoList {
  int m_rate = 1;
  std::vector<InitialReachInfo> m_reachInfoList;
};
struct InitialReachInfoList {
  std::vector<RatedInitialReachInfoList> m_ratedInitialReachInfos;
};
struct BonusInfo {
  int m_pieceCount = 0;
  int m_rate = 1;
};
struct BonusPieceGenerationInfo {
  std::vector<BonusInfo> m_bonusInfos;
};


// The player's stored values (kept by the app data in the game; in memory here).
struct DifficultyRecord {
  float PuzzleDifficulty = 0;
  std::chrono::system_clock::time_point LastPuzzlePlay{};
  int CurrentLevelHeartBettingHeart = 0;
};

// What the level data says about its point.
struct LevelDifficultyData {
  bool IsFixDifficultyPoint = false;
  float FixedDifficultyPoint = 0;
  float DifficultyPointOffsetInLevel = 0;
};

// The tuning tables (editor values), read from content.
struct DifficultyTuning {
  FloatMiniMaxPair m_difficultyPointOnClear, m_difficultyPointOnFailManyTimes, m_difficultyPointPerNoPlayTerm,
      m_difficultyPointOnBoosterUse;
  int m_reliefStartFailCount = 3;
  int m_noPlayHoursStartGainRelief = 72;
  int m_noPlayHoursGainRelief = 24;
  int m_difficultyPointMax = 100;
  std::vector<TmpLevelDifficultyPoint> m_temporaryAddDifficultyPoint;
  std::vector<float> m_initialPieceDifficultyLevelBorders, m_pieceGenerationDifficultyLevelBorders,
      m_missileDifficultyLevelBorders;
  std::vector<InitialReachInfoList> m_initialReachInfos;
  std::vector<BonusPieceGenerationInfo> m_pieceGenerationInfos;
  std::vector<float> m_missileAimAtNormalPieceTargetProbabilities;
};

class DifficultyModulator : public foundation::SingletonBehaviour<DifficultyModulator>, public DifficultyTuning {
 public:
  int InitialPieceDifficultyLevel = 0;
  int PieceGenerationDifficultyLevel = 0;
  int MissileDifficultyLevel = 0;
  std::deque<int> PieceGenerationBonusQueue;
  float TmpAddPointInLevel = 0;

  DifficultyRecord Record;
  LevelDifficultyData Level;
  // The game clock.
  std::function<std::chrono::system_clock::time_point()> UtcNow = [] {
    const auto ticks = foundation::UtcClock::Now().ticks - foundation::DateTime::UnixEpochTicks;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks * 100)));
  };

  float DifficultyPointInThisLevel() const;
  std::vector<InitialReachInfo> GetInitialReachInfo();
  int GetBonusGenerationCount();
  float MissileAimAtNormalPieceTargetProbability() const;
  void AddPoint(float add);
  void Initialize() { PieceGenerationBonusQueue.clear(); }
  void OnLevelStart();
  void DecideTmpAddPoint();
  void DecideDifficultyLevels();
  int GetDifficultyLevel(const std::vector<float>& borders) const;
  // Reads the tuning tables (the editor values above) from a content file; false (logged, the tables left
  // as they were) when it cannot be read or does not hold one entry per difficulty level.
  bool LoadTuningFile(const std::string& path);
  bool LoadTuning(const std::string& text);
  // The hooks of the level flow.
  void OnClear();
  void OnBoosterConsumed();
  void OnMoveConsumed();

 protected:
  void AwakeChild() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_levelInit;
  engine::Subscription m_consumeMove;
};

}  // namespace puzzle::board
