/*
 * Turns a level number into the one level held as current. The number gives an address, a source
 * gives the text, the reader gives the data, and three target passes rewrite that data in place
 * before it is stored. The current level is emptied first, so a failure at any step returns false
 * and leaves none. Data handed straight to SetCurrentLevelData skips the passes.
 */
#include "puzzle/flow/LevelDataManager.h"


#include "engine/Files.h"
#include "engine/Log.h"
#include "puzzle/flow/FlowSettings.h"

namespace puzzle::flow {

using board::LevelData;

std::shared_ptr<LevelData> LevelDataManager::s_current;

// A missing file gives none without a log line from here; the error is logged when the path exists
// but its text could not be read, for instance because it is over the size limit.
std::optional<std::string> FolderLevelFileSource::LoadText(const std::string& address) {
  std::string error;
  auto text = engine::Files::ReadInputFile(m_folder / address, kMaxLevelFileBytes, &error);
  if (!text && std::filesystem::exists(m_folder / address)) engine::Log::Error("level file {}", error);
  return text;
}

// Integer division puts ten levels in a folder: level 7 gives LevelDatas/0/level-7.json and level
// 123 gives LevelDatas/12/level-123.json.
std::string LevelDataManager::LevelAddress(int level) {
  return "LevelDatas/" + std::to_string(level / 10) + "/level-" + std::to_string(level) + ".json";
}

// An empty optional clears the current level. A new level replaces the old object, so raw pointers
// taken earlier from CurrentLevelData no longer hold afterwards.
void LevelDataManager::SetCurrentLevelData(std::optional<LevelData> level) {
  s_current = level ? std::make_shared<LevelData>(std::move(*level)) : nullptr;
}

bool LevelDataManager::LoadLevelDataFromLocal(int level, ILevelFileSource& source, const FlowSettings& settings,
                                              std::string* error) {
  s_current.reset();
  // The cap itself still loads: with a MaxLevel of 50, level 50 passes and 51 is refused before
  // the source is asked.
  if (level > settings.MaxLevel()) {
    if (error) *error = "level " + std::to_string(level) + " is above the last level, " + std::to_string(settings.MaxLevel());
    return false;
  }
  const std::string address = LevelAddress(level);
  auto text = source.LoadText(address);
  if (!text) {
    engine::Log::Error("level {}: cannot load {}", level, address);
    if (error) *error = "cannot load " + address;
    return false;
  }
  // The reader is handed `error` to fill, so the failure branch below just logs, while the two
  // branches above write the text themselves.
  auto data = ReadAndConvert(*text, error, address);
  if (!data) {
    engine::Log::Error("level {}: {} is not a level file", level, address);
    return false;
  }
  SetCurrentLevelData(std::move(data));
  return true;
}

std::optional<LevelData> LevelDataManager::ReadAndConvert(std::string_view text, std::string* error,
                                                          std::string_view sourceName) {
  auto level = board::ReadLevelData(text, error, sourceName);
  if (!level) return std::nullopt;
  ConvertSpecificMainTargets(*level);
  FixMainTargets(*level);
  ConvertSpecificSubTargets(*level);
  return level;
}

namespace {

using board::TargetType;

template <typename List, typename Pred>
int CountIf(const List& list, Pred pred) {
  int n = 0;
  for (const auto& e : list) n += pred(e) ? 1 : 0;
  return n;
}

// The counted kind and the number of records for a kind that asks for every blocker of a sort.
std::optional<std::pair<TargetType, int>> Completely(const LevelData& level, TargetType type) {
  using board::PieceType;
  // Counts records in the file, so three Tub records make a required count of 3 and none makes 0.
  auto pieces = [&](PieceType t) { return CountIf(level.m_slotContentDatas, [t](const auto& p) { return p.m_type == t; }); };
  auto fronts = [&](board::FrontLayerType t) {
    return CountIf(level.m_frontLayerDatas, [t](const auto& l) { return l.m_type == t; });
  };
  switch (type) {
    case TargetType::DestroyTubPieceCompletely: return std::pair{TargetType::DestroyTubPiece, pieces(PieceType::Tub)};
    case TargetType::DestroyBoxFrontLayerCompletely:
      return std::pair{TargetType::DestroyBoxFrontLayer, fronts(board::FrontLayerType::Box)};
    case TargetType::DestroyWeedBackLayerCompletely:
      return std::pair{TargetType::DestroyWeedBackLayer,
                       CountIf(level.m_backLayerDatas, [](const auto& l) { return l.m_type == board::BackLayerType::Weed; })};
    case TargetType::RevealBeckoningCatBottomLayerCompletely: {
      int n = 0;
      // Groups take precedence over single records: groups of 2 and 3 objects give 5, whatever
      // m_bottomLayerDatas holds. Without groups, four BeckoningCat records give 4.
      if (!level.m_bottomLayerGroupDatas.empty()) {
        for (const auto& g : level.m_bottomLayerGroupDatas) n += g.m_objectNumber;
      } else {
        n = CountIf(level.m_bottomLayerDatas, [](const auto& l) { return l.m_type == board::BottomLayerType::BeckoningCat; });
      }
      return std::pair{TargetType::RevealBeckoningCatBottomLayer, n};
    }
    case TargetType::DestroyTapeFrontLayerCompletely:
      return std::pair{TargetType::DestroyTapeFrontLayer, fronts(board::FrontLayerType::Tape)};
    case TargetType::DestroySpiderwebFrontLayerCompletely:
      return std::pair{TargetType::DestroySpiderwebFrontLayer, fronts(board::FrontLayerType::Spiderweb)};
    case TargetType::DestroyDharmaCompletely: return std::pair{TargetType::DestroyDharma, pieces(PieceType::Dharma)};
    case TargetType::DestroyWindmillCompletely:
      return std::pair{TargetType::DestroyWindmill, pieces(PieceType::Windmill)};
    // Counted kinds end here and stay as they are, so converting a level a second time changes
    // nothing.
    default: return std::nullopt;
  }
}

}  // namespace

void LevelDataManager::ConvertSpecificMainTargets(LevelData& level) {
  for (auto& goal : level.m_goalDatas) {
    // Type and count change together; a required number from the file is overwritten.
    if (auto c = Completely(level, goal.m_type)) std::tie(goal.m_type, goal.m_required) = *c;
  }
}

// A colour stays on DestroyColoredPiece goals alone; the others, converted ones included, get None
// whatever the file says.
void LevelDataManager::FixMainTargets(LevelData& level) {
  for (auto& goal : level.m_goalDatas)
    if (goal.m_type != TargetType::DestroyColoredPiece) goal.m_color = board::ColorLabel::None;
}

void LevelDataManager::ConvertSpecificSubTargets(LevelData& level) {
  for (auto& sub : level.m_subtargetDatas) {
    if (auto c = Completely(level, sub.m_targetType)) {
      std::tie(sub.m_targetType, sub.m_required) = *c;
      // The count already covers the matching records of the level, so a converted sub-target is
      // asked for once; other sub-targets keep their own flag.
      sub.m_isRepeatable = false;
    }
  }
}

}  // namespace puzzle::flow
