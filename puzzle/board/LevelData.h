#pragma once
// The level records the board reads, and a reader for the level JSON. The file is one object whose keys are
// the records' field names ("m_slotDatas", "m_position", ...); a missing key keeps the record's default.
// The reader covers the board's own lists; the level-flow loader extends LevelData and ReadLevelData with
// the remaining keys rather than replacing them.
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

struct LevelData {
  std::vector<PieceGenerateSettingData> m_pieceGenerateSettings;
  std::vector<CustomColorPatternData> m_customColorPatternDatas;
  std::vector<SlotData> m_slotDatas;
  std::vector<PieceData> m_slotContentDatas;
  std::vector<SlotPartitionData> m_slotPartitionDatas;

  const std::vector<SlotData>& SlotDatas() const { return m_slotDatas; }
  const std::vector<PieceData>& PieceDatas() const { return m_slotContentDatas; }
  std::vector<PieceData>& PieceDatas() { return m_slotContentDatas; }
  const std::vector<SlotPartitionData>& SlotPartitionDatas() const { return m_slotPartitionDatas; }
  const std::vector<PieceGenerateSettingData>& PieceGenerateSettings() const { return m_pieceGenerateSettings; }
  const std::vector<CustomColorPatternData>& CustomColorPatternDatas() const { return m_customColorPatternDatas; }
};

// Reads a level file's text; malformed JSON or a record of the wrong shape is logged (with the key) and
// gives none.
std::optional<LevelData> ReadLevelData(std::string_view json);

}  // namespace puzzle::board
