// The scenario runner plays the game as a newcomer does, in the program itself, headless, against the real
// local game server on loopback: a fresh install through the title, the terms, the download and home to
// the first level's result and back home. The run is bounded: each wait of the scenario fails after 30
// seconds, the whole program is stopped after 100 seconds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "../net/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    dir = fs::temp_directory_path() / fmt::format("mt-scenario-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string build = fmt::format("'{}/scripts/content-build' '{}' --mst-pack '{}' > '{}' 2>&1", MT_SOURCE_DIR,
                                          (dir / "out").string(), MT_MST_PACK, (dir / "build.log").string());
    ASSERT_EQ(std::system(build.c_str()), 0) << ReadAll(dir / "build.log");
    fs::create_directories(dir / "shipped" / "js");
    fs::copy(dir / "out" / "files" / "master01", dir / "shipped" / "master01", fs::copy_options::recursive);
    fs::copy_file(dir / "out" / "files" / "archive.zip", dir / "shipped" / "js" / "archive.zip");
    server = std::make_unique<test::ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
        (dir / "out" / "server-settings.json").string(), "--files", (dir / "out" / "files").string()});
    ASSERT_GT(server->port(), 0) << "the server did not start";
  }
  void TearDown() override {
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The program's exit code; its output in `out`, its errors in `err`.
  int Play(const std::string& scenario) {
    const std::string base = fmt::format("https://127.0.0.1:{}", server->port());
    const std::string command = fmt::format(
        "cd '{}' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 100 '{}' --headless --seed 3 "
        "--data-dir '{}' --shipped-dir '{}' --api-server {} --static-server {} --ca-file '{}' --scenario '{}' "
        "> '{}' 2> '{}'",
        MT_SOURCE_DIR, MT_MATCHTALE, (dir / "device").string(), (dir / "shipped").string(), base, base,
        server->caFile(), scenario, (dir / "out.txt").string(), (dir / "err.txt").string());
    const int status = std::system(command.c_str());
    out = ReadAll(dir / "out.txt");
    err = ReadAll(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::string out, err;
};

TEST_F(ScenarioTest, AFreshInstallPlaysFromTheTitleToTheFirstLevelsResult) {
  ASSERT_EQ(Play("FirstPlayTest.FromFreshInstall"), 0) << out << err;
  std::size_t at = 0;
  for (const char* step : {"dialog: confirm_terms", "scenario: stage Title", "dialog: download_check",
                           "scenario: stage Download", "scenario: stage Home", "scenario: stage Puzzle",
                           "scenario: level result ", "level 1: back home", "scenario: stage Home",
                           "scenario FirstPlayTest.FromFreshInstall: passed"}) {
    at = out.find(step, at);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << step << "\n" << out;
  }
  EXPECT_TRUE(fs::exists(dir / "device" / "files" / "archive.zip")) << "the download fetched the files";
  // The analytics and attribution stand-in kept what the run reported, in order.
  const std::string events = ReadAll(dir / "device" / "analytics.jsonl");
  at = 0;
  for (const char* line : {R"("token":"p3xk9a")", R"("token":"j8tc6r")", R"("event":"first_interaction")",
                           R"("event":"level_start")", R"("event":"level_)"}) {
    at = events.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << events;
    ++at;
  }
}

// The home tour answers no dialog: on a fresh install the terms stay open, the title never waits for a
// touch, and the run fails by itself with the condition and the step named.
TEST_F(ScenarioTest, AStepThatNeverComesFailsWithTheConditionNamed) {
  EXPECT_EQ(Play("UITest1.TestDialogs"), 1) << out << err;
  EXPECT_NE(err.find("scenario UITest1.TestDialogs failed: Operation timed out: ObjectAppeared(Touch_Root)\n  at "),
            std::string::npos)
      << err;
  EXPECT_NE(out.find("dialog: confirm_terms"), std::string::npos) << out;
}

}  // namespace
