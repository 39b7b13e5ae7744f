#include "app/GameRunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "app/JourneyLog.h"
#include "app/LevelDialogsWindow.h"
#include "app/LevelPlayerSideView.h"
#include "app/LevelRunner.h"
#include "app/LevelView.h"
#include "app/PuzzleStage.h"
#include "app/QuitSignal.h"
#include "boot/AutoPilot.h"
#include "boot/Fade.h"
#include "boot/GameBoot.h"
#include "boot/TitleProc.h"
#include "puppet/PuppetTemplates.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/OutsideWork.h"
#include "engine/RealTimePacer.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "foundation/appstate/AppData.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "net/NetUtil.h"
#include "net/download/DownloadProc.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "field/FieldTemplates.h"
#include "field/HomeStage.h"
#include "field/MainMenu.h"
#include "engine/ui/Selectable.h"
#include "net/masterdata/MasterDataSettings.h"
#include "net/masterdata/MstSettings.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/flow/AppStateBridge.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"
#include "services/GameServices.h"
#include "services/dev/DeveloperCanvas.h"
#include "services/dev/Scenarios.h"
#include "services/sound/SoundStartup.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/stages/BootScreens.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The download stage counts as seen once its bar has come a third of the way (or the run has ended).
bool DownloadShown(engine::Engine& engine, const std::string& stage) {
  if (stage != "Download") return true;
  auto* proc = engine.FindObjectOfType<net::DownloadProc>();
  if (!proc) return true;
  auto* bar = proc->m_progressImage.Get();
  return proc->IsFinished() || !bar || bar->fillAmount() >= 0.33f;
}

// The title counts as shown once it waits for the player's touch.
bool TitleShown(engine::Engine& engine, const std::string& stage) {
  if (stage != "Title") return true;
  auto* title = engine.FindObjectOfType<boot::TitleProc>();
  // The prompt may wait while the shield of the dialog before it (the terms) still fades away.
  engine::GameObject* shield = ui::ShieldScreen::shieldObject();
  return title && title->IsWaitingForPlayer() && !(shield && shield->activeInHierarchy());
}

// A stage counts as seen once no wipe covers it: the stage is shown under the wipe before the wipe opens.
bool NoWipeOver(engine::Engine&) {
  auto* fade = boot::Fade::TryInstance();
  if (!fade) return true;
  engine::GameObject* wipe = fade->CurrentWipe();
  return !fade->IsRunning() && !(wipe && wipe->activeInHierarchy());
}

// "--stop-at Menu": home, once its main menu waits for the player (after the first story scene).
constexpr const char* kStopAtMenu = "Menu";
// Frames from a message dialog's opening to its picture: faded in, with the screen under it settled.
constexpr int kDialogSeenFrames = 60;

// "--stop-at Talk": a story line has been read out and waits for the player's tap.
constexpr const char* kStopAtTalk = "Talk";

bool StoryLineWaiting(engine::Engine& engine) {
  auto* tap = engine.Find(boot::AutoPilot::kStoryTap);
  return tap && tap->activeInHierarchy();
}

bool MenuWaiting(engine::Engine& engine) {
  auto* menu = engine.FindObjectOfType<field::MainMenu>();
  return menu && menu->GetActive() && menu->IsWaiting();
}

// The main-menu button of a menu named on the command line.
field::MenuButtons MenuButtonOf(const std::string& name) {
  if (name == "shop") return field::MenuButtons::CoinShopButton;
  if (name == "hearts") return field::MenuButtons::HeartShopButton;
  if (name == "settings") return field::MenuButtons::SettingButton;
  if (name == "friends") return field::MenuButtons::FriendButton;
  if (name == "presents") return field::MenuButtons::RewardButton;
  if (name == "story") return field::MenuButtons::StoryButton;
  if (name == "map") return field::MenuButtons::MapButton;
  if (name == "room") return field::MenuButtons::EntranceButton;
  return field::MenuButtons::PuzzleButton;
}

