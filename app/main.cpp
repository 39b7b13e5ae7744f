// The game's entry point: parses the command line, makes the engine and runs the loop, in a window by
// default or headless (--headless), for a number of frames (--frames N) or until the window closes, and
// writes the last frame as a PNG on request (--screenshot FILE).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/demos/DialogDemo.h"
#include "app/demos/UiDemo.h"
#include "app/BoardEffects.h"
#include "app/GameRunner.h"
#include "app/LevelRunner.h"
#include "app/demos/BoardDemo.h"
#include "app/demos/CoreDemo.h"
#include "engine/Engine.h"
#include "net/NetSettings.h"
#include "services/sound/SoundStartup.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until the window closes (headless: 120)
  std::string screenshot;
  std::string demo;
  std::string dataDir;
  int width = 1280, height = 720;
  bool board = false;
  std::string boardFile;
  std::vector<std::string> netArgs;  // server addresses and the trusted CA file
  int autoplay = -1;
  long long seed = -1;
  int level = 0;
  std::string stopAt;
#ifdef MT_ART_DIR
  std::string artDir = MT_ART_DIR;  // the pictures drawn by the content build
#else
  std::string artDir;
#endif
};

void Usage() {
  std::printf(
      "usage: matchtale [--headless] [--frames N] [--screenshot FILE] [--demo ui|core] [--data-dir DIR]\n"
      "  --headless         run without a window (software rendering)\n"
      "  --frames N         run N frames, then exit\n"
      "  --screenshot FILE  write the last frame as a PNG\n"
      "  --demo ui          show the user-interface demo scene\n"
      "  (no mode)          the game: logo, title, download, home and the puzzle from it\n"
      "  --demo core        show the engine-core demo scene\n"
      "  --demo dialogs     show stacked dialogs, a progress bar and a toast over the UI demo\n"
      "  --data-dir DIR     keep saved data in DIR\n"
      "  --board [FILE]     play a board (a board text file, or the built-in sample)\n"
      "  --autoplay N       with --board: play N moves automatically and print a summary\n"
      "  --seed S           seed the random source\n"
      "  --stop-at STAGE    the game: end once that stage (Title, Download, Home, Puzzle) is shown\n"
      "  --api-server URL   the game server's API base (scripts/run starts a local one)\n"
      "  --static-server URL  the static file server\n"
      "  --ca-file FILE     the certificate authority trusted for both\n"
      "  --art-dir DIR      the game's pictures (drawn by the build; missing ones are placeholders)\n");
}

