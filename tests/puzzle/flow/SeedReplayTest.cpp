// A fixed seed gives the same game: levels played by the automatic player exactly as the level designer's
// thousand-plays run plays them, each outcome compared with the one recorded when the run was written. A
// change that makes the board faster must not change a single play. Each play is made twice, in an engine
// that draws its frames and in one that does not (as the designer's run): work left out for the picture
// alone must not change a play either.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelSession.h"

namespace puzzle::flow {
namespace {

struct Replay {
  int level;
  std::uint64_t seed;
  const char* outcome;  // frames, result, moves used and left, coins, shuffles, cargo pile
};

std::string Describe(const LevelOutcome& o) {
  std::ostringstream s;
  s << o.frames << " r" << static_cast<int>(o.result) << " m" << o.movesUsed << "/" << o.movesLeft << " c" << o.coins
    << " s" << o.shuffles << " p" << o.cargoPile;
  return s.str();
}

std::string Play(int number, std::uint64_t seed, bool drawn) {
  FolderLevelFileSource source(std::filesystem::path(MT_CONTENT_DIR) / "levels");
  FlowSettings limits;
  limits.m_maxLevel = 1000;
  if (!LevelDataManager::LoadLevelDataFromLocal(number, source, limits)) return "no level";
  const auto level = *LevelDataManager::CurrentLevelData();
  const auto board = std::filesystem::path(MT_CONTENT_DIR) / "board";
  engine::Engine e;
  e.framesDrawn = drawn;
  e.random.InitState(seed);
  LevelSession session((board / "bomb_rules.json").string(), (board / "bomb_settings.json").string());
  session.Start(level);
  return Describe(session.PlayToEnd(true, 30LL * 60 * 30));
}

class SeedReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(SeedReplay, PlaysAsRecorded) {
  engine::Log::SetConsoleOutput(false);
  EXPECT_EQ(Play(GetParam().level, GetParam().seed, true), GetParam().outcome) << "drawn";
  EXPECT_EQ(Play(GetParam().level, GetParam().seed, false), GetParam().outcome) << "not drawn";
}

const Replay kReplays[] = {
    {1, 1, "651 r1 m7/13 c20 s0 p2"},
    {1, 2, "519 r1 m5/15 c19 s0 p1"},
    {1, 3, "593 r1 m6/14 c18 s0 p1"},
    {12, 1, "1265 r1 m17/11 c17 s0 p1"},
    {12, 2, "1626 r2 m28/0 c0 s0 p0"},
    {12, 3, "1346 r2 m28/0 c0 s0 p0"},
    {18, 1, "2298 r1 m34/2 c39 s0 p3"},
    {18, 2, "1961 r1 m25/11 c35 s0 p3"},
    {18, 3, "2240 r1 m27/9 c38 s0 p3"},
    {19, 1, "1936 r2 m34/0 c0 s0 p0"},
    {19, 2, "2031 r2 m34/0 c0 s0 p0"},
    {19, 3, "1719 r2 m34/0 c0 s0 p0"},
};

INSTANTIATE_TEST_SUITE_P(Levels, SeedReplay, ::testing::ValuesIn(kReplays),
                         [](const auto& info) {
                           return "L" + std::to_string(info.param.level) + "_seed" + std::to_string(info.param.seed);
                         });

// The designer's run plays a level's seeds in a row on one engine and session, each replay starting where the
// play before left off (cleared or failed: its board, pools, screens, counters and the app record): every
// seed must still play as recorded from a fresh session. Level 12's first seed clears; the fourth seed of
// level 19 follows three failures.
TEST(SeedReplayOnOneSession, EachReplayPlaysAsAFreshSession) {
  engine::Log::SetConsoleOutput(false);
  const Replay level19Seed4{19, 4, "1910 r2 m34/0 c0 s0 p0"};
  const auto board = std::filesystem::path(MT_CONTENT_DIR) / "board";
  for (const bool drawn : {false, true})
    for (const int number : {12, 19}) {
      FolderLevelFileSource source(std::filesystem::path(MT_CONTENT_DIR) / "levels");
      FlowSettings limits;
      limits.m_maxLevel = 1000;
      ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(number, source, limits));
      const auto level = *LevelDataManager::CurrentLevelData();
      std::vector<Replay> plays;
      for (const auto& r : kReplays)
        if (r.level == number) plays.push_back(r);
      if (number == 19) plays.push_back(level19Seed4);
      engine::Engine e;
      e.framesDrawn = drawn;
      e.random.InitState(plays.front().seed);
      LevelSession session((board / "bomb_rules.json").string(), (board / "bomb_settings.json").string());
      for (std::size_t i = 0; i < plays.size(); ++i) {
        if (i == 0) {
          session.Start(level);
        } else {
          e.random.InitState(plays[i].seed);
          session.Replay(level);
        }
        EXPECT_EQ(Describe(session.PlayToEnd(true, 30LL * 60 * 30)), plays[i].outcome)
            << "level " << number << " seed " << plays[i].seed << (drawn ? " drawn" : " not drawn");
      }
    }
}

}  // namespace
}  // namespace puzzle::flow
