// Every shipped level: it loads through the level loader, builds a board, and the automatic player takes
// it to a result without hanging.
#include <filesystem>

#include "FlowFixture.h"
#include "puzzle/flow/LevelDataManager.h"

namespace puzzle::flow {
namespace {

namespace fs = std::filesystem;

int ShippedLevelCount() {
  int n = 0;
  while (fs::exists(fs::path(MT_CONTENT_DIR) / "levels" / LevelDataManager::LevelAddress(n + 1))) ++n;
  return n;
}

TEST(Content, AtLeastTwentyLevelsInOrder) {
  const int n = ShippedLevelCount();
  EXPECT_GE(n, 20);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(MT_CONTENT_DIR) / "levels" / "LevelDatas"))
    files += e.is_regular_file() && e.path().extension() == ".json" ? 1 : 0;
  EXPECT_EQ(files, n) << "a level file is off the numbering";
}

// The shipped bomb rules and gimmick settings: a level plays with bombs, layers and special pieces.
class ContentLevel : public FlowFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    E().random.InitState(4321);
    session = std::make_unique<LevelSession>((fs::path(MT_CONTENT_DIR) / "board" / "bomb_rules.json").string(),
                                             (fs::path(MT_CONTENT_DIR) / "board" / "bomb_settings.json").string());
  }
};

TEST_P(ContentLevel, LoadsAndPlaysToAResult) {
  const int levelNo = GetParam();
  FolderLevelFileSource source(fs::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(levelNo, source, settings));
  const auto* data = LevelDataManager::CurrentLevelData();
  EXPECT_GT(data->m_moves, 0);
  EXPECT_FALSE(data->m_goalDatas.empty());
  for (const auto& g : data->m_goalDatas) {
    MainTarget t(g.m_type, g.m_required, g.m_color, Flow().ctx.settings);
    EXPECT_NE(t.TargetData, nullptr) << "no target row for kind " << static_cast<int>(g.m_type);
  }
  level = *data;
  Flow().ctx.app.PuzzleLevel = levelNo;
  Start();
  EXPECT_FALSE(Board().SlotList.empty());
  const auto outcome = session->PlayToEnd(true, 30 * 60 * 21);
  EXPECT_TRUE(outcome.finished) << "level " << levelNo << " did not end: " << DescribeOutcome(outcome);
  EXPECT_NE(outcome.result, board::ResultType::Undecided);
  std::printf("level %d: %s\n", levelNo, DescribeOutcome(outcome).c_str());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ContentLevel, ::testing::Range(1, 21));

// A shipped level cleared by the automatic player, its bonus time skipped at once with the skip button
// switched to the exact skip, which replays the rest with the real bombs; the clear sequence ends.
class ContentSkip : public ContentLevel {};

TEST_F(ContentSkip, TheSkipEndsTheBonusTimeOfAClearedLevel) {
  FolderLevelFileSource source(fs::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(1, source, settings));
  level = *LevelDataManager::CurrentLevelData();
  Start();
  Board().SetIsAutoPlay(true);
  ASSERT_TRUE(StepUntil([this] { return Flow().bonusTime.IsActive; }, 30 * 60 * 5));
  Board().SetIsAutoPlay(false);
  const int moves = Flow().moves.RemainMove() + Flow().bonusTime.GenerateBombCometCount;
  const int before = Flow().bonusTime.CollectedPieces;
  Flow().ctx.settings.isExactSkip = true;
  Flow().bonusTime.SkipButton();
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  // Every move left became a bomb, and each bomb blasts at least one plain piece.
  EXPECT_GE(Flow().bonusTime.CollectedPieces - before, moves);
  ASSERT_TRUE(StepUntil([this] { return Flow().IsReturningToField; }, 30 * 60));
}

}  // namespace
}  // namespace puzzle::flow
