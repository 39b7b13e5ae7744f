/*
 * Lets the automatic player run on a nine by nine board with the content folder's bomb rules and
 * settings, once for each seed. The board is first brought to rest, then played for at least sixty
 * consumed swaps, then brought to rest again before the counters are read.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "LayerFixture.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/gimmicks/BoardGimmicks.h"

namespace puzzle::gimmicks {
namespace {

// Adds up the counts over all keys; an empty map gives 0.
long long Total(const std::map<std::string, long long>& counts) {
  return std::accumulate(counts.begin(), counts.end(), 0LL, [](long long a, const auto& kv) { return a + kv.second; });
}

class AutoPlayBombsTest : public LayerFixture, public testing::WithParamInterface<int> {};

// With bombs on the board the automatic player keeps consuming its moves: it makes and sets off bombs and
// never plays a swap that is moved back.
TEST_P(AutoPlayBombsTest, ConsumesItsMoves) {
  auto& bombs = InstallGimmicks(scene, MT_SOURCE_DIR "/content/board/bomb_settings.json");
  auto rules = LoadBombRulesFile(MT_SOURCE_DIR "/content/board/bomb_rules.json");
  ASSERT_TRUE(rules);
  play.matches->m_bombGenerateDatasByMatch = *rules;
  engine.random.InitState(static_cast<unsigned>(GetParam()));
  std::string text;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) text += r == 0 ? "?* " : "? ";
    text += "\n";
  }
  auto parsed = ParseBoardText(text + "colors R G B Y K\n");
  ASSERT_TRUE(parsed);
  level = *parsed;
  // Entries with a random colour are removed before the level starts, so the question marks leave
  // no piece data behind.
  std::erase_if(level.m_slotContentDatas, [](const PieceData& p) { return p.m_color == ColorLabel::Random; });
  ASSERT_TRUE(scene.StartLevel(level));
  Unsettle();
  ASSERT_TRUE(Settle(3000));
  constexpr int kMoves = 60;
  Board().AutoPlayInterval = 0.05f;
  Board().SetIsAutoPlay(true);
  // The wait ends early once enough swaps are consumed, and otherwise after 36000 steps; the count
  // check below then fails instead of the test hanging.
  engine.StepUntil([&] { return play.swap->ConsumedSwaps >= kMoves; }, kMoves * 600);
  // Automatic play stops first, so that no new swaps disturb the board while it settles.
  Board().SetIsAutoPlay(false);
  ASSERT_TRUE(Settle(6000));
  // Detonations are gathered before the totals are read.
  bombs.CollectDetonations();
  EXPECT_GE(play.swap->ConsumedSwaps, kMoves);
  EXPECT_EQ(play.swap->SwapBacks, 0);
  EXPECT_GT(play.matches->TotalActivations, kMoves / 2);
  EXPECT_GT(Total(bombs.BombsMade), 0);
  EXPECT_GT(Total(bombs.BombsDetonated), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoPlayBombsTest, testing::Values(3, 11, 29));

}  // namespace
}  // namespace puzzle::gimmicks
