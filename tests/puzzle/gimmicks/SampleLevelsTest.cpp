#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LayerFixture.h"

namespace puzzle::gimmicks {
namespace {

namespace fs = std::filesystem;

// From the source tree the build names: a compiler cache may make __FILE__ relative to its base folder.
fs::path SampleFolder() { return fs::path(MT_SOURCE_DIR) / "content/levels/samples"; }

std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(SampleFolder()))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SampleLevelTest : public LayerFixture, public testing::WithParamInterface<std::string> {};

// Each sample plays a bounded number of automatic moves and then comes to rest.
TEST_P(SampleLevelTest, AutoPlaysToAStableEnd) {
  std::ifstream in(SampleFolder() / (GetParam() + ".json"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = ReadLevelData(text.str());
  ASSERT_TRUE(parsed);
  level = *parsed;
  ASSERT_TRUE(scene.StartLevel(level));
  // One pass of the stable-board steps, so a board built without a move is reshuffled.
  Unsettle();
  ASSERT_TRUE(Settle(3000));
  int moves = 0;
  auto& flow = static_cast<NullLevelFlow&>(Services::LevelFlow());
  auto counted = flow.consumeMove.Subscribe([&](const Unit&) { ++moves; });
  Board().SetIsAutoPlay(true);
  engine.StepUntil([&] { return moves >= 25; }, 25 * 600);
  Board().SetIsAutoPlay(false);
  EXPECT_GE(moves, 25);
  ASSERT_TRUE(Settle(6000));
  EXPECT_EQ(layers->river.SlideCount, 0);
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleLevelTest, testing::ValuesIn(SampleNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace puzzle::gimmicks
