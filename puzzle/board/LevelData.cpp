/*
 * Turns a level's JSON text into a LevelData and checks that the records of a level fit its slots.
 * ReadLevelData parses the text and hands the object to one reader per record kind; these rest on
 * small typed getters that test a value before storing it and leave the default where a key is
 * missing. A bad value throws a FieldError, whose path grows on its way out through vectors and
 * lists until ReadLevelData turns it into a logged refusal and an empty result, so a half-filled
 * level does not get out. CheckLevelLayout is a separate pass that compares records with each
 * other. ReadLevelData does not call it, so a level that reads well can still fail there.
 */
#include "puzzle/board/LevelData.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace puzzle::board {
namespace {

using nlohmann::json;
using LevelBounds::Range;

// A refused field: its path in the file ("m_slotDatas[3].m_position.x") and what is wrong with it. Lists
// put their key and index in front as the error passes out of them.
struct FieldError : std::runtime_error {
  FieldError(std::string f, const std::string& what) : std::runtime_error(what), field(std::move(f)) {}
  // Left writable: the enclosing readers catch the error by reference, extend the path and rethrow
  // the same object with a bare throw.
  std::string field;
};

// A missing key and an explicit null both give nullptr, so "m_moves": null keeps the default. The
// pointer leads into `j` and is valid only while `j` lives unchanged.
const json* Find(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}
// Readers call this before reading keys: the library's find reports each key as missing on a value
// that is no object, so a record written as 5 would otherwise pass as one made of defaults.
void Object(const json& j, const char* what) {
  if (!j.is_object()) throw FieldError(what, "is not an object");
}

// A whole number of the file within `range`; JSON keeps large positive numbers unsigned.
long long CheckedInt(const json& v, const char* key, Range range) {
  // A number written with a fraction or exponent counts as a float in the library, so 3.0 is
  // refused as well as 3.5.
  if (!v.is_number_integer()) throw FieldError(key, "is not an integer");
  // Without this test an unsigned value above LLONG_MAX would wrap on conversion:
  // 18446744073709551615 would become -1 and could land inside a range that allows it. LLONG_MAX
  // only fills `n` here, as `huge` forces the refusal below.
  const bool huge = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX);
  const long long n = huge ? LLONG_MAX : v.get<long long>();
  if (huge || n < range.lo || n > range.hi)
    throw FieldError(key, fmt::format("{} is outside {}..{}", v.dump(), range.lo, range.hi));
  return n;
}

// Each reader fills only the keys present and keeps the default otherwise.
template <typename Int>
void GetInt(const json& j, const char* key, Int& out, Range range) {
  // The range is tested on the long long, before the cast. The cast itself checks nothing, so a
  // caller's range has to fit the type of the field.
  if (const json* v = Find(j, key)) out = static_cast<Int>(CheckedInt(*v, key, range));
}
void GetFloat(const json& j, const char* key, float& out, double lo, double hi) {
  const json* v = Find(j, key);
  if (!v) return;
  if (!v->is_number()) throw FieldError(key, "is not a number");
  const double d = v->get<double>();
  // Both bounds are allowed values. Comparisons with NaN are false, so the range test alone would
  // let one through. The test runs on the double, before it is narrowed to float.
  if (!std::isfinite(d) || d < lo || d > hi) throw FieldError(key, fmt::format("{} is outside {}..{}", v->dump(), lo, hi));
  out = static_cast<float>(d);
}
void GetBool(const json& j, const char* key, bool& out) {
  const json* v = Find(j, key);
  if (!v) return;
  // Numbers do not stand in for booleans: 0 and 1 are refused.
  if (!v->is_boolean()) throw FieldError(key, "is not true or false");
  out = v->get<bool>();
}
void GetText(const json& j, const char* key, std::string& out) {
  const json* v = Find(j, key);
  if (!v) return;
  if (!v->is_string()) throw FieldError(key, "is not a text");
  // Taken by reference so that an overlong text is refused before it is copied. A text of exactly
  // kText still passes.
  const auto& s = v->get_ref<const std::string&>();
  if (s.size() > LevelBounds::kText) throw FieldError(key, fmt::format("is longer than {} characters", LevelBounds::kText));
  out = s;
}

