/*
 * Loads a level, builds its session and player side inside a component of the scene, and lets it
 * run in the window or headless. For the window, BuildLevelScene sets up the services, then
 * registers a scene callback that builds whatever level g_next names and publishes the holder in
 * g_holder. The holder's Update watches the flow and puts up the way-on screen once the level is
 * left; its buttons go through PressLevelWayOn to Switch, which rewrites g_next and loads the same
 * scene again. The headless run calls Build directly and leaves g_holder null, so the Current...
 * functions return null there.
 */
#include "app/LevelRunner.h"

#include "app/LevelDialogsWindow.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/LevelPlayerSideView.h"
#include "app/LevelView.h"
#include "app/QuitSignal.h"
#include "engine/Disposable.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/GameParameter.h"
#include "net/NetSettings.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/flow/AppStateBridge.h"
#include "puzzle/flow/FlowSettings.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"
#include "services/sound/SoundStartup.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"

namespace app {

puzzle::flow::FlowSettings LevelFlowSettings() {
  // The level cap from the master settings when they hold it; the shipped default otherwise.
  return ui::GameFlowSettings();
}

namespace {

using puzzle::flow::LevelDataManager;
using puzzle::flow::LevelSession;

constexpr const char* kLevelScene = "Level";
// Above the HUD and the player side's controls, below the dialogs' system canvas.
constexpr int kWayOnSortingOrder = 60;


// The game parameters of a level opened straight from the command line (the title flow loads them
// otherwise): the display limits and the help page, served by the static file server.
void InstallGameParameters(engine::Engine& e) {
  // Parameters that are already present win, so a second call changes nothing.
  if (foundation::GameParameter::Instance()) return;
  static foundation::GameParameter params;
  params.CategoryLimits = {{"Heart", "", 5, 99, "99+"}, {"Coin", "", 999999, 9999999, "-"},
                           {"HelpItem", "", 99, 99, "99+"}, {"BoosterItem", "", 99, 99, "99+"},
                           {"Star", "", 9999, 9999, "-"}};
  auto* net = e.GetService<net::NetSettings>();
  // Without the network settings service the address has no server part and is just
  // "/files/pages/help.html".
  params.WebViewURLs = {{"Help", "ヘルプ", (net ? net->staticServer : std::string()) + "/files/pages/help.html"}};
  params.Setup();
}

// Both tests must hold: with a cap of 50, level 51 is refused even when its file is there. The cap
// is tested first, so a number above it never reaches the disk.
bool LevelExists(const LevelRunOptions& o, int level) {
  return level <= LevelFlowSettings().MaxLevel() &&
         std::filesystem::is_regular_file(std::filesystem::path(o.contentDir) / "levels" / LevelDataManager::LevelAddress(level));
}

// The session lives as long as the scene: it is held by a component of its own object.
class LevelSceneHolder : public engine::Component {
 public:
  // The player side is built on a reference to this session's flow. Members are destroyed in
  // reverse order of declaration, so swapping these two would destroy the flow while the side
  // still refers to it.
  std::unique_ptr<LevelSession> session;
  std::unique_ptr<puzzle::flow::LevelPlayerSide> side;  // destroyed before the session
  puzzle::board::LevelData level;
  LevelRunOptions options;
  // Differs from a starting count of zero or more, so the first Update logs the opening figures.
  int lastLoggedMoves = -1;
  bool booked = false;  // a failure was booked in this attempt
  engine::CompositeDisposable subscriptions;
  LevelWayOn wayOn;
  // Captions with what they do, in button order. PressLevelWayOn runs the first entry whose
  // caption matches, so captions must stay distinct.
  std::vector<std::pair<std::string, std::function<void()>>> actions;

  void Update() override {
    // The component exists before Build gives it a session, and keeps none when the level fails to
    // load.
    if (!session) return;
    auto& flow = *session->flow;
    const int moves = flow.moves.RemainMove();
    if (moves != lastLoggedMoves) {
      lastLoggedMoves = moves;
      std::string targets;
      for (const auto& icon : flow.waves.TargetIcons) targets += " " + std::to_string(icon.Number());
      engine::Log::Debug("moves {}, targets{}, gauge {:.0f}, coins {}", moves, targets, flow.gauge.Gauge, flow.coins.CoinCount);
    }
    if (flow.IsReturningToField && !wayOn.shown) ShowWayOn();
  }

