#include <filesystem>

#include "PlayerSideFixture.h"
#include "puzzle/flow/LevelDataManager.h"

namespace puzzle::flow {
namespace {

class PlayerSideHeadless : public PlayerSideFixture {};

// The automatic player runs a shipped level out of moves, buys a continue with coins, and clears with the
// added moves; the booster chosen before the level and the continue's price leave the inventory, the
// level's coins arrive after the closing talk.
TEST_F(PlayerSideHeadless, GameOverThenACoinContinueThenTheClear) {
  FolderLevelFileSource source(std::filesystem::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(1, source, settings));
  level = *LevelDataManager::CurrentLevelData();
  level.m_moves = 1;
  AddBombPool(PieceType::MiniCrossAndMissileBomb);
  SetCoins(100);
  foundation::Inventory::Add("boost_WHoming", 1, "test");
  side->boosters.Box() = {{"boost_WHoming", true, 0}};
  side->gameOver.ContinueMasterTable = {{10, 40, {}}};
  presenter->policy = [](const LevelDialogRequest& r) {
    return LevelDialogAnswer{r.kind == LevelDialogKind::Continue ? 0 : -1, {}};
  };
  Start();
  ASSERT_TRUE(Playable());
  EXPECT_EQ(CountPieces(PieceType::MiniCrossAndMissileBomb), 2);
  Board().SetIsAutoPlay(true);
  ASSERT_TRUE(StepUntil([this] { return Flow().IsReturningToField; }, 30000));
  Board().SetIsAutoPlay(false);

  EXPECT_EQ(Flow().result.ResultType, board::ResultType::Clear);
  EXPECT_EQ(side->gameOver.ContinueCountByCoin, 1);
  EXPECT_EQ(CountSent("onTrigger(\"gameover\")"), 1);
  EXPECT_EQ(CountSent("onTrigger(\"continue\")"), 1);
  EXPECT_EQ(foundation::Inventory::Get("boost_WHoming"), 0);
  const int gained = Flow().coins.CoinCount;
  EXPECT_GT(gained, 0);
  EXPECT_EQ(Coins(), 100 - 10 + gained);
  ASSERT_FALSE(Sent().empty());
  const std::string& talk = Sent().back();
  EXPECT_EQ(talk.rfind("onTrigger(\"talk\", {to: \"", 0), 0u) << talk;
  EXPECT_NE(talk.find(",clear:true,"), std::string::npos) << talk;
  EXPECT_NE(talk.find(",continue:1,"), std::string::npos) << talk;
  EXPECT_NE(talk.find(",getmoney:" + std::to_string(gained) + ",money:" + std::to_string(90 + gained) + ","),
            std::string::npos)
      << talk;
  EXPECT_EQ(app->HeartCount(), 5);
}

}  // namespace
}  // namespace puzzle::flow