// An enumeration takes only its members: a value outside them would index tables sized by the members.
template <typename E>
void CheckMember(const json& v, const char* key, std::initializer_list<E> members, E& out) {
  // The range is the whole of int on purpose: a wrong number such as 999 gets past this call and
  // is then reported with the list of members, while text, fractions and numbers beyond int are
  // refused here.
  const long long n = CheckedInt(v, key, {INT_MIN, INT_MAX});
  for (E m : members)
    if (static_cast<long long>(m) == n) {
      out = m;
      return;
    }
  // Built only once no member has matched, so a good value costs no string work.
  std::string names;
  for (E m : members) names += (names.empty() ? "" : ", ") + std::to_string(static_cast<int>(m));
  throw FieldError(key, fmt::format("{} is not one of {}", n, names));
}
// A missing key leaves `out` as it was, without testing it against the members. The order of
// `members` shows only in the error text.
template <typename E>
void GetEnum(const json& j, const char* key, E& out, std::initializer_list<E> members) {
  if (const json* v = Find(j, key)) CheckMember(*v, key, members, out);
}

// The components are optional one by one: {"x": 3} sets x and keeps the default y. If y is
// refused, x has already been written, which does no harm because the error discards the whole
// level.
void GetVector(const json& j, const char* key, Vector2Int& out) {
  const json* v = Find(j, key);
  if (!v) return;
  try {
    Object(*v, "");
    GetInt(*v, "x", out.x, LevelBounds::kCoordinate);
    GetInt(*v, "y", out.y, LevelBounds::kCoordinate);
  } catch (FieldError& e) {
    // The field is empty when the value itself is no object; the path is then "m_position" alone.
    // A bad component arrives as "x" and leaves as "m_position.x".
    e.field = std::string(key) + (e.field.empty() ? "" : "." + e.field);
    throw;
  }
}

// `read` turns one element into a T or throws a FieldError. Elements are appended to `out`, not
// put in place of what it holds. A missing key is no error and adds nothing.
template <typename T, typename F>
void GetList(const json& j, const char* key, std::vector<T>& out, F read, std::size_t maxCount = LevelBounds::kRecords) {
  const json* v = Find(j, key);
  if (!v) return;
  if (!v->is_array()) throw FieldError(key, "is not a list");
  // Tested before the first element is read, so an oversized list costs no memory for records.
  if (v->size() > maxCount) throw FieldError(key, fmt::format("has {} entries, more than {}", v->size(), maxCount));
  std::size_t i = 0;
  for (const auto& e : *v) {
    try {
      out.push_back(read(e));
    } catch (FieldError& err) {
      // `i` still holds the failing element's index, as it rises only after a good read. An
      // element that is itself the bad value has an empty field and gets no dot: a wrong third
      // colour becomes "m_colorPattern[2]", then "m_customColorPatternDatas[0].m_colorPattern[2]"
      // in the outer list.
      err.field = fmt::format("{}[{}]{}{}", key, i, err.field.empty() || err.field[0] == '[' ? "" : ".", err.field);
      throw;
    }
    ++i;
  }
}

// The enumerators a file may use for a colour. One added to ColorLabel has to be added here too,
// or levels using it are refused. None and Random are accepted wherever a colour is read.
constexpr std::initializer_list<ColorLabel> kColors = {ColorLabel::White, ColorLabel::Black, ColorLabel::Red,
                                                       ColorLabel::Blue,  ColorLabel::Green, ColorLabel::Yellow,
                                                       ColorLabel::None,  ColorLabel::Random};
// Shared by the placed pieces, the pieces in a generator list and the subtarget rewards, so a type
// added here becomes valid in all three.
constexpr std::initializer_list<PieceType> kPieceTypes = {
    PieceType::Random,      PieceType::None,         PieceType::NormalPiece,    PieceType::Tub,
    PieceType::Dharma,      PieceType::PieceGeneratorPiece, PieceType::Mixer,   PieceType::Windmill,
    PieceType::Diamond,     PieceType::MiniBomb,     PieceType::SmallBomb,      PieceType::MissileBomb,
    PieceType::HorizontalBomb, PieceType::VerticalBomb, PieceType::MiddleBomb,  PieceType::LargeBomb,
    PieceType::MiniCrossAndMissileBomb, PieceType::TripleCrossLineBomb, PieceType::ColorSweepBomb,
    PieceType::EmptyPiece};