  // In place of the field: the figures of the level just left and where to go from here.
  void ShowWayOn() {
    auto& flow = *session->flow;
    const auto outcome = session->Outcome();
    const bool cleared = outcome.result == puzzle::board::ResultType::Clear;
    // Either source is enough: the failure event noted in `booked`, or the flow's own result. A
    // clear still takes precedence in the title, and with neither the level counts as broken off.
    const bool failed = booked || flow.result.ResultType == puzzle::board::ResultType::Failed;
    wayOn.shown = true;
    wayOn.title = fmt::format("レベル{} {}", options.level, cleared ? "クリア" : failed ? "失敗" : "中断");
    wayOn.figures = fmt::format("使った手数 {}   目標 {}/{}   コイン {}", outcome.movesUsed, outcome.targetsMet,
                                outcome.targetsTotal, outcome.coins);
    if (cleared) {
      // A clear with an empty star list is shown as one star; three gained stars are shown as
      // three.
      const auto stars = side->gainResource.Stars.size();
      wayOn.figures += fmt::format("   スター {}", stars == 0 ? 1 : stars);
    }
    actions.clear();
    // The last level has no successor, so its screen offers just the two buttons below.
    if (LevelExists(options, options.level + 1)) {
      const int next = options.level + 1;
      actions.push_back({"次のレベル", [this, next] { Switch(next); }});
    }
    const int same = options.level;
    actions.push_back({"もう一度", [this, same] { Switch(same); }});
    actions.push_back({"終了", [] { RequestQuit(); }});
    wayOn.buttons.clear();
    for (const auto& a : actions) wayOn.buttons.push_back(a.first);
    BuildWayOnView();
  }

  // Both are defined further down because their bodies need g_holder and g_next, which are
  // declared after this class.
  void Switch(int level);
  void OnDestroy() override;

  void BuildWayOnView() {
    namespace builder = ui::DialogBuilder;
    auto* canvasGo = engine::GameObject::Create<engine::RectTransform>("WayOn", transform());
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kWayOnSortingOrder);
    canvasGo->AddComponent<engine::CanvasScaler>()->referenceResolution = {1280, 720};
    canvas->UpdateLayout();
    auto* dim = builder::NewRect("Dim", canvasGo->transform(), {0, 0}, {1, 1});
    builder::AddPanel(dim, {0, 0, 0, 0.75f});
    auto* panel = builder::NewRect("Panel", canvasGo->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {720, 330});
    builder::AddPanel(panel, {0.96f, 0.94f, 0.89f, 1}, "UI/dialog_frame");
    auto* title = builder::NewRect("Title", panel, {0, 1}, {1, 1}, {0, -50}, {0, 60});
    builder::AddText(title, wayOn.title, 40, engine::TextAnchor::MiddleCenter, {0.16f, 0.14f, 0.12f, 1});
    auto* figures = builder::NewRect("Figures", panel, {0, 1}, {1, 1}, {0, -120}, {-40, 50});
    builder::AddText(figures, wayOn.figures, 24, engine::TextAnchor::MiddleCenter, {0.25f, 0.22f, 0.2f, 1});
    const float width = 200, gap = 20;
    // ShowWayOn adds at least two actions, so the unsigned size() - 1 cannot wrap. Three buttons
    // take 3 * 200 + 2 * 20 = 640, inside the panel's 720; a fourth would need 860.
    const float total = static_cast<float>(actions.size()) * width + static_cast<float>(actions.size() - 1) * gap;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      auto* b = builder::AddButton(panel, actions[i].first, actions[i].first, {width, 56});
      auto* rt = static_cast<engine::RectTransform*>(b->transform());
      rt->SetAnchors({0.5f, 0}, {0.5f, 0});
      // Measured from the middle of the panel's lower edge to the button's centre. With three
      // buttons the total is 640, giving x = -320 + 100 = -220, then 0 and 220; with two it gives
      // -110 and 110.
      rt->SetAnchoredPosition({-total / 2 + width / 2 + static_cast<float>(i) * (width + gap), 70});
      const std::string caption = actions[i].first;
      // The click carries its own copy of the caption and looks the action up again through
      // g_holder, so a click and a call from a tool take the same path.
      b->onClick().Subscribe([caption](const engine::Unit&) { PressLevelWayOn(caption); }).AddTo(this);
    }
  }
};

// Not an owner: set by the scene callback after a successful Build and cleared when that holder is
// destroyed.
LevelSceneHolder* g_holder = nullptr;
LevelRunOptions g_next;  // the level the scene "Level" builds