void PrintFrameTimes(std::vector<double>& ms) {
  if (ms.size() < 2) return;
  ms.erase(ms.begin());  // the first frame includes start-up
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : ms) sum += v;
  double avg = sum / static_cast<double>(ms.size());
  double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  std::printf("frame times over %zu frames: mean %.2f ms (%.1f fps), p99 %.2f ms, max %.2f ms\n", ms.size(), avg,
              avg > 0 ? 1000.0 / avg : 0.0, p99, sorted.back());
}

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "matchtale: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--frames") opt.frames = std::max(0, std::atoi(value("--frames")));
    else if (a == "--headless") opt.headless = true;
    else if (a == "--screenshot") opt.screenshot = value("--screenshot");
    else if (a == "--demo") opt.demo = value("--demo");
    else if (a == "--data-dir") opt.dataDir = value("--data-dir");
    else if (a == "--art-dir") opt.artDir = value("--art-dir");
    else if (a == "--board") {
      opt.board = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') opt.boardFile = argv[++i];
    } else if (a == "--autoplay") {
      // The move count is optional: a level plays to its end.
      opt.autoplay = i + 1 < argc && argv[i + 1][0] != '-' ? std::max(0, std::atoi(argv[++i])) : 0;
    } else if (a == "--level") opt.level = std::max(1, std::atoi(value("--level")));
    else if (a == "--seed") opt.seed = std::atoll(value("--seed"));
    else if (a == "--stop-at") opt.stopAt = value("--stop-at");
    else if (a == "--api-server" || a == "--static-server" || a == "--ca-file") {
      opt.netArgs.push_back(a);
      opt.netArgs.push_back(value(a.c_str()));
    }
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "matchtale: unknown argument '%s'\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (!opt.dataDir.empty()) engine::Files::SetDataFolder(opt.dataDir);

  engine::Engine engine;
  engine.SetService(std::make_shared<net::NetSettings>(net::NetSettings::FromArguments(opt.netArgs)));
  engine::Screen::SetSize(opt.width, opt.height);
  engine::EventSystem::Get();
  app::DecorateBoardEffects(engine);

  engine::HeadlessBackend headless;
  engine::WindowBackend window;
  headless.SetContentFolder(opt.artDir);
  window.SetContentFolder(opt.artDir);
  std::string error;
  bool windowed = false;
  if (!opt.headless) {
    if (window.Init("matchtale", opt.width, opt.height, true, error)) {
      windowed = true;
    } else {
      std::fprintf(stderr, "matchtale: no window (%s); running headless\n", error.c_str());
    }
  }
  if (!windowed && !headless.Init(opt.width, opt.height, error)) {
    std::fprintf(stderr, "matchtale: cannot start the renderer: %s\n", error.c_str());
    return 1;
  }

  engine::DrawList list0;
  if (opt.seed >= 0) engine.random.InitState(static_cast<std::uint64_t>(opt.seed));
  if (opt.level > 0) {
    app::LevelRunOptions run{opt.level, opt.autoplay >= 0, "content"};
    // Headless without a picture asked for: play to the result and print it.
    if (!windowed && opt.screenshot.empty()) return app::RunLevelHeadless(engine, run);
    if (!app::BuildLevelScene(engine, run)) return 1;
  } else if (opt.board) {
    if (!app::BuildBoardDemo(engine, opt.boardFile)) return 1;
    services::SoundStartOptions sound;
    sound.openDevice = true;
    if (windowed) services::StartGameSound(sound, "bgm_puzzle");
    if (opt.autoplay >= 0 && !windowed) {
      const int rc = app::RunBoardAutoplay(engine, opt.autoplay);
      if (!opt.screenshot.empty()) {
        engine::BuildDrawList(list0);
        headless.Render(list0);
        if (!headless.SavePng(opt.screenshot, error)) return 1;
        std::printf("screenshot written to %s\n", opt.screenshot.c_str());
      }
      return rc;
    }
  } else if (opt.demo == "ui") {
    demos::RegisterUiDemo();
    engine.LoadScene(demos::UiDemoScene);
  } else if (opt.demo == "dialogs") {
    demos::RegisterDialogDemo();
    engine.LoadScene(demos::DialogDemoScene);
  } else if (opt.demo.empty()) {
    app::GameRunOptions game{opt.frames, opt.screenshot, opt.stopAt, opt.autoplay >= 0, "content", processStart};
    return app::RunGame(engine, windowed ? &window : nullptr, headless, game);
  } else if (opt.demo == "core") {
    app::BuildCoreDemo(engine);
  } else {
    std::fprintf(stderr, "matchtale: unknown demo '%s' (known: ui, core, dialogs)\n", opt.demo.c_str());
    return 2;
  }

  int frames = opt.frames >= 0 ? opt.frames : (windowed ? -1 : 120);
  engine::DrawList list;
  std::vector<double> frameMs;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int f = 0; frames < 0 || f < frames; ++f) {
    double dt = 1.0 / 60.0;
    if (windowed) {
      if (!window.PumpEvents()) break;
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      if (f > 0) frameMs.push_back(dt * 1000.0);
      last = now;
      if (f == 0) dt = 1.0 / 60.0;
    }
    engine.Step(dt);
    engine::BuildDrawList(list);
    if (windowed) window.Render(list);
    else if (f == frames - 1 || frames < 0) headless.Render(list);
  }
  if (!opt.screenshot.empty()) {
    if (!windowed && frames == 0) headless.Render(list);
    bool ok = windowed ? window.SavePng(opt.screenshot, error) : headless.SavePng(opt.screenshot, error);
    if (!ok) {
      std::fprintf(stderr, "matchtale: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("screenshot written to %s\n", opt.screenshot.c_str());
  }
  if (windowed) PrintFrameTimes(frameMs);
  std::printf("frames %lld, objects %zu\n", static_cast<long long>(engine.time.frameCount), engine.ObjectCount());
  if (!opt.board && opt.level == 0) std::printf("%s", app::DumpCoreDemo().c_str());
  return 0;
}