// Serves both main goals and subtargets.
constexpr std::initializer_list<TargetType> kTargetTypes = {
    TargetType::DestroyColoredPiece, TargetType::DestroyTubPiece, TargetType::DestroyTubPieceCompletely,
    TargetType::CollectDiamond, TargetType::DestroyBoxFrontLayer, TargetType::DestroyBoxFrontLayerCompletely,
    TargetType::DestroyWeedBackLayer, TargetType::DestroyWeedBackLayerCompletely,
    TargetType::RevealBeckoningCatBottomLayerCompletely, TargetType::DestroyTapeFrontLayerCompletely,
    TargetType::RevealBeckoningCatBottomLayer, TargetType::DestroyTapeFrontLayer,
    TargetType::DestroySpiderwebFrontLayer, TargetType::DestroySpiderwebFrontLayerCompletely,
    TargetType::DestroyDharma, TargetType::DestroyDharmaCompletely, TargetType::CollectMixedJuice,
    TargetType::DestroyWindmill, TargetType::DestroyWindmillCompletely, TargetType::ConsumeMoves};

// The elements are bare numbers, not objects, so CheckMember gets an empty key and GetList
// supplies the index. The length limit is kColorList instead of the general record limit. A
// missing key gives an empty list.
std::vector<ColorLabel> ReadColors(const json& j, const char* key) {
  std::vector<ColorLabel> out;
  GetList(j, key, out, [](const json& e) {
    ColorLabel c = ColorLabel::None;
    CheckMember(e, "", kColors, c);
    return c;
  }, LevelBounds::kColorList);
  return out;
}

// Two slots without m_position both keep the same default cell, which CheckLevelLayout then
// refuses as a duplicate.
SlotData ReadSlot(const json& j) {
  Object(j, "");
  SlotData d;
  GetVector(j, "m_position", d.m_position);
  GetInt(j, "m_supplySourceDirection", d.m_supplySourceDirection, LevelBounds::kDirection);
  GetBool(j, "m_isPieceGenerater", d.m_isPieceGenerater);
  GetBool(j, "m_isDiamondGenerator", d.m_isDiamondGenerator);
  GetBool(j, "m_isCollector", d.m_isCollector);
  return d;
}
PieceInfoData ReadPieceInfo(const json& j) {
  Object(j, "");
  PieceInfoData d;
  GetEnum(j, "m_pieceType", d.m_pieceType, kPieceTypes);
  GetEnum(j, "m_pieceColor", d.m_pieceColor, kColors);
  GetInt(j, "m_durability", d.m_durability, LevelBounds::kDurability);
  GetFloat(j, "m_rate", d.m_rate, 0, LevelBounds::kRateMax);
  return d;
}
// Holds lists inside a list record, so its error paths can have two indexes, as in
// "m_slotContentDatas[2].m_generatePieceDatas[0].m_rate".
PieceData ReadPiece(const json& j) {
  Object(j, "");
  PieceData d;
  GetVector(j, "m_position", d.m_position);
  GetEnum(j, "m_type", d.m_type, kPieceTypes);
  GetEnum(j, "m_color", d.m_color, kColors);
  GetInt(j, "m_durability", d.m_durability, LevelBounds::kDurability);
  GetInt(j, "m_width", d.m_width, LevelBounds::kPieceSide);
  GetInt(j, "m_height", d.m_height, LevelBounds::kPieceSide);
  GetBool(j, "m_isActive", d.m_isActive);
  d.m_requiredColors = ReadColors(j, "m_requiredColors");
  GetList(j, "m_generatePieceDatas", d.m_generatePieceDatas, ReadPieceInfo);
  return d;
}
// The position is held to the coordinate range only; unlike pieces and layers, a partition needs
// no slot at its cell.
SlotPartitionData ReadPartition(const json& j) {
  Object(j, "");
  SlotPartitionData d;
  GetEnum(j, "m_type", d.m_type,
          {SlotPartitionType::None, SlotPartitionType::DestroyableInterceptor, SlotPartitionType::WarpGate,
           SlotPartitionType::UndestroyableInterceptor});
  GetBool(j, "m_isVertical", d.m_isVertical);
  GetVector(j, "m_position", d.m_position);
  GetInt(j, "m_direction", d.m_direction, LevelBounds::kDirection);
  GetInt(j, "m_ID", d.m_ID, LevelBounds::kCount);
  return d;
}
// The rate is bounded on its own; the rates of a level need not add up to a fixed total.
PieceGenerateSettingData ReadSetting(const json& j) {
  Object(j, "");
  PieceGenerateSettingData d;
  GetEnum(j, "m_color", d.m_color, kColors);
  GetFloat(j, "m_appearanceRate", d.m_appearanceRate, 0, LevelBounds::kRateMax);
  return d;
}
CustomColorPatternData ReadPattern(const json& j) {
  Object(j, "");
  CustomColorPatternData d;
  GetVector(j, "m_position", d.m_position);
  d.m_colorPattern = ReadColors(j, "m_colorPattern");
  return d;
}