// Null with the reason in `error` when the level cannot be loaded; the scene object then remains,
// without a session. Everything that listens to the flow is attached before Start, so nothing that
// happens during the start is missed.
LevelSceneHolder* Build(const LevelRunOptions& o, std::string& error) {
  auto* go = engine::GameObject::Create("LevelScene");
  auto* holder = go->AddComponent<LevelSceneHolder>();
  holder->options = o;
  if (!LoadLevel(o, holder->level, error)) return nullptr;
  holder->session = LevelSession::FromContent(o.contentDir);
  // The player's counters come from the app data and go back to it when the level is left.
  auto* flow = holder->session->flow.get();
  puzzle::flow::LoadFromAppData(flow->ctx.app);
  // Set after the load, so the level being run stands whatever the app data brought.
  flow->ctx.app.PuzzleLevel = o.level;
  // The callback is stored in the flow it points to, so the plain pointer is good while the flow
  // lives.
  flow->onReturnToHome = [flow] { puzzle::flow::SaveToAppData(flow->ctx.app); };
  // Without a window the player side answers the failure path's dialogs like the automatic player: one
  // coin continue, no retry.
  auto& e = engine::Engine::Current();
  if (!e.GetService<puzzle::flow::ILevelDialogPresenter>()) {
    auto presenter = std::make_shared<puzzle::flow::PolicyDialogPresenter>();
    presenter->policy = puzzle::flow::AutoPlayerDialogPolicy(1, 0);
    e.SetService<puzzle::flow::ILevelDialogPresenter>(presenter);
  }
  holder->side = std::make_unique<puzzle::flow::LevelPlayerSide>(*holder->session->flow);
  holder->side->Wire();
  holder->subscriptions.Add(holder->side->gameOver.OnLevelFailObservable().Subscribe([holder](const engine::Unit&) {
    holder->booked = true;
  }));
  // A retry begins a new attempt: after a failure and a retry, leaving the level is no longer
  // titled as failed on account of the earlier one.
  holder->subscriptions.Add(flow->OnRetryObservable().Subscribe([holder](const engine::Unit&) { holder->booked = false; }));
  holder->session->Start(holder->level);
  return holder;
}

void LevelSceneHolder::OnDestroy() {
  // The subscriptions hold a plain pointer to this holder, so they must end with it.
  subscriptions.Dispose();
  // If another holder has already taken the place, the end of this one must not clear it.
  if (g_holder == this) g_holder = nullptr;
}

void LevelSceneHolder::Switch(int level) {
  // Just the level number changes; the content folder and autoplay carry over from the running
  // level.
  g_next.level = level;
  // Loading the scene may destroy this holder, so no member is touched afterwards.
  engine::Engine::Current().LoadScene(kLevelScene);
}

}  // namespace

// Refuses in three stages: no such level, a file the loader rejects, a layout the board rejects.
// `out` is written before the layout check, so after a false return its contents are not to be
// used.
bool LoadLevel(const LevelRunOptions& o, puzzle::board::LevelData& out, std::string& error) {
  const auto root = std::filesystem::path(o.contentDir);
  puzzle::flow::FolderLevelFileSource source(root / "levels");
  const auto settings = LevelFlowSettings();
  if (o.level > settings.MaxLevel() || !LevelExists(o, o.level)) {
    error = fmt::format("there is no level {} (levels 1 to {} are in {})", o.level,
                        std::min(settings.MaxLevel(), [&] {
                          // Counts the unbroken run from level 1: with files for 1, 2 and 4 the
                          // message says 1 to 2. LevelExists fails above the cap, which also
                          // bounds the loop.
                          int n = 0;
                          while (LevelExists(o, n + 1)) ++n;
                          return n;
                        }()),
                        (root / "levels").string());
    return false;
  }
  if (!LevelDataManager::LoadLevelDataFromLocal(o.level, source, settings, &error)) {
    // A reason given by the loader is kept; this general one fills in when there is none.
    if (error.empty()) error = fmt::format("level {} cannot be loaded", o.level);
    return false;
  }
  out = *LevelDataManager::CurrentLevelData();
  if (auto layout = puzzle::board::CheckLevelLayout(out)) {
    error = LevelDataManager::LevelAddress(o.level) + ": " + *layout;
    return false;
  }
  return true;
}

