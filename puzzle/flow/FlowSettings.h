#pragma once
// The level flow's share of the puzzle settings asset: the level cap, the target and reward rows, and the
// tuning values the level scene sets (flight and camera durations, gauge points per bomb, coin rates, the
// bonus-time bomb table and the skip estimates). `Default()` is the set the game ships with.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Ease.h"
#include "puzzle/board/BoardTypes.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::flow {

using board::ColorLabel;
using board::LevelDifficulty;
using board::ObjectType;
using board::PieceType;
using board::SubTargetRewardType;
using board::TargetType;

// The coarse kind of a target (its numbers are those of the missile's target reading).
enum class TargetRoughType : int {
  Else = 0,
  DestroyPiece = 1,
  CollectPiece = 2,
  DestroyFrontLayer = 3,
  DestroyBackLayer = 4,
  RevealBottomLayer = 5,
};

struct TargetMasterData {
  TargetType m_targetType = TargetType::DestroyColoredPiece;
  TargetRoughType m_targetRoughType = TargetRoughType::Else;
  ColorLabel m_targetColor = ColorLabel::None;
  ObjectType m_targetObjectType = ObjectType::None;
  float m_missilePriority = 1;
  std::string m_iconImageAssetReference;
};

struct SubTargetRewardMasterData {
  SubTargetRewardType m_rewardType = SubTargetRewardType::None;
  PieceType m_pieceType = PieceType::None;
  std::string m_iconImageAssetReference;
};

struct SpecialGaugeIncreaseByBomb {
  PieceType m_pieceType = PieceType::None;
  int m_specialGaugeIncrease = 0;
  int SpcialGaugeIncrease() const { return m_specialGaugeIncrease; }
};

struct CoinDataByLevelDifficulty {
  LevelDifficulty m_levelDifficulty = LevelDifficulty::Normal;
  int m_gainCoin = 0;
};

struct BonusTimeBombData {
  PieceType m_pieceType = PieceType::HorizontalBomb;
  int m_appearanceRate = 1;
};

struct IntMiniMaxPair {
  int m_mini = 0;
  int m_max = 0;
};
struct SkipBombData {
  PieceType m_bombType = PieceType::MiniCrossAndMissileBomb;
  IntMiniMaxPair m_destroyPieceCount;
  IntMiniMaxPair m_destroyPieceCountAfterPieceColorAdded;
  const IntMiniMaxPair& DestroyyPieceCountAfterPieceColorAdded() const { return m_destroyPieceCountAfterPieceColorAdded; }
};

struct FlowSettings {
  // The level cap: the master setting "MaxLevel" when it is there and an integer, else this value.
  int m_maxLevel = 25;
  // Looks a master setting up as text (as of the last server contact); none when missing.
  std::function<std::optional<std::string>(std::string_view)> masterSetting;
  int MaxLevel() const;

  std::vector<TargetMasterData> m_targetMasterData;
  std::vector<SubTargetRewardMasterData> m_subTargetRewardMasterData;

  // Waves: the counted element's flight and the camera moves.
  float normaEffectDuration = 0.4f;
  float normaEffectMiddlePositionDistance = 1.5f;
  float normaEffectMiddlePositionRotation = 30;
  float waveProceedCameraMoveDuration = 0.6f;
  int fewMoveCount = 5;

  // Sub-target reward comets.
  float rewardPieceCometMoveDuation = 0.4f;
  float rewardPieceCometStayDuration = 0.2f;
  float cometGenerateInterval = 0.1f;

  // Special gauge.
  std::vector<SpecialGaugeIncreaseByBomb> gaugeIncreaseDatas;
  int gaugeBonusMiniCombo = 3;
  float gaugeComboBonusRate = 1.5f;
  float gaugeIncreaseDuration = 0.3f;
  float gaugeCometDuration = 0.5f;
  float bombToGaugeMoveDuration = 0.4f;
  float bombToGaugeStayDuration = 0.1f;

  // Coins.
  int destroyNormalPieceCountToGainCoin = 10;
  int addPieceTypeCoin = 5;
  std::vector<CoinDataByLevelDifficulty> coinByLevelDifficulties;
  float coinGaugeFillDuration = 0.5f;

  // Bonus time and its skip.
  std::vector<BonusTimeBombData> bonusBombs;
  float bonusDetonateInterval = 0.3f;
  float bonusCometMoveDuration = 0.4f;
  float bonusCometStayDuration = 0.1f;
  float cargoFlightDuration = 0.4f;
  std::vector<SkipBombData> skipBombData;
  // The skip button uses the rough estimate by bomb kind; true: it replays the rest of bonus time exactly.
  bool isExactSkip = false;

  // The clear screen's stars and coins: the lag between the two stars of a very hard level, a star's and a
  // coin's flight, the span over which all coins start, the wait after the last coin, and how long an
  // automatic player waits before it taps the screen.
  float doubleStarTimeLag = 0.3f;
  // The truck's drive in and out, seconds.
  float truckInDuration = 1.0f;
  float truckOutDuration = 0.8f;
  float clearStarMoveDuration = 0.5f;
  engine::Ease gainCoinParticleMoveEasing = engine::Ease::InQuad;
  float gainCoinParticleMoveDuration = 0.5f;
  float gainCoinParticleMoveWholeDuration = 1.2f;
  float clearScreenFinishWait = 0.5f;
  float autoPlayTapWait = 1.0f;

  static FlowSettings Default();
};

}  // namespace puzzle::flow
