/*
 * Checks case by case how SettlePuzzleProgress turns the last level, its success flag and its
 * difficulty into the next level and a star count.
 */
#include <gtest/gtest.h>

#include "boot/StageReady.h"
#include "tests/foundation/AppStateFixture.h"

namespace {

class PuzzleProgressTest : public test::AppStateTest {};

TEST_F(PuzzleProgressTest, HomeSettlesTheLevelToPlayNextAndTheStars) {
  struct Case {
    int level;
    bool success;
    int difficulty;
    int nextLevel;
    int stars;
  };
  // Level 4 won at difficulty 3 gives level 5 and 2 stars: difficulties 0 and 1 earn one, 2 and 3
  // earn two.
  const Case cases[] = {
      {0, false, 0, 1, 0},  // a first start plays level 1
      {0, true, 0, 2, 1},   {4, true, 1, 5, 1}, {4, true, 2, 5, 2}, {4, true, 3, 5, 2},
      {4, false, 2, 4, 0},  // a failure plays the same level again
  };
  for (const Case& c : cases) {
    auto& app = App();
    app.SetResourceCount(0);
    app.SetPuzzleLevel(c.level);
    app.SetPuzzleSuccess(c.success);
    app.SetPuzzleSuccessDifficulty(c.difficulty);
    boot::SettlePuzzleProgress(app);
    EXPECT_EQ(app.PuzzleLevel(), c.nextLevel) << c.level << " " << c.success << " " << c.difficulty;
    EXPECT_EQ(app.resourceCount(), c.stars) << c.level << " " << c.success << " " << c.difficulty;
    // Settling uses up the success flag, so settling again does not advance the level twice.
    EXPECT_FALSE(app.PuzzleSuccess());
  }
}

}  // namespace
