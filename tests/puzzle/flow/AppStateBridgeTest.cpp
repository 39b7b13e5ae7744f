// The level's copy of the app data: read when the level opens, written back when it is left.
#include "PlayerSideFixture.h"
#include "puzzle/flow/AppStateBridge.h"

namespace puzzle::flow {
namespace {

class AppStateBridgeTest : public PlayerSideFixture {};

TEST_F(AppStateBridgeTest, RoundTripThroughTheAppData) {
  app->SetPuzzleLevel(12);
  app->SetCurrentLevelPlay(3);
  app->SetNormalPieceDestroyTotal(500);
  app->playerInfo().PuzzleClearTotal = 4;
  FlowAppState s;
  ASSERT_TRUE(LoadFromAppData(s));
  EXPECT_EQ(s.PuzzleLevel, 12);
  EXPECT_EQ(s.CurrentLevelPlay, 3);
  EXPECT_EQ(s.NormalPieceDestroyTotal, 500);
  EXPECT_EQ(s.PuzzleClearTotal, 4);
  // The values written differ from those just loaded (4 becomes 5, 500 becomes 640), so a save
  // that did nothing would fail the checks below.
  s.PuzzleClearTotal = 5;
  s.PuzzleSuccess = true;
  s.PuzzleMoveCountConsumed = true;
  s.NormalPieceDestroyTotal = 640;
  ASSERT_TRUE(SaveToAppData(s));
  EXPECT_EQ(app->playerInfo().PuzzleClearTotal, 5);
  EXPECT_TRUE(app->PuzzleSuccess());
  EXPECT_TRUE(app->PuzzleMoveCountConsumed());
  EXPECT_EQ(app->NormalPieceDestroyTotal(), 640);
}

// Built on a bare engine without the fixture's app data: both calls must report false, and the
// failed load must not reset the level number 9 already in the state.
TEST(AppStateBridgeWithoutAppData, LeavesTheLevelsState) {
  engine::Engine e;
  FlowAppState s;
  s.PuzzleLevel = 9;
  EXPECT_FALSE(LoadFromAppData(s));
  EXPECT_FALSE(SaveToAppData(s));
  EXPECT_EQ(s.PuzzleLevel, 9);
}

}  // namespace
}  // namespace puzzle::flow
