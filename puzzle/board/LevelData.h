#pragma once
// The level records the board reads, and a reader for the level JSON. The file is one object whose keys are
// the records' field names ("m_slotDatas", "m_position", ...); a missing key keeps the record's default.
// The reader covers the board's own lists; the level-flow loader extends LevelData and ReadLevelData with
// the remaining keys rather than replacing them. A level file comes from outside: every number in it is
// checked against the bounds of LevelBounds when read, every enumeration against its members, and the
// whole layout against the board's size before a board is built from it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

using engine::Vector2Int;

struct SlotData {
  Vector2Int m_position;
  int m_supplySourceDirection = 0;
  bool m_isPieceGenerater = false;
  bool m_isDiamondGenerator = false;
  bool m_isCollector = false;
};

struct PieceInfoData {
  PieceType m_pieceType = PieceType::None;
  ColorLabel m_pieceColor = ColorLabel::None;
  int m_durability = 0;
  float m_rate = 0;
  PieceInfoData Copy() const { return *this; }
};

struct PieceData {
  Vector2Int m_position;
  PieceType m_type = PieceType::None;
  ColorLabel m_color = ColorLabel::Random;
  int m_durability = 1;
  int m_width = 1;
  int m_height = 1;
  bool m_isActive = false;
  std::vector<ColorLabel> m_requiredColors;
  std::vector<PieceInfoData> m_generatePieceDatas;
};

struct SlotPartitionData {
  SlotPartitionType m_type = SlotPartitionType::None;
  bool m_isVertical = false;
  Vector2Int m_position;
  int m_direction = 5;
  int m_ID = 0;
};

struct PieceGenerateSettingData {
  ColorLabel m_color = ColorLabel::None;
  float m_appearanceRate = 1;
  PieceGenerateSettingData() = default;
  PieceGenerateSettingData(ColorLabel color, float rate) : m_color(color), m_appearanceRate(rate) {}
};

struct CustomColorPatternData {
  Vector2Int m_position;
  std::vector<ColorLabel> m_colorPattern;
};

struct FrontLayerData {
  FrontLayerType m_type = FrontLayerType::None;
  Vector2Int m_position;
  int m_durability = 1;
};

struct BackLayerData {
  BackLayerType m_type = BackLayerType::None;
  Vector2Int m_position;
  int m_durability = 1;
  int m_direction = 100;  // a Direction value; Null
};

struct BottomLayerData {
  BottomLayerType m_type = BottomLayerType::None;
  Vector2Int m_position;
  int m_width = 1;
  int m_height = 1;
  int m_downDirection = 2;  // a Direction value; Bottom
  int m_groupID = 0;
};

struct BottomLayerGroupData {
  int m_ID = 0;
  int m_objectNumber = 1;
};

// The level flow's records: difficulty, waves, targets and sub-target rewards.
enum class LevelDifficulty : int { Normal = 0, Hard = 1, VeryHard = 2 };
enum class TargetType : int {
  DestroyColoredPiece = 0,
  DestroyTubPiece = 1,
  DestroyTubPieceCompletely = 2,
  CollectDiamond = 50,
  DestroyBoxFrontLayer = 100,
  DestroyBoxFrontLayerCompletely = 101,
  DestroyWeedBackLayer = 102,
  DestroyWeedBackLayerCompletely = 103,
  RevealBeckoningCatBottomLayerCompletely = 104,
  DestroyTapeFrontLayerCompletely = 105,
  RevealBeckoningCatBottomLayer = 106,
  DestroyTapeFrontLayer = 107,
  DestroySpiderwebFrontLayer = 108,
  DestroySpiderwebFrontLayerCompletely = 109,
  DestroyDharma = 110,
  DestroyDharmaCompletely = 111,
  CollectMixedJuice = 112,
  DestroyWindmill = 113,
  DestroyWindmillCompletely = 114,
  ConsumeMoves = 1000,
};
enum class SubTargetRewardType : int { None = 0, GainSpecialGauge = 1, GainMoveCount = 2, GeneratePiece = 3 };

