#include "app/PuzzleStage.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "app/LevelPlayerSideView.h"
#include "app/LevelRunner.h"
#include "app/LevelView.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/appstate/AppData.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/flow/AppStateBridge.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puppet/PuppetSettings.h"
#include "script/JavaScriptEngine.h"
#include "script/JsSceneManager.h"
#include "script/Talk.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/script/StoryDialogs.h"
#include "services/sound/SoundStartup.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// What the stages of this engine have played (a service of the engine, so each run starts afresh).
struct PuzzleStageRecord {
  int finishedLevel = 0;
};

// The puzzle stage: the level after the player's last cleared one, played from the app data and left for
// home when it ends. What the level made at the scene's root goes with the stage.
class PuzzleStage : public engine::Component, public foundation::IBeforeDestroyEventHandler {
 public:
  std::string contentDir;
  bool windowed = false;
  bool autoplay = false;
  std::unique_ptr<puzzle::flow::LevelSession> session;
  std::unique_ptr<puzzle::flow::LevelPlayerSide> side;
  puzzle::board::LevelData level;
  std::set<engine::GameObject*> before;
  bool finished = false;
  bool resultShown = false;
  engine::Subscription talkEnd;

  void OnBeforeDestroy() override {
    talkEnd.Dispose();
    side.reset();
    session.reset();
    for (auto* go : engine::Engine::Current().RootObjects())
      if (!before.count(go) && go != gameObject()->transform()->root()->gameObject()) engine::Destroy(go);
  }

 protected:
  void Start() override {
    for (auto* go : engine::Engine::Current().RootObjects()) before.insert(go);
    auto* app = foundation::AppData::Instance();
    const int number = std::max(1, app ? app->PuzzleLevel() : 1);
    if (!Load(number)) {
      // No level to play: back home.
      boot::SceneTransitionManager::SendInitialized();
      if (auto* c = boot::SceneTransitionContainer::Instance()) c->SendTrigger("ToHome");
      return;
    }
    const auto boardDir = fs::path(contentDir) / "board";
    session = std::make_unique<puzzle::flow::LevelSession>((boardDir / "bomb_rules.json").string(),
                                                           (boardDir / "bomb_settings.json").string());
    auto* flow = session->flow.get();
    puzzle::flow::LoadFromAppData(flow->ctx.app);
    flow->ctx.app.PuzzleLevel = number;
    flow->onReturnToHome = [this, flow] {
      puzzle::flow::SaveToAppData(flow->ctx.app);
      finished = true;
      if (auto* record = engine::Engine::Current().GetService<PuzzleStageRecord>())
        record->finishedLevel = flow->ctx.app.PuzzleLevel;
      PrintResult(flow->ctx.app.PuzzleLevel);
      std::printf("level %d: back home, coins %d\n", flow->ctx.app.PuzzleLevel, flow->coins.CoinCount);
      if (auto* c = boot::SceneTransitionContainer::Instance()) c->SendTrigger("ToHome");
    };
    side = std::make_unique<puzzle::flow::LevelPlayerSide>(*flow);
    side->Wire();
    services::InstallVolumeSwitches(side->settings);
    const bool scripted = UseStoryScripts(*flow);
    session->Start(level);
    std::printf("level %d: started, %d moves\n", number, level.m_moves);
    std::fflush(stdout);
    if (windowed) {
      AddLevelView(*flow, session->scene, session->play);
      AddLevelPlayerSideView(*side);
    }
    if (autoplay) session->scene.board->SetIsAutoPlay(true);
    // With the story page the talk reports the stage ready once the level's scene script is.
    if (!scripted) boot::SceneTransitionManager::SendInitialized();
  }

  // The level's result, once its clear or game-over screen comes up, as an object that the scenario runners
  // find by name ("LevelResult", its text "clear" or "game over").
  void Update() override {
    if (resultShown || !session || !session->flow) return;
    auto* flow = session->flow.get();
    const bool cleared = flow->clearScreen.IsActive;
    if (!cleared && !flow->gameOverScreen.IsActive) return;
    resultShown = true;
    auto* marker = engine::GameObject::Create("LevelResult", gameObject()->transform());
    marker->AddComponent<engine::Text>()->SetText(cleared ? "clear" : "game over");
  }