FrontLayerData ReadFrontLayer(const json& j) {
  Object(j, "");
  FrontLayerData d;
  GetEnum(j, "m_type", d.m_type, {FrontLayerType::None, FrontLayerType::Box, FrontLayerType::Tape, FrontLayerType::Spiderweb});
  GetVector(j, "m_position", d.m_position);
  GetInt(j, "m_durability", d.m_durability, LevelBounds::kDurability);
  return d;
}
BackLayerData ReadBackLayer(const json& j) {
  Object(j, "");
  BackLayerData d;
  GetEnum(j, "m_type", d.m_type,
          {BackLayerType::None, BackLayerType::Weed, BackLayerType::Newspaper, BackLayerType::RiverHead, BackLayerType::River});
  GetVector(j, "m_position", d.m_position);
  GetInt(j, "m_durability", d.m_durability, LevelBounds::kDurability);
  GetInt(j, "m_direction", d.m_direction, LevelBounds::kDirection);
  return d;
}
// The group number is only ranged here. Whether such a group exists depends on another list, so
// CheckLevelLayout tests it once both are read.
BottomLayerData ReadBottomLayer(const json& j) {
  Object(j, "");
  BottomLayerData d;
  GetEnum(j, "m_type", d.m_type, {BottomLayerType::None, BottomLayerType::BeckoningCat});
  GetVector(j, "m_position", d.m_position);
  GetInt(j, "m_width", d.m_width, LevelBounds::kPieceSide);
  GetInt(j, "m_height", d.m_height, LevelBounds::kPieceSide);
  GetInt(j, "m_downDirection", d.m_downDirection, LevelBounds::kDirection);
  GetInt(j, "m_groupID", d.m_groupID, LevelBounds::kCount);
  return d;
}
BottomLayerGroupData ReadBottomLayerGroup(const json& j) {
  Object(j, "");
  BottomLayerGroupData d;
  GetInt(j, "m_ID", d.m_ID, LevelBounds::kCount);
  GetInt(j, "m_objectNumber", d.m_objectNumber, LevelBounds::kCount);
  return d;
}

