// Peak memory of the game program playing a level with the automatic player: headless, and in a window
// on a virtual display with the software renderer. Each run starts the real program as a child and takes
// the child's peak resident size from the kernel's accounting of it when it exits.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