 private:
  // "level N: cleared in M moves, stars T, coins +C" or "level N: failed after M moves, targets X/Y, coins +C".
  void PrintResult(int number) {
    const puzzle::flow::LevelOutcome o = session->Outcome();
    if (o.result == puzzle::board::ResultType::Clear)
      std::printf("level %d: cleared in %d moves, stars %zu, coins +%d\n", number, o.movesUsed,
                  side ? side->gainResource.Stars.size() : std::size_t{0}, o.coins);
    else
      std::printf("level %d: failed after %d moves, targets %d/%d, coins +%d\n", number, o.movesUsed, o.targetsMet,
                  o.targetsTotal, o.coins);
    std::fflush(stdout);
  }

  bool Load(int number) {
    puzzle::flow::FolderLevelFileSource source(fs::path(contentDir) / "levels");
    const puzzle::flow::FlowSettings settings = LevelFlowSettings();
    if (!puzzle::flow::LevelDataManager::LoadLevelDataFromLocal(number, source, settings)) {
      engine::Log::Error("the puzzle stage has no level {}", number);
      return false;
    }
    level = *puzzle::flow::LevelDataManager::CurrentLevelData();
    return true;
  }

  // The stage's script bridge, once its page runs, is the level's script partner: the level's triggers go
  // to the page's puzzle scene, the level starts when that scene is ready, and the talk after a cleared
  // level ends when the scripts end it. Without a running page the level plays with its built-in partner.
  bool UseStoryScripts(puzzle::flow::LevelFlow& flow) {
    auto* js = script::JavaScriptEngine::TryInstance();
    if (!js || !js->IsReady()) return false;
    engine::Log::Info("the puzzle stage: the level's triggers go to the story page");
    engine::Engine::Current().SetService<foundation::IScriptBridge>(
        std::shared_ptr<foundation::IScriptBridge>(std::shared_ptr<void>(), js));
    flow.scriptReady = [] {
      auto* scenes = script::JsSceneManager::TryInstance();
      return scenes && scenes->IsReady;
    };
    // The level's script captions its tutorial with the story's telop, over the level's own screens.
    ui::StoryDialogBuilder::BuildTelop(
        ui::DialogBuilder::NewCanvas("LevelStoryCanvas", gameObject()->transform(), 60)->transform());
    auto* talk = engine::GameObject::Create("Talk", gameObject()->transform())->AddComponent<script::Talk>();
    talkEnd = talk->OnTalkEnd().Subscribe([&flow](const engine::Unit&) { flow.clearScreen.OnTalkEnd(); });
    return true;
  }
};

}  // namespace

namespace {
// The level's Mimlet is the player's puzzle puppet, named as in the puppet settings.
class SettingsPuppetNames : public puzzle::gimmicks::IPuppetNames {
 public:
  std::string GetName(int puppetKind) const override {
    if (!puppet::PuppetSettings::HasInstance() || puppetKind < 0 || puppetKind >= puppet::KindCount) return {};
    return puppet::PuppetSettings::Instance().Item(static_cast<puppet::Kind>(puppetKind)).name();
  }
  int CurrentPuzzlePuppet() const override {
    auto* app = foundation::AppData::TryInstance();
    return app && app->IsStarted() ? app->PuzzlePuppet() : 0;
  }
};
}  // namespace

void RegisterPuzzleStage(engine::Engine& engine, const std::string& contentDir, bool windowed, bool autoplay) {
  engine.SetService(std::make_shared<PuzzleStageRecord>());
  engine.SetService<puzzle::gimmicks::IPuppetNames>(std::make_shared<SettingsPuppetNames>());
  engine.RegisterTemplate("Stage/Puzzle", [contentDir, windowed, autoplay](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Puzzle", parent);
    auto* stage = go->AddComponent<PuzzleStage>();
    stage->contentDir = contentDir;
    stage->windowed = windowed;
    stage->autoplay = autoplay;
    return go;
  });
}

int FinishedPuzzleLevel() {
  auto* record = engine::Engine::Current().GetService<PuzzleStageRecord>();
  return record ? record->finishedLevel : 0;
}

}  // namespace app
