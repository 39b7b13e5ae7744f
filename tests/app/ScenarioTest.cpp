// Every scenario runner plays the game in the program itself, headless, from a fresh data folder against
// the real local game server on loopback: each routine of a scenario in order, in one process. Beside them,
// a plain headless run with the auto-pilot tells its journey in order, and a run cut off before its end
// fails and says what it was waiting for. Each run is bounded in wall time (the program is killed after
// MT_SCENARIO_SECONDS; the test's own time limit is set in CMake).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/net/GameServerSupport.h"
#include "services/dev/Scenarios.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each of `steps` is found in `text`, in this order; the first missing one otherwise.
std::string MissingInOrder(const std::string& text, const std::vector<std::string>& steps) {
  std::size_t at = 0;
  for (const auto& step : steps) {
    at = text.find(step, at);
    if (at == std::string::npos) return step;
    at += step.size();
  }
  return "";
}

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / fmt::format("mt-scenario-{}-{}", ::getpid(), std::hash<std::string>{}(info->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 16, error);
    ASSERT_TRUE(server) << error;
  }
  void TearDown() override {
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The program's exit code; its output in `out`, its errors in `err`.
  int Play(const std::string& args) {
    const std::string base = fmt::format("https://127.0.0.1:{}", server->port());
    const std::string command = fmt::format(
        "cd '{}' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL {} '{}' --headless --seed 3 "
        "--data-dir '{}' --shipped-dir '{}' --api-server {} --static-server {} --ca-file '{}' {} > '{}' 2> '{}'",
        MT_SOURCE_DIR, MT_SCENARIO_SECONDS, MT_MATCHTALE, (dir / "device").string(), (dir / "shipped").string(), base,
        base, server->caFile(), args, (dir / "out.txt").string(), (dir / "err.txt").string());
    const int status = std::system(command.c_str());
    out = ReadAll(dir / "out.txt");
    err = ReadAll(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::string out, err;
};

// What each scenario shows of doing what its name says, in order, beside its passing.
std::vector<std::string> JourneyOf(const std::string& scenario) {
  if (scenario == "FirstPlayTest.FromFreshInstall")
    return {"dialog: confirm_terms", "scenario: stage Title", "dialog: download_check", "scenario: stage Download",
            "scenario: stage Home", "story: chapter 1, ", "scenario: stage Puzzle", "scenario: level result ",
            "level 1: back home", "scenario: stage Home"};
  if (scenario == "UITest1.TestDialogs")
    return {"scene: Home", "story: chapter 1, ", "dialog: heart_comment"};
  if (scenario.starts_with("StoryTest.") || scenario.starts_with("OpeningStoryTest."))
    return {"dialog: confirm_terms", "dialog: download_check", "scene: Home"};
  return {"scene: Title"};
}

class ScenarioTest : public GameRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(ScenarioTest, PassesDoingWhatItsNameSays) {
  const std::string& scenario = GetParam();
  ASSERT_EQ(Play("--scenario '" + scenario + "'"), 0) << out << err;
  EXPECT_NE(out.find("scenario " + scenario + ": passed"), std::string::npos) << out;
  const std::string missing = MissingInOrder(out, JourneyOf(scenario));
  EXPECT_EQ(missing, "") << "missing, or out of order: " << missing << "\n" << out;
  // Every routine up to the one named ran, in order, and none passed without a frame.
  const auto* entry = services::FindScenario(scenario);
  ASSERT_NE(entry, nullptr);
  std::vector<std::string> routines;
  for (const auto& r : entry->routines) {
    routines.push_back("scenario: " + r.name + " passed in ");
    if (r.name == scenario) break;
  }
  EXPECT_EQ(MissingInOrder(out, routines), "") << out;
  const std::regex passed(R"(passed in (\d+) frames)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), passed); it != std::sregex_iterator(); ++it)
    EXPECT_GT(std::stol((*it)[1]), 0) << "a routine passed in 0 frames:\n" << out;
  if (scenario == "OpeningStoryTest.PropBg01がなくなるまで") {
    EXPECT_NE(out.find("scenario: the opening's backdrop PropBg01 came and went"), std::string::npos) << out;
  }
  if (scenario == "FirstPlayTest.FromFreshInstall") {
    EXPECT_TRUE(fs::exists(dir / "device" / "files" / "archive.zip")) << "the download fetched the files";
    // The analytics and attribution stand-in kept what the run reported, in order.
    const std::string events = ReadAll(dir / "device" / "analytics.jsonl");
    EXPECT_EQ(MissingInOrder(events, {R"("token":"p3xk9a")", R"("token":"j8tc6r")", R"("event":"first_interaction")",
                                      R"("event":"level_start")", R"("event":"level_)"}),
              "")
        << events;
    // The level's Mimlet is the player's puzzle puppet, by its settings' name.
    EXPECT_NE(events.find(R"("Mimlet":"Nuvo")"), std::string::npos) << events;
  }
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info) {
  // The class, the routine's place in it and its name where that is plain letters.
  const std::string& name = info.param;
  const std::string className = name.substr(0, name.find('.'));
  const auto* entry = services::FindScenario(name);
  std::size_t index = 0;
  while (entry && index < entry->routines.size() && entry->routines[index].name != name) ++index;
  std::string routine = name.substr(name.find('.') + 1);
  const bool plain = std::all_of(routine.begin(), routine.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  return className + "_" + std::to_string(index + 1) + (plain ? "_" + routine : "");
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, ScenarioTest, ::testing::ValuesIn(services::ScenarioNames()), TestNameOf);

// The auto-pilot's run tells the newcomer's journey in order and ends at home after the level.
// A menu asked for beside the autoplay is opened once the level has been played, home again.
TEST_F(GameRun, AHeadlessAutoplayRunPrintsItsJourneyInOrder) {
  const fs::path texts = dir / "texts.txt";
  ASSERT_EQ(Play("--autoplay --menu shop --texts '" + texts.string() + "'"), 0) << out << err;
  EXPECT_NE(ReadAll(texts).find("コインショップ"), std::string::npos) << ReadAll(texts);
  const std::string missing = MissingInOrder(
      out, {"scene: Title", "scene: Download", "scene: Home", "story: chapter 1, ", "level 1: started", "level 1: ",
            "scene: Home"});
  EXPECT_EQ(missing, "") << "missing, or out of order: " << missing << "\n" << out;
  EXPECT_TRUE(std::regex_search(out, std::regex(R"(level 1: (cleared in \d+ moves, stars \d+, coins \+\d+|failed after \d+ moves, targets \d+/\d+, coins \+\d+))")))
      << out;
}

// A run cut off before its end is a failure that says what it was waiting for: a plain run before home, a
// scenario before its step.
TEST_F(GameRun, ARunCutOffBeforeItsEndFailsAndSaysWhy) {
  EXPECT_EQ(Play("--frames 30"), 1) << out << err;
  EXPECT_NE(err.find("matchtale: stopped after 30 frames (0.5 s of game time) before reaching the stage Home: "),
            std::string::npos)
      << err;
  EXPECT_EQ(Play("--scenario UITest1.TestDialogs --frames 60"), 1) << out << err;
  EXPECT_NE(err.find("matchtale: scenario UITest1.TestDialogs: stopped after 60 frames (--frames) in "
                     "UITest1.TestDialogs, waiting for "),
            std::string::npos)
      << err;
}

}  // namespace