fs::path ExecutableFolder() {
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

constexpr double kStep = 1.0 / 60.0;

// Ends the run as a quit does: the player's records are written and sent (at most 15 s, for a machine under load).
void FlushRecords(engine::Engine& engine) {
  boot::BeginQuitFlush();
  const auto flushStart = std::chrono::steady_clock::now();
  engine::RealTimePacer pacer(kStep);
  while (!boot::IsQuitFlushDone() && std::chrono::steady_clock::now() - flushStart < std::chrono::seconds(15)) {
    engine.Step(kStep);
    pacer.AfterFrame();
    if (!pacer.IsWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!boot::IsQuitFlushDone()) std::fprintf(stderr, "matchtale: the save data upload did not end in time\n");
}

// Where the run stands, for a run stopped before its end: the stage shown, a change running, and the
// outside work (transfers, files) it waits on.
std::string WhereTheRunStands() {
  auto* manager = boot::SceneTransitionManager::TryInstance();
  std::string where = manager && !manager->CurrentStageName().empty() ? "the stage " + manager->CurrentStageName() + " is shown"
                                                                      : "no stage is shown yet";
  if (manager && manager->IsLoadRunning()) where += ", a stage change is running";
  if (const std::size_t pending = engine::OutsideWork::Get().Pending())
    where += ", " + std::to_string(pending) + " transfer(s) or file task(s) in flight";
  return where;
}

// The start scene "!System" is the game's start-up, loaded by the scenario; the loop steps fixed frames
// of 1/60 s until the scenario passes or fails (or `frames` frames, when given, have run).
int RunScenario(engine::Engine& engine, engine::WindowBackend* window, engine::HeadlessBackend& headless,
                const boot::BootOptions& boot, const GameRunOptions& options, ui::MessageDialogs& screens) {
  auto startError = std::make_shared<std::string>();
  engine.RegisterScene("!System", [boot, startError] {
    if (!boot::StartGame(boot, startError.get())) engine::Log::Error("the start scene: {}", *startError);
    services::CreateServiceObjects();
    CreateJourneyLog();
  });
  services::ScenarioHarness harness;
  harness.onRoutinePassed = [](const std::string& routine, long frames, double seconds) {
    std::printf("scenario: %s passed in %ld frames (%.1f s)\n", routine.c_str(), frames, seconds);
    std::fflush(stdout);
  };
  if (!harness.Start(options.scenario)) {
    std::fprintf(stderr, "matchtale: scenario %s: %s\n", options.scenario.c_str(), harness.Error().c_str());
    return 1;
  }
  // Each wait of a scenario ends by itself; the run as a whole ends after ten minutes of wall time at most.
  const auto wallStart = std::chrono::steady_clock::now();
  const auto wallLimit = std::chrono::minutes(10);
  int f = 0;
  engine::DrawList list;
  engine::RealTimePacer pacer(kStep);
  std::string stopped;
  for (; !harness.Poll(); ++f) {
    if (options.frames >= 0 && f >= options.frames) {
      stopped = "after " + std::to_string(f) + " frames (--frames)";
      break;
    }
    if (std::chrono::steady_clock::now() - wallStart > wallLimit) {
      stopped = "after ten minutes of wall time";
      break;
    }
    if (IsQuitRequested() || (window && !window->PumpEvents())) {
      stopped = "by a quit";
      break;
    }
    engine.Step(kStep);
    // The start-up's dialogs are answered for the scenario; from home on, its own presses answer.
    if (screens.autoPilot && services::UITest::StageSettled("Home")) screens.autoPilot = false;
    // The frame is built as the player's is (the canvases take the screen's size there), drawn in a window.
    engine::BuildDrawList(list);
    if (window) window->Render(list);
    else pacer.AfterFrame();
    if (!startError->empty()) break;
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (!window) headless.Render(list);
    if (!(window ? window->SavePng(options.screenshot, error) : headless.SavePng(options.screenshot, error)))
      std::fprintf(stderr, "matchtale: screenshot failed: %s\n", error.c_str());
    else
      std::printf("screenshot written to %s\n", options.screenshot.c_str());
  }
  FlushRecords(engine);
  if (!startError->empty()) {
    std::fprintf(stderr, "matchtale: %s\n", startError->c_str());
    return 1;
  }
  if (!harness.Poll()) {
    const std::string& waiting = services::UITest::CurrentWait();
    std::fprintf(stderr, "matchtale: scenario %s: stopped %s in %s, waiting for %s; %s\n", options.scenario.c_str(),
                 stopped.c_str(), harness.RoutineName().c_str(), waiting.empty() ? "its next step" : waiting.c_str(),
                 WhereTheRunStands().c_str());
    return 1;
  }
  if (!harness.Passed()) {
    std::fprintf(stderr, "matchtale: scenario %s failed: %s\n", options.scenario.c_str(), harness.Error().c_str());
    return 1;
  }
  std::printf("scenario %s: passed in %d frames (%.1f s)\n", options.scenario.c_str(), f, f * kStep);
  return 0;
}

}  // namespace

bool WriteDrawnTexts(const engine::DrawList& list, const std::string& path, std::string& error) {
  std::string out;
  for (const auto& cmd : list.commands) {
    if (cmd.kind == engine::DrawCommand::Kind::Text && cmd.text) {
      for (const auto& line : cmd.text->lines) out += line.Plain() + "\n";
    } else if (cmd.kind == engine::DrawCommand::Kind::Glyphs && cmd.glyphs) {
      std::string line;
      for (const auto& g : cmd.glyphs->glyphs) line += g;
      out += line + "\n";
    }
  }
  if (!engine::Files::WriteFileAtomic(path, out)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

ui::MessageDialogs* SetUpGame(engine::Engine& engine, bool windowed, const GameRunOptions& options) {
  if (!engine.GetService<net::MasterDataSettings>()) {
    // The application's shipped data lies beside the program.
    net::MasterDataSettings md;
    md.streamingAssetsFolder = options.shippedDir.empty() ? ExecutableFolder() / "StreamingAssets" : fs::path(options.shippedDir);
    engine.SetService(std::make_shared<net::MasterDataSettings>(md));
  }
  const bool scenario = !options.scenario.empty();
  // A scenario answers the start-up's dialogs itself; the level's dialogs take the automatic player's answers.
  if (windowed && !scenario) InstallWindowLevelDialogs(engine, options.autoplay);
  else {
    auto presenter = std::make_shared<puzzle::flow::PolicyDialogPresenter>();
    presenter->policy = puzzle::flow::AutoPlayerDialogPolicy(1, 0);
    engine.SetService<puzzle::flow::ILevelDialogPresenter>(presenter);
    if (!std::getenv("MT_LOG")) engine::Log::SetConsoleOutput(false);
  }
  // The scenarios that begin at the title's touch prompt have the start-up's dialogs answered for them.
  const services::ScenarioEntry* scenarioEntry = scenario ? services::FindScenario(options.scenario) : nullptr;
  const bool answerDialogs = scenario ? scenarioEntry && scenarioEntry->startUp != services::ScenarioEntry::StartUp::Own
                                      : !windowed || options.autoplay;
  ui::MessageDialogs* screens = ui::InstallBootScreens(engine, answerDialogs);
  const std::string contentDir = options.contentDir;
  const bool autoplay = options.autoplay || scenario;
  engine.SetService(std::make_shared<ui::PuzzleSelectSettings>(ui::PuzzleSelectSettings{fs::path(contentDir) / "levels"}));
  RegisterPuzzleStage(engine, contentDir, windowed, autoplay || !windowed);
  // The field's templates and its settings class, read by the start-up.
  field::RegisterFieldContent();
  // The home stage is the field's, with its main menu.
  field::HomeStage::RegisterTemplates();

  // The sound manager among the system managers; the title plays its music once the sound is up.
  services::SoundStartOptions sound;
  sound.sheetFolder = fs::path(options.contentDir) / "sound";
  sound.openDevice = windowed;
  services::CreateSoundManager(sound);
  puppet::RegisterPuppetContent(engine);
  services::InstallPlatformStandIns(engine::Files::DataFolder());
  if (options.devTools || (scenarioEntry && scenarioEntry->devTools)) services::CreateDeveloperCanvas();
  return screens;
}

int RunGame(engine::Engine& engine, engine::WindowBackend* window, engine::HeadlessBackend& headless,
            const GameRunOptions& options) {
  const bool windowed = window != nullptr;
  const bool scenario = !options.scenario.empty();
  ui::MessageDialogs* screens = SetUpGame(engine, windowed, options);
  auto stopDialogOpened = std::make_shared<bool>(false);
  screens->onOpened = [screens, stopDialogOpened, stopAt = options.stopAt](const std::string& key) {
    std::printf("dialog: %s\n", key.c_str());
    std::fflush(stdout);
    if (key != stopAt) return;
    // The run ends on this dialog: it stays unanswered, so what lies under it finishes its fades too.
    *stopDialogOpened = true;
    screens->autoPilot = false;
  };
  boot::BootOptions boot;
  boot.contentFolder = options.contentDir;
  boot.printSceneChanges = true;
  boot.processStart = options.processStart;
  std::string error;
  if (scenario) return RunScenario(engine, window, headless, boot, options, *screens);
  if (!boot::StartGame(boot, &error)) {
    std::fprintf(stderr, "matchtale: %s\n", error.c_str());
    return 1;
  }
  services::CreateServiceObjects();
  CreateJourneyLog();
  if (!windowed || options.autoplay) {
    auto* pilot = engine::GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
    pilot->playLevel = options.autoplay;
  }

  // Headless without a frame count, the run ends where the player would look around: home (or after the level).
  const std::string endStage = !options.stopAt.empty() ? options.stopAt : (windowed ? "" : "Home");
  int endCountdown = -1;
  bool sawPuzzle = false;
  bool menuOpened = false;
  bool loggedIn = false;
  engine::DrawList list;
  // Headless, ten minutes of the game clock at most; the frames keep real time while the game waits on the
  // server or on files, so the bound means the same on a loaded machine.
  const int maxFrames = options.frames >= 0 ? options.frames : (windowed ? -1 : 60 * 600);
  engine::RealTimePacer pacer(kStep);
  bool ended = false;  // by its stop point, a quit or a closed window
  int f = 0;
  for (; maxFrames < 0 || f < maxFrames; ++f) {
    if (IsQuitRequested() || (windowed && !window->PumpEvents())) {  // SIGTERM or SIGINT: end as a quit does
      ended = true;
      break;
    }
    engine.Step(kStep);
    engine::BuildDrawList(list);
    if (windowed) window->Render(list);
    else pacer.AfterFrame();
    if (screens->quitRequested) {
      ended = true;
      break;
    }
    auto* manager = boot::SceneTransitionManager::TryInstance();
    const std::string current = manager ? manager->CurrentStageName() : "";
    if (current == "Puzzle") sawPuzzle = true;
    // With autoplay the menu waits until the level has been played: opened first, it would stand in the
    // way of the auto-pilot's level.
    if (!options.menu.empty() && !menuOpened && current == "Home" && !(manager && manager->IsLoadRunning()) &&
        (!options.autoplay || sawPuzzle))
      if (auto* menu = engine.FindObjectOfType<field::MainMenu>(); menu && menu->GetActive() && menu->IsWaiting()) {
        // The main menu's button of that menu, pressed as the player would (the friends are the room's).
        menuOpened = true;
        const auto button = MenuButtonOf(options.menu);
        if (button == field::MenuButtons::FriendButton) menu->SetType(static_cast<int>(field::MenuType::RoomMenu));
        if (auto* b = menu->ButtonAt(button)) b->Press();
      }
    if (!loggedIn && net::NetUtil::Instance().WasLogin) {
      loggedIn = true;
      std::printf("login: online\n");
    }
    // With autoplay, home counts as the end only once the level has been played.
    const bool loading = manager && manager->IsLoadRunning();
    const bool atStage = current == endStage && !loading && (!options.autoplay || endStage != "Home" || sawPuzzle) &&
                         DownloadShown(engine, endStage) && TitleShown(engine, endStage) && NoWipeOver(engine) &&
                         (options.menu.empty() || menuOpened);
    const bool atMenu = endStage == kStopAtMenu && current == "Home" && !loading && MenuWaiting(engine);
    const bool atTalk = endStage == kStopAtTalk && !loading && StoryLineWaiting(engine);
    const bool arrived = atStage || atMenu || atTalk || *stopDialogOpened;
    if (arrived) ended = true;
    if (options.frames < 0 && !endStage.empty() && arrived && endCountdown < 0)
      // the fade-in ends and the stage is seen (with a menu asked for, that too); a dialog is seen once it
      // has faded in
      endCountdown = *stopDialogOpened ? kDialogSeenFrames
                     : !options.menu.empty() ? 180
                     : atMenu               ? 30
                     : atTalk               ? 20
                     : options.stopAt.empty() ? 45
                                              : 2;
    // A menu is seen once what it asked the server for has come.
    const bool menuAwaitsAnswer = !options.menu.empty() && pacer.IsWaiting();
    if (endCountdown > 0 && !(endCountdown == 1 && menuAwaitsAnswer) && --endCountdown == 0) {
      ++f;
      break;
    }
  }
  // A run cut off by its frame bound before it came where it was going has not done what was asked.
  const bool cutOff = !ended && !endStage.empty();
  if (cutOff) {
    std::string goal = "the stage " + endStage;
    if (options.autoplay && endStage == "Home") goal = sawPuzzle ? "home after the level" : "the level played from home";
    if (!options.menu.empty()) goal = "the menu " + options.menu + " opened at home";
    std::fprintf(stderr, "matchtale: stopped after %d frames (%.1f s of game time) before reaching %s: %s\n", f,
                 f * kStep, goal.c_str(), WhereTheRunStands().c_str());
  }
  if (!windowed) headless.Render(list);
  if (!options.screenshot.empty()) {
    bool ok = windowed ? window->SavePng(options.screenshot, error) : headless.SavePng(options.screenshot, error);
    if (!ok) {
      std::fprintf(stderr, "matchtale: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("screenshot written to %s\n", options.screenshot.c_str());
  }
  if (!options.texts.empty() && !WriteDrawnTexts(list, options.texts, error)) {
    std::fprintf(stderr, "matchtale: %s\n", error.c_str());
    return 1;
  }
  FlushRecords(engine);
  std::printf("frames %d, objects %zu\n", f, engine.ObjectCount());
  return cutOff ? 1 : 0;
}

}  // namespace app
