// The game's entry point: parses the command line, makes the engine and runs the game (no mode) or the mode
// asked for, in a window by default or headless (--headless, or when there is no display), for a number of
// frames (--frames N) or until the window closes or SIGTERM/SIGINT arrive, and writes the last frame as a
// PNG on request (--screenshot FILE).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <string>
#include <vector>

#include "app/BoardEffects.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/LevelDialogsWindow.h"
#include "app/LevelRunner.h"
#include "app/QuitSignal.h"
#include "app/demos/BoardDemo.h"
#include "app/demos/CoreDemo.h"
#include "app/demos/DialogDemo.h"
#include "app/demos/FieldDemo.h"
#include "app/demos/OverlaysDemo.h"
#include "app/demos/SocialDemo.h"
#include "app/demos/StoryDemo.h"
#include "app/demos/UiDemo.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "net/NetSettings.h"
#include "services/sound/SoundStartup.h"

namespace {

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

// The processor time this thread has used, in milliseconds: a cost that other programs' load leaves alone.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Without --seed every run starts from a board of its own; the seed is logged so a run can be repeated.
void SeedRandom(engine::Engine& engine, const app::Options& opt) {
  const auto seed = opt.seed ? *opt.seed
                             : static_cast<unsigned long long>(
                                   std::chrono::system_clock::now().time_since_epoch().count()) &
                                   0x7fffffffffffffffull;
  engine.random.InitState(seed);
  engine::Log::Debug("random seed {} (repeat with --seed {})", seed, seed);
}

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  // Pictures are decoded into buffers of megabytes that live as long as their screen. By default each
  // such buffer freed raises the size from which the allocator maps memory of its own, so the next
  // screens' buffers come from the heap and their pages stay with the process after them (about 12 MB
  // after a level): the threshold is held at its default instead.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const auto parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::printf("%s", app::UsageText().c_str());
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "matchtale: %s\n%s\n", parsed.error.c_str(), app::kUsageHint);
    return 2;
  }
  const app::Options& opt = parsed.options;
  if (!opt.verbose) engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  app::InstallQuitSignals();
  if (!opt.dataDir.empty()) engine::Files::SetDataFolder(opt.dataDir);

  engine::Engine engine;
  engine.SetService(std::make_shared<net::NetSettings>(net::NetSettings::FromArguments(opt.netArgs)));
  engine::Screen::SetSize(opt.width, opt.height);
  engine::EventSystem::Get();
  app::DecorateBoardEffects(engine);
  // Every text a player sees comes from the game's text tables; without the title's master data load the
  // content's own messages stand in.
  const std::string content = app::ContentFolder();
  app::LoadBuiltInMessages(content);
  app::LoadBuiltInItems(content);

  engine::HeadlessBackend headless;
  engine::WindowBackend window;
  headless.SetContentFolder(opt.artDir);
  window.SetContentFolder(opt.artDir);
  engine::Assets::Get().SetArtFolder(opt.artDir);
  std::string error;
  bool windowed = false;
  if (!opt.headless) {
    if (window.Init("matchtale", opt.width, opt.height, true, error)) {
      windowed = true;
    } else {
      std::fprintf(stderr, "matchtale: no window: %s; running headless\n", error.c_str());
    }
  }
  if (!windowed && !headless.Init(opt.width, opt.height, error)) {
    std::fprintf(stderr, "matchtale: cannot start the renderer: %s\n", error.c_str());
    return 1;
  }

  engine::DrawList list0;
  SeedRandom(engine, opt);
  if (opt.level > 0) {
    app::LevelRunOptions run{opt.level, opt.autoplay >= 0, content};
    if (!windowed && opt.screenshot.empty()) {
      // Headless without a picture asked for: the program plays to the result and prints it; nobody
      // could play it by hand.
      if (!run.autoplay) {
        std::fprintf(stderr,
                     "matchtale: a level without a window needs --autoplay (the program plays it) or "
                     "--screenshot FILE\n");
        return 2;
      }
      return app::RunLevelHeadless(engine, run, app::IsQuitRequested);
    }
    if (!app::BuildLevelScene(engine, run, error)) {
      std::fprintf(stderr, "matchtale: %s\n", error.c_str());
      return 1;
    }
  } else if (opt.board) {
    if (!app::BuildBoardDemo(engine, opt.boardFile, error)) {
      std::fprintf(stderr, "matchtale: %s\n", error.c_str());
      return 1;
    }
    services::SoundStartOptions sound;
    sound.openDevice = true;
    if (windowed) services::StartGameSound(sound, "bgm_puzzle");
    if (opt.autoplay >= 0 && !windowed) {
      const int rc = app::RunBoardAutoplay(engine, opt.autoplay, app::IsQuitRequested);
      if (!opt.screenshot.empty()) {
        engine::BuildDrawList(list0);
        headless.Render(list0);
        if (!headless.SavePng(opt.screenshot, error)) return 1;
        std::printf("screenshot written to %s\n", opt.screenshot.c_str());
      }
      return app::IsQuitRequested() ? 0 : rc;
    }
  } else if (opt.demo == "ui") {
    demos::RegisterUiDemo();
    engine.LoadScene(demos::UiDemoScene);
  } else if (opt.demo == "dialogs") {
    demos::RegisterDialogDemo();
    engine.LoadScene(demos::DialogDemoScene);
  } else if (opt.demo == "story") {
    // Without a window, or in a run of counted frames, nobody taps: the lines advance by themselves.
    demos::RegisterStoryDemo(content, windowed && opt.frames < 0 ? 0.0f : 2.0f);
    engine.LoadScene(demos::StoryDemoScene);
  } else if (opt.demo == "fieldview") {
    if (!demos::RegisterFieldDemo(content, error)) {
      std::fprintf(stderr, "matchtale: %s\n", error.c_str());
      return 1;
    }
    engine.LoadScene(demos::FieldDemoScene);
  } else if (opt.demo == "overlays") {
    demos::RegisterOverlaysDemo();
    engine.LoadScene(demos::OverlaysDemoScene);
  } else if (opt.demo == "friends" || opt.demo == "presents") {
    demos::RegisterSocialDemos(content, opt.artDir);
    engine.LoadScene(opt.demo == "friends" ? demos::FriendsDemoScene : demos::PresentsDemoScene);
  } else if (opt.demo.empty()) {
    app::GameRunOptions game{opt.frames, opt.screenshot, opt.texts, opt.stopAt,   opt.autoplay >= 0, content,
                             processStart, opt.menu,  opt.scenario, opt.shippedDir, opt.devTools};
    return app::RunGame(engine, windowed ? &window : nullptr, headless, game);
  } else {
    app::BuildCoreDemo(engine);
  }

  int frames = opt.frames >= 0 ? opt.frames : (windowed ? -1 : 120);
  engine::DrawList list;
  std::vector<double> frameMs;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool rendered = false, firstDrawLogged = false;
  for (int f = 0; frames < 0 || f < frames; ++f) {
    if (app::IsQuitRequested()) break;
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
    const auto drawStart = Clock::now();
    const double drawCpuStart = ThreadCpuMs();
    if (windowed) window.Render(list);
    else if (f == frames - 1 || frames < 0) {
      headless.Render(list);
      rendered = true;
    }
    // The first frame drawn loads the pictures; its cost is what a player waits for at start.
    if (!firstDrawLogged && (windowed || rendered)) {
      firstDrawLogged = true;
      engine::Log::Info("first frame drawn in {:.1f} ms ({:.1f} ms of processor time), {} picture files loaded",
                        std::chrono::duration<double, std::milli>(Clock::now() - drawStart).count(),
                        ThreadCpuMs() - drawCpuStart, windowed ? window.PictureLoadCount() : headless.PictureLoadCount());
    }
  }
  if (!opt.screenshot.empty()) {
    if (!windowed && !rendered) {
      engine::BuildDrawList(list);
      headless.Render(list);
    }
    bool ok = windowed ? window.SavePng(opt.screenshot, error) : headless.SavePng(opt.screenshot, error);
    if (!ok) {
      std::fprintf(stderr, "matchtale: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("screenshot written to %s\n", opt.screenshot.c_str());
  }
  if (!opt.texts.empty() && !app::WriteDrawnTexts(list, opt.texts, error)) {
    std::fprintf(stderr, "matchtale: %s\n", error.c_str());
    return 1;
  }
  if (windowed) PrintFrameTimes(frameMs);
  engine::Log::Info("{} picture files loaded in all", windowed ? window.PictureLoadCount() : headless.PictureLoadCount());
  std::printf("frames %lld, objects %zu\n", static_cast<long long>(engine.time.frameCount), engine.ObjectCount());
  if (!opt.board && opt.level == 0) std::printf("%s", app::DumpCoreDemo().c_str());
  return 0;
}
