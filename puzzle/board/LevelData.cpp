#include "puzzle/board/LevelData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Log.h"

namespace puzzle::board {
namespace {

using nlohmann::json;

// Each reader fills only the keys present; a key of the wrong JSON type throws json::type_error, which the
// caller turns into one logged error.
template <typename T>
void Get(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it != j.end() && !it->is_null()) out = it->get<T>();
}
struct ShapeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
const json& Object(const json& j, const char* what) {
  if (!j.is_object()) throw ShapeError(std::string(what) + " is not an object");
  return j;
}

void GetVector(const json& j, const char* key, Vector2Int& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  Object(*it, key);
  Get(*it, "x", out.x);
  Get(*it, "y", out.y);
}
template <typename E>
void GetEnum(const json& j, const char* key, E& out) {
  int v = static_cast<int>(out);
  Get(j, key, v);
  out = static_cast<E>(v);
}
template <typename T, typename F>
void GetList(const json& j, const char* key, std::vector<T>& out, F read) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) throw ShapeError(std::string(key) + " is not a list");
  for (const auto& e : *it) out.push_back(read(e));
}
std::vector<ColorLabel> ReadColors(const json& j, const char* key) {
  std::vector<ColorLabel> out;
  GetList(j, key, out, [](const json& e) { return static_cast<ColorLabel>(e.get<int>()); });
  return out;
}

SlotData ReadSlot(const json& j) {
  Object(j, "record");
  SlotData d;
  GetVector(j, "m_position", d.m_position);
  Get(j, "m_supplySourceDirection", d.m_supplySourceDirection);
  Get(j, "m_isPieceGenerater", d.m_isPieceGenerater);
  Get(j, "m_isDiamondGenerator", d.m_isDiamondGenerator);
  Get(j, "m_isCollector", d.m_isCollector);
  return d;
}
PieceInfoData ReadPieceInfo(const json& j) {
  Object(j, "record");
  PieceInfoData d;
  GetEnum(j, "m_pieceType", d.m_pieceType);
  GetEnum(j, "m_pieceColor", d.m_pieceColor);
  Get(j, "m_durability", d.m_durability);
  Get(j, "m_rate", d.m_rate);
  return d;
}
PieceData ReadPiece(const json& j) {
  Object(j, "record");
  PieceData d;
  GetVector(j, "m_position", d.m_position);
  GetEnum(j, "m_type", d.m_type);
  GetEnum(j, "m_color", d.m_color);
  Get(j, "m_durability", d.m_durability);
  Get(j, "m_width", d.m_width);
  Get(j, "m_height", d.m_height);
  Get(j, "m_isActive", d.m_isActive);
  d.m_requiredColors = ReadColors(j, "m_requiredColors");
  GetList(j, "m_generatePieceDatas", d.m_generatePieceDatas, ReadPieceInfo);
  return d;
}
SlotPartitionData ReadPartition(const json& j) {
  Object(j, "record");
  SlotPartitionData d;
  GetEnum(j, "m_type", d.m_type);
  Get(j, "m_isVertical", d.m_isVertical);
  GetVector(j, "m_position", d.m_position);
  Get(j, "m_direction", d.m_direction);
  Get(j, "m_ID", d.m_ID);
  return d;
}
PieceGenerateSettingData ReadSetting(const json& j) {
  Object(j, "record");
  PieceGenerateSettingData d;
  GetEnum(j, "m_color", d.m_color);
  Get(j, "m_appearanceRate", d.m_appearanceRate);
  return d;
}
CustomColorPatternData ReadPattern(const json& j) {
  Object(j, "record");
  CustomColorPatternData d;
  GetVector(j, "m_position", d.m_position);
  d.m_colorPattern = ReadColors(j, "m_colorPattern");
  return d;
}

FrontLayerData ReadFrontLayer(const json& j) {
  Object(j, "record");
  FrontLayerData d;
  GetEnum(j, "m_type", d.m_type);
  GetVector(j, "m_position", d.m_position);
  Get(j, "m_durability", d.m_durability);
  return d;
}
BackLayerData ReadBackLayer(const json& j) {
  Object(j, "record");
  BackLayerData d;
  GetEnum(j, "m_type", d.m_type);
  GetVector(j, "m_position", d.m_position);
  Get(j, "m_durability", d.m_durability);
  Get(j, "m_direction", d.m_direction);
  return d;
}
BottomLayerData ReadBottomLayer(const json& j) {
  Object(j, "record");
  BottomLayerData d;
  GetEnum(j, "m_type", d.m_type);
  GetVector(j, "m_position", d.m_position);
  Get(j, "m_width", d.m_width);
  Get(j, "m_height", d.m_height);
  Get(j, "m_downDirection", d.m_downDirection);
  Get(j, "m_groupID", d.m_groupID);
  return d;
}
BottomLayerGroupData ReadBottomLayerGroup(const json& j) {
  Object(j, "record");
  BottomLayerGroupData d;
  Get(j, "m_ID", d.m_ID);
  Get(j, "m_objectNumber", d.m_objectNumber);
  return d;
}

