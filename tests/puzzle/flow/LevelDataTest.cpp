/*
 * Checks how a level gets from its number to converted data: the address, the cap on level
 * numbers, the defaults of missing JSON keys and the conversion of targets. A source backed by a
 * map stands in for the files and logs what was asked. LoadLevelDataFromLocal keeps its outcome in
 * the static CurrentLevelData, so the order of the loads matters there, while ReadAndConvert hands
 * its result back directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "puzzle/flow/FlowSettings.h"
#include "puzzle/flow/LevelDataManager.h"

namespace puzzle::flow {
namespace {

using board::LevelData;

class MapSource : public ILevelFileSource {
 public:
  // The address is logged before the lookup, so misses are seen too. An unknown address gives
  // nullopt, not an empty text. The explicit optional is needed because nullopt and a plain string
  // have no common type for the conditional.
  std::optional<std::string> LoadText(const std::string& address) override {
    asked.push_back(address);
    auto it = files.find(address);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
};

TEST(LevelAddress, FollowsTheLevelNumber) {
  // The folder is the level number divided by ten without remainder: 9 gives 0, 10 gives 1 and 123
  // gives 12.
  const std::pair<int, const char*> cases[] = {{1, "LevelDatas/0/level-1.json"},
                                               {7, "LevelDatas/0/level-7.json"},
                                               {9, "LevelDatas/0/level-9.json"},
                                               {10, "LevelDatas/1/level-10.json"},
                                               {123, "LevelDatas/12/level-123.json"}};
  for (auto [level, address] : cases) EXPECT_EQ(LevelDataManager::LevelAddress(level), address) << level;
}

// The cap comes from the master setting when it is an integer, else from the asset; a level at the cap
// loads, one above it is not even asked for, and a failed or broken load leaves no level.
TEST(LevelLoading, CapAndFailures) {
  // The loads that fail below are expected, so the console is kept quiet.
  engine::Log::SetConsoleOutput(false);
  MapSource source;
  source.files["LevelDatas/1/level-12.json"] = R"({"m_moves": 12})";
  // This file exists, so the refusal of level 13 can come from the cap alone.
  source.files["LevelDatas/1/level-13.json"] = R"({"m_moves": 13})";
  // Valid JSON, but an array where a level has to be an object.
  source.files["LevelDatas/1/level-11.json"] = R"([1, 2])";
  FlowSettings settings;
  settings.m_maxLevel = 12;
  EXPECT_TRUE(LevelDataManager::LoadLevelDataFromLocal(12, source, settings));
  ASSERT_NE(LevelDataManager::CurrentLevelData(), nullptr);
  EXPECT_EQ(LevelDataManager::CurrentLevelData()->m_moves, 12);
  EXPECT_FALSE(LevelDataManager::LoadLevelDataFromLocal(13, source, settings));
  // The refused load also drops level 12, which the call before had loaded.
  EXPECT_EQ(LevelDataManager::CurrentLevelData(), nullptr);
  // The one request is that for level 12; level 13 was turned away before the source was reached.
  EXPECT_EQ(source.asked.size(), 1u);

  // The whole text has to be an integer: "13" sets the cap, while "13.5" is not cut to 13 and
  // falls back to the asset's 12, as does a setting that is absent.
  const std::pair<std::optional<std::string>, int> caps[] = {
      {std::nullopt, 12}, {"13", 13}, {"thirteen", 12}, {"13.5", 12}, {"", 12}};
  for (const auto& [value, cap] : caps) {
    // Answers to one key only, so a lookup under another name would get no value and the row with
    // 13 would fail.
    settings.masterSetting = [value](std::string_view key) { return key == "MaxLevel" ? value : std::nullopt; };
    EXPECT_EQ(settings.MaxLevel(), cap) << value.value_or("<none>");
  }
  // The asset still says 12; the master setting alone now lets level 13 through.
  settings.masterSetting = [](std::string_view) { return std::optional<std::string>("13"); };
  EXPECT_TRUE(LevelDataManager::LoadLevelDataFromLocal(13, source, settings));
  EXPECT_FALSE(LevelDataManager::LoadLevelDataFromLocal(11, source, settings));  // not an object
  EXPECT_EQ(LevelDataManager::CurrentLevelData(), nullptr);
  // Level 5 is below the cap, so here it is the missing file that fails the load.
  EXPECT_FALSE(LevelDataManager::LoadLevelDataFromLocal(5, source, settings));  // no file
}

TEST(LevelLoading, DefaultsOfMissingKeys) {
  auto level = LevelDataManager::ReadAndConvert("{}");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->m_fixedDifficultyPoint, 100);
  EXPECT_EQ(level->m_specialGaugeIncreaseRate, 1);
  EXPECT_EQ(level->m_diamondMaxInWave, 1);
  EXPECT_EQ(level->m_moves, 0);
  EXPECT_EQ(level->m_difficulty, board::LevelDifficulty::Normal);
  // Entries of the lists get their defaults in the same way when they are empty objects.
  auto sub = LevelDataManager::ReadAndConvert(R"({"m_subtargetDatas": [{}], "m_goalDatas": [{}]})");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->m_subtargetDatas[0].m_isRepeatable);
  EXPECT_EQ(sub->m_subtargetDatas[0].m_endWaveNo, -1);
  EXPECT_EQ(sub->m_subtargetDatas[0].m_rewardPieceType, PieceType::None);
  EXPECT_EQ(sub->m_goalDatas[0].m_color, ColorLabel::None);
  // A missing key takes its default, but a value of the wrong type rejects the whole level.
  EXPECT_FALSE(LevelDataManager::ReadAndConvert(R"({"m_goalDatas": [{"m_required": "five"}]})"));
}

// "Every blocker of a kind" targets become counted ones of the number of records in the file; only the
// coloured-piece kind keeps a colour; converted sub-targets no longer repeat.
TEST(LevelLoading, CompletelyConversions) {
  // The counts come from the records: the goal of type 101 asks for the five front layers of type
  // 1, and its own 99 is dropped. The cat goal adds up the groups, 2 + 3 = 5, and not the four
  // bottom records. The goals of types 0 and 50 keep their 7 and 2, but type 50 loses its colour.
  auto level = LevelDataManager::ReadAndConvert(R"({
    "m_slotContentDatas": [{"m_type": 11}, {"m_type": 11}, {"m_type": 12}, {"m_type": 15}, {"m_type": 10}],
    "m_frontLayerDatas": [{"m_type": 1}, {"m_type": 1}, {"m_type": 1}, {"m_type": 1}, {"m_type": 1},
                          {"m_type": 2}, {"m_type": 3}, {"m_type": 3}],
    "m_backLayerDatas": [{"m_type": 1}, {"m_type": 2}, {"m_type": 1}],
    "m_bottomLayerDatas": [{"m_type": 1}, {"m_type": 1}, {"m_type": 1}, {"m_type": 1}],
    "m_bottomLayerGroupDatas": [{"m_ID": 1, "m_objectNumber": 2}, {"m_ID": 2, "m_objectNumber": 3}],
    "m_goalDatas": [
      {"m_type": 101, "m_color": 2, "m_required": 99}, {"m_type": 2}, {"m_type": 103}, {"m_type": 104},
      {"m_type": 105}, {"m_type": 109}, {"m_type": 111}, {"m_type": 114},
      {"m_type": 0, "m_color": 3, "m_required": 7}, {"m_type": 50, "m_color": 4, "m_required": 2}],
    "m_subtargetDatas": [{"m_targetType": 101, "m_isRepeatable": true, "m_required": 1}]
  })");
  ASSERT_TRUE(level);
  const std::tuple<TargetType, int, ColorLabel> expected[] = {
      {TargetType::DestroyBoxFrontLayer, 5, ColorLabel::None},
      {TargetType::DestroyTubPiece, 2, ColorLabel::None},
      {TargetType::DestroyWeedBackLayer, 2, ColorLabel::None},
      {TargetType::RevealBeckoningCatBottomLayer, 5, ColorLabel::None},
      {TargetType::DestroyTapeFrontLayer, 1, ColorLabel::None},
      {TargetType::DestroySpiderwebFrontLayer, 2, ColorLabel::None},
      {TargetType::DestroyDharma, 1, ColorLabel::None},
      {TargetType::DestroyWindmill, 1, ColorLabel::None},
      {TargetType::DestroyColoredPiece, 7, ColorLabel::Blue},
      {TargetType::CollectDiamond, 2, ColorLabel::None}};
  // The goals are converted in place and keep their order, so they are compared by index; the size
  // check guards that access.
  ASSERT_EQ(level->m_goalDatas.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& g = level->m_goalDatas[i];
    EXPECT_EQ(std::tie(g.m_type, g.m_required, g.m_color), expected[i]) << i;
  }
  // The sub-target is converted by the same count: its 1 becomes 5.
  const auto& sub = level->m_subtargetDatas[0];
  EXPECT_EQ(sub.m_targetType, TargetType::DestroyBoxFrontLayer);
  EXPECT_EQ(sub.m_required, 5);
  EXPECT_FALSE(sub.m_isRepeatable);

  // Without groups the cat records are counted.
  auto cats = LevelDataManager::ReadAndConvert(
      R"({"m_bottomLayerDatas": [{"m_type": 1}, {"m_type": 1}, {"m_type": 0}], "m_goalDatas": [{"m_type": 104}]})");
  ASSERT_TRUE(cats);
  // Of the three records the two of type 1 count and the one of type 0 does not.
  EXPECT_EQ(cats->m_goalDatas[0].m_required, 2);
}

}  // namespace
}  // namespace puzzle::flow
