// The program as a newcomer starts it: a real process with its own environment, arguments and exit code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;  // -1: ended by a signal
  std::string out, err;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("mt-program-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // The environment of a machine without a display: no display variable, no driver chosen.
  static std::vector<std::string> NoDisplayEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0)
        continue;
      env.push_back(v);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
  }

  // Starts the program in `cwd` with stdout to a file and stderr to a pipe; returns the pid.
  pid_t Start(const std::vector<std::string>& args, const fs::path& cwd, int& errRead) {
    std::vector<std::string> argv{MT_MATCHTALE, "--data-dir", (m_dir / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    auto env = NoDisplayEnvironment();
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outFile = (m_dir / "out.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, MT_MATCHTALE, &actions, nullptr, cargv.data(), cenv.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    errRead = pipeFds[0];
    return pid;
  }

  ProgramRun Finish(pid_t pid, int errRead, std::string err = "") {
    char buffer[4096];
    for (ssize_t n; (n = ::read(errRead, buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
    ::close(errRead);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProgramRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = err;
    std::ifstream in(m_dir / "out.txt");
    std::ostringstream ss;
    ss << in.rdbuf();
    r.out = ss.str();
    return r;
  }

  ProgramRun Matchtale(const std::vector<std::string>& args, const fs::path& cwd = MT_SOURCE_DIR) {
    int err = -1;
    const pid_t pid = Start(args, cwd, err);
    return Finish(pid, err);
  }

  fs::path m_dir;
};

// Without a display the game says so and runs headless for its frames instead of drawing unseen.
TEST_F(ProgramTest, WithoutADisplayItRunsHeadlessAndSaysSo) {
  const auto r = Matchtale({"--demo", "core", "--frames", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("no window: no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("frames 3,"), std::string::npos) << r.out;
}

// A level nobody can play (no window, no automatic player) ends at once with the way to run it.
TEST_F(ProgramTest, ALevelWithoutADisplayAsksForTheAutomaticPlayer) {
  const auto r = Matchtale({"--level", "3"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("needs --autoplay"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ALevelPlaysToItsResultHeadless) {
  const auto r = Matchtale({"--level", "1", "--headless", "--autoplay", "--seed", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("level 1: ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("moves "), r.out.find("moves used ")) << "per-move lines belong in the log: " << r.out;
}

// Without --seed every play starts from a board of its own (the seed is printed); --seed repeats a play.
TEST_F(ProgramTest, SeedsFromTheClockUnlessGiven) {
  const auto a = Matchtale({"--level", "2", "--headless", "--autoplay"});
  const auto b = Matchtale({"--level", "2", "--headless", "--autoplay"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const auto seedOf = [](const std::string& out) { return out.substr(out.find("(seed ")); };
  EXPECT_NE(seedOf(a.out), seedOf(b.out)) << a.out << b.out;
  const auto c = Matchtale({"--level", "2", "--headless", "--autoplay", "--seed", "5"});
  const auto d = Matchtale({"--level", "2", "--headless", "--autoplay", "--seed", "5"});
  EXPECT_EQ(c.out, d.out);
  EXPECT_NE(c.out.find("(seed 5)"), std::string::npos) << c.out;
}

TEST_F(ProgramTest, RefusedArgumentsEndWithTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--level", "abc"}, {"--frames", "abc"}, {"--demo", "ui", "--autoplay"}, {"--level", "0"}}) {
    const auto r = Matchtale(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find("matchtale: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST_F(ProgramTest, BoardFilesMustBeSmallRegularBoards) {
  std::ofstream(m_dir / "empty.txt").close();
  {
    std::ofstream big(m_dir / "big.txt");
    big << std::string((1 << 20) + 1, '?');
  }
  const std::pair<std::string, const char*> cases[] = {
      {"/dev/zero", "is not a regular file"},
      {m_dir.string(), "is a folder"},
      {(m_dir / "missing.txt").string(), "No such file"},
      {(m_dir / "big.txt").string(), "is larger than 1048576 bytes"},
      {(m_dir / "empty.txt").string(), "the level has no slot"},
  };
  for (const auto& [file, expected] : cases) {
    const auto r = Matchtale({"--board", file, "--headless", "--autoplay", "3"});
    EXPECT_EQ(r.exitCode, 1) << file;
    EXPECT_NE(r.err.find(expected), std::string::npos) << file << ": " << r.err;
  }
}

// A level file outside the bounds is refused with the file, the field and the bound; nothing is built.
TEST_F(ProgramTest, ALevelOutsideTheBoundsNamesTheField) {
  const fs::path levels = m_dir / "content" / "levels" / "LevelDatas" / "0";
  fs::create_directories(levels);
  std::ofstream(levels / "level-1.json") << R"({"m_moves": 5, "m_slotDatas": [{"m_position": {"x": 100000, "y": -100000}}]})";
  const auto r = Matchtale({"--level", "1", "--headless", "--autoplay"}, m_dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("LevelDatas/0/level-1.json: m_slotDatas[0].m_position.x 100000 is outside -64..64"),
            std::string::npos)
      << r.err;
  const auto missing = Matchtale({"--level", "2", "--headless", "--autoplay"}, m_dir);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("there is no level 2"), std::string::npos) << missing.err;
}

// SIGTERM ends a run like closing the window: the loop stops, the run's end is printed, exit code 0.
TEST_F(ProgramTest, SigtermEndsTheRunCleanly) {
  for (int signal : {SIGTERM, SIGINT}) {
    int errRead = -1;
    const pid_t pid = Start({"--headless", "--frames", "10000000", "--verbose"}, MT_SOURCE_DIR, errRead);
    // The seed's debug line comes after the signal handlers are in place.
    std::string err;
    char buffer[4096];
    while (err.find("random seed") == std::string::npos) {
      const ssize_t n = ::read(errRead, buffer, sizeof buffer);
      ASSERT_GT(n, 0) << err;
      err.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, signal);
    const auto r = Finish(pid, errRead, err);
    EXPECT_EQ(r.exitCode, 0) << signal << ": " << r.err;
    EXPECT_NE(r.out.find("frames "), std::string::npos) << r.out;
  }
}

}  // namespace