WaveData ReadWave(const json& j) {
  Object(j, "record");
  WaveData d;
  Get(j, "m_waveNo", d.m_waveNo);
  GetVector(j, "m_position", d.m_position);
  return d;
}
MainTargetData ReadGoal(const json& j) {
  Object(j, "record");
  MainTargetData d;
  Get(j, "m_waveNo", d.m_waveNo);
  GetEnum(j, "m_type", d.m_type);
  Get(j, "m_required", d.m_required);
  GetEnum(j, "m_color", d.m_color);
  return d;
}
SubtargetData ReadSubtarget(const json& j) {
  Object(j, "record");
  SubtargetData d;
  GetEnum(j, "m_targetType", d.m_targetType);
  Get(j, "m_isRepeatable", d.m_isRepeatable);
  GetEnum(j, "m_targetColor", d.m_targetColor);
  Get(j, "m_required", d.m_required);
  Get(j, "m_startWaveNo", d.m_startWaveNo);
  Get(j, "m_endWaveNo", d.m_endWaveNo);
  GetEnum(j, "m_rewardType", d.m_rewardType);
  Get(j, "m_rewardValue", d.m_rewardValue);
  GetEnum(j, "m_rewardPieceType", d.m_rewardPieceType);
  return d;
}
SubTargetRewardPositionData ReadRewardPosition(const json& j) {
  Object(j, "record");
  SubTargetRewardPositionData d;
  GetVector(j, "m_position", d.m_position);
  return d;
}
void ReadFlowKeys(const json& j, LevelData& level) {
  GetEnum(j, "m_difficulty", level.m_difficulty);
  Get(j, "m_soundSettings", level.m_soundSettings);
  Get(j, "m_isFixDifficultyPoint", level.m_isFixDifficultyPoint);
  Get(j, "m_fixedDifficultyPoint", level.m_fixedDifficultyPoint);
  Get(j, "m_difficultyPointOffsetInLevel", level.m_difficultyPointOffsetInLevel);
  Get(j, "m_moves", level.m_moves);
  Get(j, "m_specialGaugeIncreaseRate", level.m_specialGaugeIncreaseRate);
  GetList(j, "m_bannedBoosterItemTypes", level.m_bannedBoosterItemTypes, [](const json& e) { return e.get<int>(); });
  GetList(j, "m_bannedHelpItemTypes", level.m_bannedHelpItemTypes, [](const json& e) { return e.get<int>(); });
  Get(j, "m_backgroundImage", level.m_backgroundImage);
  GetList(j, "m_waveDatas", level.m_waveDatas, ReadWave);
  GetList(j, "m_goalDatas", level.m_goalDatas, ReadGoal);
  GetList(j, "m_subtargetDatas", level.m_subtargetDatas, ReadSubtarget);
  GetList(j, "m_subTargetRewardGeneratePositions", level.m_subTargetRewardGeneratePositions, ReadRewardPosition);
}

}  // namespace

std::optional<LevelData> ReadLevelData(std::string_view text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("level data: not a JSON object");
    return std::nullopt;
  }
  LevelData level;
  try {
    ReadFlowKeys(j, level);
    GetList(j, "m_pieceGenerateSettings", level.m_pieceGenerateSettings, ReadSetting);
    GetList(j, "m_customColorPatternDatas", level.m_customColorPatternDatas, ReadPattern);
    GetList(j, "m_slotDatas", level.m_slotDatas, ReadSlot);
    GetList(j, "m_slotContentDatas", level.m_slotContentDatas, ReadPiece);
    GetList(j, "m_slotPartitionDatas", level.m_slotPartitionDatas, ReadPartition);
    GetList(j, "m_frontLayerDatas", level.m_frontLayerDatas, ReadFrontLayer);
    GetList(j, "m_backLayerDatas", level.m_backLayerDatas, ReadBackLayer);
    GetList(j, "m_bottomLayerDatas", level.m_bottomLayerDatas, ReadBottomLayer);
    GetList(j, "m_bottomLayerGroupDatas", level.m_bottomLayerGroupDatas, ReadBottomLayerGroup);
    Get(j, "m_diamondMaxInWave", level.m_diamondMaxInWave);
  } catch (const json::exception& e) {
    engine::Log::Error("level data: malformed record: {}", e.what());
    return std::nullopt;
  } catch (const ShapeError& e) {
    engine::Log::Error("level data: malformed record: {}", e.what());
    return std::nullopt;
  }
  return level;
}

}  // namespace puzzle::board