WaveData ReadWave(const json& j) {
  Object(j, "");
  WaveData d;
  GetInt(j, "m_waveNo", d.m_waveNo, LevelBounds::kWaveNo);
  GetVector(j, "m_position", d.m_position);
  return d;
}
MainTargetData ReadGoal(const json& j) {
  Object(j, "");
  MainTargetData d;
  GetInt(j, "m_waveNo", d.m_waveNo, LevelBounds::kWaveNo);
  GetEnum(j, "m_type", d.m_type, kTargetTypes);
  GetInt(j, "m_required", d.m_required, LevelBounds::kCount);
  GetEnum(j, "m_color", d.m_color, kColors);
  return d;
}
// The reward keys are checked whatever m_rewardType says: an unknown m_rewardPieceType refuses the
// level even when the reward is None.
SubtargetData ReadSubtarget(const json& j) {
  Object(j, "");
  SubtargetData d;
  GetEnum(j, "m_targetType", d.m_targetType, kTargetTypes);
  GetBool(j, "m_isRepeatable", d.m_isRepeatable);
  GetEnum(j, "m_targetColor", d.m_targetColor, kColors);
  GetInt(j, "m_required", d.m_required, LevelBounds::kCount);
  GetInt(j, "m_startWaveNo", d.m_startWaveNo, LevelBounds::kWaveNo);
  GetInt(j, "m_endWaveNo", d.m_endWaveNo, LevelBounds::kWaveNo);
  GetEnum(j, "m_rewardType", d.m_rewardType,
          {SubTargetRewardType::None, SubTargetRewardType::GainSpecialGauge, SubTargetRewardType::GainMoveCount,
           SubTargetRewardType::GeneratePiece});
  GetFloat(j, "m_rewardValue", d.m_rewardValue, 0, LevelBounds::kRateMax);
  GetEnum(j, "m_rewardPieceType", d.m_rewardPieceType, kPieceTypes);
  return d;
}
SubTargetRewardPositionData ReadRewardPosition(const json& j) {
  Object(j, "");
  SubTargetRewardPositionData d;
  GetVector(j, "m_position", d.m_position);
  return d;
}
// Item numbers stay plain integers tested against a range, not against a list of members, so a
// number without a matching item is not refused here. The empty key leaves the path to GetList.
int ReadItemNumber(const json& e) { return static_cast<int>(CheckedInt(e, "", LevelBounds::kCount)); }
// Fills the level in place, since these keys lie at the top of the file beside the board lists.
// The first bad key in reading order is the one reported.
void ReadFlowKeys(const json& j, LevelData& level) {
  GetEnum(j, "m_difficulty", level.m_difficulty, {LevelDifficulty::Normal, LevelDifficulty::Hard, LevelDifficulty::VeryHard});
  GetText(j, "m_soundSettings", level.m_soundSettings);
  GetBool(j, "m_isFixDifficultyPoint", level.m_isFixDifficultyPoint);
  // Difficulty points may be negative, so the lower bound mirrors the upper one; the rates in this
  // file start at 0.
  GetFloat(j, "m_fixedDifficultyPoint", level.m_fixedDifficultyPoint, -LevelBounds::kDifficultyPointMax,
           LevelBounds::kDifficultyPointMax);
  GetFloat(j, "m_difficultyPointOffsetInLevel", level.m_difficultyPointOffsetInLevel, -LevelBounds::kDifficultyPointMax,
           LevelBounds::kDifficultyPointMax);
  GetInt(j, "m_moves", level.m_moves, LevelBounds::kMoves);
  GetFloat(j, "m_specialGaugeIncreaseRate", level.m_specialGaugeIncreaseRate, 0, LevelBounds::kRateMax);
  GetList(j, "m_bannedBoosterItemTypes", level.m_bannedBoosterItemTypes, ReadItemNumber);
  GetList(j, "m_bannedHelpItemTypes", level.m_bannedHelpItemTypes, ReadItemNumber);
  GetText(j, "m_backgroundImage", level.m_backgroundImage);
  GetList(j, "m_waveDatas", level.m_waveDatas, ReadWave);
  GetList(j, "m_goalDatas", level.m_goalDatas, ReadGoal);
  GetList(j, "m_subtargetDatas", level.m_subtargetDatas, ReadSubtarget);
  GetList(j, "m_subTargetRewardGeneratePositions", level.m_subTargetRewardGeneratePositions, ReadRewardPosition);
}

std::string Cell(Vector2Int p) { return fmt::format("({}, {})", p.x, p.y); }

}  // namespace

// Gives nullopt for any refusal. `error` may be null and is written only on failure, so a caller
// should not read it after a success. `source` serves only to name the level in messages. Keys
// that no reader asks for are ignored.
std::optional<LevelData> ReadLevelData(std::string_view text, std::string* error, std::string_view source) {
  auto refuse = [&](const std::string& why) -> std::optional<LevelData> {
    engine::Log::Error("{}: {}", source, why);
    if (error) *error = fmt::format("{}: {}", source, why);
    return std::nullopt;
  };
  // With exceptions switched off, a syntax error gives a discarded value, which the next line
  // refuses together with arrays and bare values at the top.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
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
    GetInt(j, "m_diamondMaxInWave", level.m_diamondMaxInWave, LevelBounds::kCount);
  } catch (const FieldError& e) {
    return refuse(e.field.empty() ? std::string(e.what()) : e.field + " " + e.what());
  } catch (const json::exception& e) {
    // Catches what the JSON library itself throws while records are read; FieldError does not
    // derive from its exception type, hence the two handlers.
    return refuse(std::string("malformed record: ") + e.what());
  }
  return level;
}