bool BuildLevelScene(engine::Engine& engine, const LevelRunOptions& options, std::string& error) {
  // The level is loaded once here to report a broken one before the window shows anything.
  puzzle::board::LevelData probe;
  // Returning here leaves the engine without new services, sound or a registered scene. The probe
  // is discarded, and Build loads the level again.
  if (!LoadLevel(options, probe, error)) return false;
  // Has to precede the scene load, since Build falls back to the automatic presenter when the
  // engine has none by then.
  InstallWindowLevelDialogs(engine, options.autoplay);
  services::SoundStartOptions sound;
  sound.sheetFolder = std::filesystem::path(options.contentDir) / "sound";
  sound.openDevice = true;
  services::StartGameSound(sound, "bgm_puzzle");
  InstallGameParameters(engine);
  LoadBuiltInMessages(options.contentDir);
  LoadBuiltInItems(options.contentDir);
  g_next = options;
  // The callback reads g_next when it runs instead of capturing `options`, which lets Switch reuse
  // this one registration for another level.
  engine.RegisterScene(kLevelScene, [] {
    std::string why;
    auto* holder = Build(g_next, why);
    // The probe covered just the first level. One reached later through Switch can still fail
    // here, where there is no caller to tell, so the reason is logged and the game quits.
    if (!holder) {
      engine::Log::Error("level {}: {}", g_next.level, why);
      RequestQuit();
      return;
    }
    g_holder = holder;
    // The dialogs' canvas, over the HUD and the way-on screen.
    auto* system = engine::GameObject::Create<engine::RectTransform>(ui::ShieldScreen::SystemCanvasName);
    auto* canvas = system->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(100);
    system->AddComponent<engine::CanvasScaler>()->referenceResolution = {1280, 720};
    canvas->UpdateLayout();
    services::InstallVolumeSwitches(holder->side->settings);
    // The views work on objects owned by the holder, so they are added once Build has completed
    // it.
    AddLevelView(*holder->session->flow, holder->session->scene, holder->session->play);
    AddLevelPlayerSideView(*holder->side);
    if (g_next.autoplay) holder->session->scene.board->SetIsAutoPlay(true);
  });
  // The callback returns nothing, so a failed Build shows by g_holder staying null.
  return engine.LoadScene(kLevelScene) && g_holder;
}

int RunLevelHeadless(engine::Engine&, const LevelRunOptions& options, const std::function<bool()>& stop) {
  engine::Log::SetConsoleOutput(false);
  LoadBuiltInItems(options.contentDir);
  std::string error;
  auto* holder = Build(options, error);
  if (!holder) {
    std::fprintf(stderr, "matchtale: %s\n", error.c_str());
    return 1;
  }
  auto outcome = holder->session->PlayToEnd(options.autoplay, 30LL * 60 * 30, 1.0 / 30.0, stop);
  std::printf("level %d: %s (seed %llu)\n", options.level, puzzle::flow::DescribeOutcome(outcome).c_str(),
              static_cast<unsigned long long>(engine::Engine::Current().random.seed()));
  // Asked once more to learn whether the stop ended the play, so `stop` must keep answering true
  // once it has. An empty function would throw if called, hence the first test.
  const bool stopped = stop && stop();
  if (!outcome.finished && !stopped) std::printf("held: %s\n", puzzle::flow::DescribeHold(*holder->session).c_str());
  // Saves on a result, a stop or an undecided end alike, without relying on the flow having called
  // onReturnToHome.
  puzzle::flow::SaveToAppData(holder->session->flow->ctx.app);
  return outcome.finished || stopped ? 0 : 3;
}

// Borrowed pointers: they are good until the scene is replaced, so fetch them again after a level
// switch.
puzzle::flow::LevelSession* CurrentLevelSession() { return g_holder ? g_holder->session.get() : nullptr; }
puzzle::flow::LevelPlayerSide* CurrentLevelPlayerSide() { return g_holder ? g_holder->side.get() : nullptr; }

const LevelWayOn* CurrentLevelWayOn() { return g_holder ? &g_holder->wayOn : nullptr; }

bool PressLevelWayOn(const std::string& caption) {
  if (!g_holder || !g_holder->wayOn.shown) return false;
  for (const auto& [name, action] : g_holder->actions)
    if (name == caption) {
      auto run = action;  // the scene switch may destroy the holder
      // Return at once after this: the loop's references into the holder's actions may already be
      // gone.
      run();
      return true;
    }
  return false;
}

}  // namespace app
