// Peak memory of the game program playing a level with the automatic player: headless, and in a window
// on a virtual display with the software renderer; and of the full game in a window, a fresh install played
// by the scenario runner from the title through the download and home to the first level's result, against
// the local game server. Each run starts the real program as a child and takes the child's peak resident
// size from the kernel's accounting of it when it exits.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServerProcess.h"

extern char** environ;

namespace {

struct Exit {
  bool ok = false;
  double peakMiB = 0;
};

// Starts `args` with the environment plus `extra` (NAME=value), its output thrown away.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

Exit RunGame(const std::vector<std::string>& gameArgs, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> args{MT_GAME_PROGRAM};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  const pid_t pid = Spawn(args, extraEnv);
  if (pid < 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// An X server of its own for the window runs, on the first free display number.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1280x720x24"},
                 {});
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // The server writes its display number and a newline once it accepts clients.
    while (pid_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty() && c == '\n') display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::optional<std::string>& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::optional<std::string> display_;
};

const std::vector<std::string> kLevel{"--level", "19", "--autoplay", "--seed", "3"};

void Report(benchmark::State& state, const Exit& exit) {
  if (!exit.ok) {
    state.SkipWithError("the game did not finish the level");
    return;
  }
  state.counters["peak_MiB"] = exit.peakMiB;
}

void BM_LevelHeadless(benchmark::State& state) {
  Exit exit;
  for (auto _ : state) {
    auto args = kLevel;
    args.push_back("--headless");
    exit = RunGame(args, {"SDL_AUDIODRIVER=dummy"});
  }
  Report(state, exit);
}
BENCHMARK(BM_LevelHeadless)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_LevelInWindow(benchmark::State& state) {
  VirtualDisplay screen;
  if (!screen.display()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  Exit exit;
  for (auto _ : state) {
    auto args = kLevel;
    args.insert(args.end(), {"--frames", "300"});
    exit = RunGame(args, {"DISPLAY=" + *screen.display(), "SDL_AUDIODRIVER=dummy"});
  }
  Report(state, exit);
}
BENCHMARK(BM_LevelInWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The title to a level and back home, as a newcomer plays it: the served content built into a folder of
// its own, the real server on loopback, a device folder that starts empty.
void BM_FullGameInWindow(benchmark::State& state) {
  namespace fs = std::filesystem;
  VirtualDisplay screen;
  if (!screen.display()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("mt-memory-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shipped" / "js");
  const std::string build = "'" MT_SOURCE_DIR "/scripts/content-build' '" + (dir / "out").string() +
                            "' --mst-pack '" MT_MST_PACK "' > '" + (dir / "build.log").string() + "' 2>&1";
  if (std::system(build.c_str()) != 0) {
    state.SkipWithError("the content build failed");
    return;
  }
  fs::copy(dir / "out" / "files" / "master01", dir / "shipped" / "master01", fs::copy_options::recursive);
  fs::copy_file(dir / "out" / "files" / "archive.zip", dir / "shipped" / "js" / "archive.zip");
  Exit exit;
  for (auto _ : state) {
    fs::remove_all(dir / "device");
    fs::remove_all(dir / "server");
    auto server = std::make_unique<test::ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
        (dir / "out" / "server-settings.json").string(), "--files", (dir / "out" / "files").string()});
    if (server->port() <= 0) {
      state.SkipWithError("the game server did not start");
      break;
    }
    const std::string base = "https://127.0.0.1:" + std::to_string(server->port());
    // The program runs from the source folder, as the scenario tests start it.
    const fs::path here = fs::current_path();
    fs::current_path(MT_SOURCE_DIR);
    exit = RunGame({"--seed", "3", "--data-dir", (dir / "device").string(), "--shipped-dir", (dir / "shipped").string(),
                    "--api-server", base, "--static-server", base, "--ca-file", server->caFile(), "--scenario",
                    "FirstPlayTest.FromFreshInstall"},
                   {"DISPLAY=" + *screen.display(), "SDL_AUDIODRIVER=dummy"});
    fs::current_path(here);
  }
  fs::remove_all(dir);
  Report(state, exit);
}
BENCHMARK(BM_FullGameInWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