// Returns the text of the first problem found and nullopt when the layout holds, so here an empty
// result means success. The slot checks come first because the later lookups rely on the cells
// they mark.
std::optional<std::string> CheckLevelLayout(const LevelData& level) {
  if (level.m_slotDatas.empty()) return "m_slotDatas: the level has no slot";
  // The box starts at the first slot, not at zero, so boards lying wholly in negative or far
  // coordinates are measured rightly. The test above makes index 0 valid.
  Vector2Int lo = level.m_slotDatas[0].m_position, hi = lo;
  for (const auto& s : level.m_slotDatas) {
    lo = {std::min(lo.x, s.m_position.x), std::min(lo.y, s.m_position.y)};
    hi = {std::max(hi.x, s.m_position.x), std::max(hi.y, s.m_position.y)};
  }
  // Widened before subtracting, so that slots far apart cannot overflow int. Both ends count:
  // columns -2 to 3 make 3 + 2 + 1 = 6 cells.
  const long long width = static_cast<long long>(hi.x) - lo.x + 1, height = static_cast<long long>(hi.y) - lo.y + 1;
  const bool fits = width <= LevelBounds::kBoardSide && height <= LevelBounds::kBoardSide;
  // The slot cells as flags over the box when it fits (every level that passes), else as a set: a duplicate is
  // reported before an oversized box either way.
  std::vector<char> grid(fits ? static_cast<std::size_t>(width * height) : 0, 0);
  std::set<Vector2Int> spread;
  // The flag of a cell, stored row by row, or null outside the box. With lo (-1, 2) and a width of
  // 4, cell (1, 3) has index 1 * 4 + 2 = 6. Valid only when `fits`: otherwise the grid is empty
  // and a cell inside the box would index past its end.
  auto flag = [&](Vector2Int p) -> char* {
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return nullptr;
    return &grid[static_cast<std::size_t>((static_cast<long long>(p.y) - lo.y) * width + (static_cast<long long>(p.x) - lo.x))];
  };
  for (const auto& s : level.m_slotDatas) {
    // Marks the cell and learns in the same step whether it was marked before. The pointer needs
    // no null test, as the box was built from these very slots.
    const bool fresh = fits ? !std::exchange(*flag(s.m_position), 1) : spread.insert(s.m_position).second;
    if (!fresh) return "m_slotDatas: two slots at " + Cell(s.m_position);
  }
  // Past this return the grid exists, which the lookups below depend on.
  if (!fits)
    return fmt::format("m_slotDatas: the slots span {} x {} cells, more than {} x {}", width, height,
                       LevelBounds::kBoardSide, LevelBounds::kBoardSide);
  // False both outside the box and for a hole inside it, where the flag stayed 0.
  auto hasSlot = [&](Vector2Int p) {
    const char* f = flag(p);
    return f && *f;
  };
  auto inBounds = [](Vector2Int p) {
    return p.x >= LevelBounds::kCoordinate.lo && p.x <= LevelBounds::kCoordinate.hi && p.y >= LevelBounds::kCoordinate.lo &&
           p.y <= LevelBounds::kCoordinate.hi;
  };
  // Positions taken from a file were already held to this range by GetVector; the test counts for
  // a LevelData filled in another way.
  for (std::size_t i = 0; i < level.m_slotPartitionDatas.size(); ++i)
    if (!inBounds(level.m_slotPartitionDatas[i].m_position))
      return fmt::format("m_slotPartitionDatas[{}].m_position: {} is outside {}..{}", i,
                         Cell(level.m_slotPartitionDatas[i].m_position), LevelBounds::kCoordinate.lo,
                         LevelBounds::kCoordinate.hi);
  // Works for any record type with an m_position. Only that cell is looked up; width and height
  // play no part, and several records may share a cell.
  auto onSlots = [&](const char* list, const auto& records) -> std::optional<std::string> {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (!hasSlot(records[i].m_position))
        return fmt::format("{}[{}].m_position: no slot at {}", list, i, Cell(records[i].m_position));
    return std::nullopt;
  };
  if (auto e = onSlots("m_slotContentDatas", level.m_slotContentDatas)) return e;
  if (auto e = onSlots("m_customColorPatternDatas", level.m_customColorPatternDatas)) return e;
  if (auto e = onSlots("m_frontLayerDatas", level.m_frontLayerDatas)) return e;
  if (auto e = onSlots("m_backLayerDatas", level.m_backLayerDatas)) return e;
  if (auto e = onSlots("m_bottomLayerDatas", level.m_bottomLayerDatas)) return e;
  // Groups are optional: without a group list the group numbers of the layers go untested. With
  // groups 1 and 2 listed, a layer naming group 3 is refused. A group ID listed twice counts once.
  if (!level.m_bottomLayerGroupDatas.empty()) {
    std::set<int> groups;
    for (const auto& g : level.m_bottomLayerGroupDatas) groups.insert(g.m_ID);
    for (std::size_t i = 0; i < level.m_bottomLayerDatas.size(); ++i)
      if (!groups.count(level.m_bottomLayerDatas[i].m_groupID))
        return fmt::format("m_bottomLayerDatas[{}].m_groupID: no group {}", i, level.m_bottomLayerDatas[i].m_groupID);
  }
  return std::nullopt;
}

}  // namespace puzzle::board
