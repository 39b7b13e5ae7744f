// A level designer's run, a few plays of it: each play in an engine and level session of its own, as the
// thousand-plays benchmark makes them, one after the other in one process. The same seed plays the same
// game, frame for frame: work on how levels are built and torn down must not change what a seed plays,
// nor may one play leave anything behind that changes the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelSession.h"

namespace puzzle::flow {
namespace {

namespace fs = std::filesystem;

struct KeptPlay {
  int level;
  std::uint64_t seed;
  long long frames;
  const char* outcome;
};

// Recorded before the set-up and teardown of a play were made cheaper.
const KeptPlay kKept[] = {
    {1, 1, 651, "clear, moves used 7 left 13, red 10/10, truck left with cargo pile 2, coins 20"},
    {1, 2, 519, "clear, moves used 5 left 15, red 10/10, truck left with cargo pile 1, coins 19"},
    {1, 3, 593, "clear, moves used 6 left 14, red 10/10, truck left with cargo pile 1, coins 18"},
    {12, 1, 1265,
     "clear, moves used 17 left 11, blue 20/20, yellow 20/20, dharmas 2/2, truck left with cargo pile 1, coins 17"},
    {12, 2, 1626, "game over, moves used 28 left 0, blue 20/20, yellow 20/20, dharmas 0/2, coins 0"},
    {12, 3, 1346, "game over, moves used 28 left 0, blue 20/20, yellow 20/20, dharmas 1/2, coins 0"},
    {18, 1, 2298,
     "clear, moves used 34 left 2, red 15/15, green 15/15, blue 15/15, truck left with cargo pile 3, coins 39"},
    {18, 2, 1961,
     "clear, moves used 25 left 11, red 15/15, green 15/15, blue 15/15, truck left with cargo pile 3, coins 35"},
    {18, 3, 2240,
     "clear, moves used 27 left 9, red 15/15, green 15/15, blue 15/15, truck left with cargo pile 3, coins 38"},
    {19, 1, 1936,
     "game over, moves used 34 left 0, yellow 25/25, black 25/25, boxes 3/4, weeds 18/27, weeds spread 22, coins 0"},
    {19, 2, 2031,
     "game over, moves used 34 left 0, yellow 25/25, black 25/25, boxes 4/4, weeds 20/29, weeds spread 24, coins 0"},
    {19, 3, 1719,
     "game over, moves used 34 left 0, yellow 25/25, black 25/25, boxes 3/4, weeds 11/34, weeds spread 29, coins 0"},
};

TEST(SeedReplay, EachSeedPlaysItsKeptGameInARowOfPlays) {
  engine::Log::SetConsoleOutput(false);
  const fs::path content(MT_CONTENT_DIR);
  const std::string rules = (content / "board" / "bomb_rules.json").string();
  const std::string settings = (content / "board" / "bomb_settings.json").string();
  FolderLevelFileSource source(content / "levels");
  FlowSettings limits;
  limits.m_maxLevel = 1000;
  for (const KeptPlay& kept : kKept) {
    ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(kept.level, source, limits)) << kept.level;
    const board::LevelData level = *LevelDataManager::CurrentLevelData();
    engine::Engine e;
    e.random.InitState(kept.seed);
    LevelSession session(rules, settings);
    session.Start(level);
    const LevelOutcome o = session.PlayToEnd(true, 30LL * 60 * 30);
    EXPECT_EQ(o.frames, kept.frames) << "level " << kept.level << " seed " << kept.seed;
    EXPECT_EQ(DescribeOutcome(o), kept.outcome) << "level " << kept.level << " seed " << kept.seed;
  }
}

}  // namespace
}  // namespace puzzle::flow
