#include "app/LevelRunner.h"
#include "app/LevelDialogsWindow.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/masterdata/MstSettings.h"
#include "app/LevelView.h"
#include "app/LevelPlayerSideView.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/flow/AppStateBridge.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"
#include "services/sound/SoundStartup.h"

namespace app {
namespace {

using puzzle::flow::LevelDataManager;
using puzzle::flow::LevelSession;

// The session lives as long as the scene: it is held by a component of its own object.
class LevelSceneHolder : public engine::Component {
 public:
  std::unique_ptr<LevelSession> session;
  std::unique_ptr<puzzle::flow::LevelPlayerSide> side;  // destroyed before the session
  puzzle::board::LevelData level;
  int lastPrintedMoves = -1;
  void Update() override {
    if (!session) return;
    auto& flow = *session->flow;
    if (flow.gameOverScreen.IsActive) flow.gameOverScreen.GiveUp();
    const int moves = flow.moves.RemainMove();
    if (moves != lastPrintedMoves) {
      lastPrintedMoves = moves;
      std::string targets;
      for (const auto& icon : flow.waves.TargetIcons) targets += " " + std::to_string(icon.Number());
      std::printf("moves %d, targets%s, gauge %.0f, coins %d\n", moves, targets.c_str(), flow.gauge.Gauge,
                  flow.coins.CoinCount);
    }
  }
};

bool Load(const LevelRunOptions& o, puzzle::board::LevelData& out) {
  const auto root = std::filesystem::path(o.contentDir);
  puzzle::flow::FolderLevelFileSource source(root / "levels");
  puzzle::flow::FlowSettings settings;
  // The level cap from the master settings when they hold it; the shipped default otherwise.
  settings.masterSetting = [](std::string_view key) -> std::optional<std::string> {
    constexpr const char* kNone = "\x01";
    auto value = net::MstSettings::GetValue<std::string>(key, kNone);
    if (value == kNone) return std::nullopt;
    return value;
  };
  if (!LevelDataManager::LoadLevelDataFromLocal(o.level, source, settings)) {
    std::fprintf(stderr, "matchtale: level %d cannot be loaded from %s\n", o.level, (root / "levels").c_str());
    return false;
  }
  out = *LevelDataManager::CurrentLevelData();
  return true;
}

LevelSceneHolder* Build(const LevelRunOptions& o) {
  auto* go = engine::GameObject::Create("LevelScene");
  auto* holder = go->AddComponent<LevelSceneHolder>();
  if (!Load(o, holder->level)) return nullptr;
  holder->session = LevelSession::FromContent(o.contentDir);
  // The player's counters come from the app data and go back to it when the level is left.
  auto* flow = holder->session->flow.get();
  puzzle::flow::LoadFromAppData(flow->ctx.app);
  flow->ctx.app.PuzzleLevel = o.level;
  flow->onReturnToHome = [flow] { puzzle::flow::SaveToAppData(flow->ctx.app); };
  // The player side answers the failure path's dialogs like the automatic player: one coin continue, no retry.
  auto& e = engine::Engine::Current();
  if (!e.GetService<puzzle::flow::ILevelDialogPresenter>()) {
    auto presenter = std::make_shared<puzzle::flow::PolicyDialogPresenter>();
    presenter->policy = puzzle::flow::AutoPlayerDialogPolicy(1, 0);
    e.SetService<puzzle::flow::ILevelDialogPresenter>(presenter);
  }
  holder->side = std::make_unique<puzzle::flow::LevelPlayerSide>(*holder->session->flow);
  holder->side->Wire();
  holder->session->Start(holder->level);
  return holder;
}

}  // namespace

bool BuildLevelScene(engine::Engine& engine, const LevelRunOptions& options) {
  InstallWindowLevelDialogs(engine);
  services::SoundStartOptions sound;
  sound.sheetFolder = std::filesystem::path(options.contentDir) / "sound";
  sound.openDevice = true;
  services::StartGameSound(sound, "bgm_puzzle");
  auto* holder = Build(options);
  if (!holder) return false;
  services::InstallVolumeSwitches(holder->side->settings);
  AddLevelView(*holder->session->flow, holder->session->scene, holder->session->play);
  AddLevelPlayerSideView(*holder->side);
  if (options.autoplay) holder->session->scene.board->SetIsAutoPlay(true);
  return true;
}

int RunLevelHeadless(engine::Engine&, const LevelRunOptions& options) {
  engine::Log::SetConsoleOutput(false);
  auto* holder = Build(options);
  if (!holder) return 1;
  auto outcome = holder->session->PlayToEnd(options.autoplay, 30LL * 60 * 30);
  std::printf("level %d: %s\n", options.level, puzzle::flow::DescribeOutcome(outcome).c_str());
  if (!outcome.finished) std::printf("held: %s\n", puzzle::flow::DescribeHold(*holder->session).c_str());
  puzzle::flow::SaveToAppData(holder->session->flow->ctx.app);
  return outcome.finished ? 0 : 3;
}

}  // namespace app