struct WaveData {
  int m_waveNo = 0;
  Vector2Int m_position;
};
struct MainTargetData {
  int m_waveNo = 0;
  TargetType m_type = TargetType::DestroyColoredPiece;
  int m_required = 0;
  ColorLabel m_color = ColorLabel::None;
};
struct SubtargetData {
  TargetType m_targetType = TargetType::DestroyColoredPiece;
  bool m_isRepeatable = true;
  ColorLabel m_targetColor = ColorLabel::None;
  int m_required = 0;
  int m_startWaveNo = 0;
  int m_endWaveNo = -1;
  SubTargetRewardType m_rewardType = SubTargetRewardType::None;
  float m_rewardValue = 0;
  PieceType m_rewardPieceType = PieceType::None;
};
struct SubTargetRewardPositionData {
  Vector2Int m_position;
};

struct LevelData {
  LevelDifficulty m_difficulty = LevelDifficulty::Normal;
  std::string m_soundSettings;
  bool m_isFixDifficultyPoint = false;
  float m_fixedDifficultyPoint = 100;
  float m_difficultyPointOffsetInLevel = 0;
  int m_moves = 0;
  float m_specialGaugeIncreaseRate = 1;
  std::vector<int> m_bannedBoosterItemTypes;
  std::vector<int> m_bannedHelpItemTypes;
  std::string m_backgroundImage;
  std::vector<WaveData> m_waveDatas;
  std::vector<MainTargetData> m_goalDatas;
  std::vector<SubtargetData> m_subtargetDatas;
  std::vector<SubTargetRewardPositionData> m_subTargetRewardGeneratePositions;
  std::vector<PieceGenerateSettingData> m_pieceGenerateSettings;
  std::vector<CustomColorPatternData> m_customColorPatternDatas;
  std::vector<SlotData> m_slotDatas;
  std::vector<PieceData> m_slotContentDatas;
  std::vector<SlotPartitionData> m_slotPartitionDatas;
  std::vector<FrontLayerData> m_frontLayerDatas;
  std::vector<BackLayerData> m_backLayerDatas;
  std::vector<BottomLayerData> m_bottomLayerDatas;
  std::vector<BottomLayerGroupData> m_bottomLayerGroupDatas;
  int m_diamondMaxInWave = 1;

  const std::vector<SlotData>& SlotDatas() const { return m_slotDatas; }
  const std::vector<PieceData>& PieceDatas() const { return m_slotContentDatas; }
  std::vector<PieceData>& PieceDatas() { return m_slotContentDatas; }
  const std::vector<SlotPartitionData>& SlotPartitionDatas() const { return m_slotPartitionDatas; }
  const std::vector<PieceGenerateSettingData>& PieceGenerateSettings() const { return m_pieceGenerateSettings; }
  const std::vector<CustomColorPatternData>& CustomColorPatternDatas() const { return m_customColorPatternDatas; }
};

// The bounds of what a level file may say; one table for the reader, the layout check and their tests.
namespace LevelBounds {
struct Range {
  long long lo, hi;
};
inline constexpr Range kCoordinate{-64, 64};    // every grid position's x and y
inline constexpr int kBoardSide = 64;           // the slots' bounding rectangle, in cells per side
inline constexpr std::size_t kRecords = 4096;   // entries of any one list of the file
inline constexpr std::size_t kColorList = 64;   // colours of one colour list
inline constexpr std::size_t kText = 256;       // characters of a text field
inline constexpr Range kDurability{-99, 99};  // a layer at 0 or below still takes its one hit
inline constexpr Range kMoves{0, 999};
inline constexpr Range kPieceSide{1, 4};        // width and height of a large piece or a bottom layer
inline constexpr Range kDirection{0, 100};      // a Direction value: 0 to 9, or 100 (none)
inline constexpr Range kCount{0, 9999};         // required counts, ids, group sizes, banned item numbers
inline constexpr Range kWaveNo{-1, 99};         // -1: to the last wave
inline constexpr double kRateMax = 1000;        // appearance and generate rates, reward values
inline constexpr double kDifficultyPointMax = 10000;
}  // namespace LevelBounds

// Reads a level file's text; malformed JSON, a record of the wrong shape, a number outside its bound or an
// unknown enumeration member gives none, logged once with `source` (the file), the field and the bound.
// `error`, when given, receives the same text.
std::optional<LevelData> ReadLevelData(std::string_view json, std::string* error = nullptr,
                                       std::string_view source = "level data");

// What keeps a read level from being a board: no slot, two slots on one cell, slots further apart than the
// board's side, or a piece, layer or colour pattern on a cell without a slot; none when it can be built.
std::optional<std::string> CheckLevelLayout(const LevelData& level);

}  // namespace puzzle::board
