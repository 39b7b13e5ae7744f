// A level started from the level select plays to its result in the puzzle stage, through the real level
// session: the boosters chosen in the dialog reach the board and leave the player's stock. With the story
// page running, the first level teaches its first swap through the shipped level script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/PuzzleStage.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/scene/TilemapRenderer.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/SaveData.h"
#include "net/masterdata/MstItemMaster.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "net/masterdata/Setup.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/TutorialFilterTilemap.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "script/JsonStorage.h"
#include "script/Wipe.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <class Package>
void LoadTable(const char* file) {
  net::MstManager::Instance().GetMstPackage<Package>()->Deserialize(Read(fs::path(MT_CONTENT_DIR) / "master" / file));
}

class LevelSelectPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    engine::Input::Reset();
    engine::Screen::SetSize(1280, 720);
    engine.random.InitState(5);
    m_dir = fs::temp_directory_path() / ("mt-levelselect-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    engine.SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    m_params = foundation::GameParameter::LoadFile(fs::path(MT_CONTENT_DIR) / "settings" / "GameParameter.json");
    ASSERT_NE(m_params, nullptr);
    m_params->Setup();
    net::Setup::Init();
    LoadTable<net::MstItemPackage>("MstItem.json");
    LoadTable<net::MstSettingsPackage>("MstSettings.json");
    LoadTable<net::MstMessagePackage>("MstMessage.json");
    net::MstItemMaster::RegisterService();
    foundation::SaveData::Instance().LoadSaveData();
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    engine::EventSystem::Get();
    auto* canvas = engine::GameObject::Create<engine::RectTransform>("SystemCanvas");
    canvas->AddComponent<engine::Canvas>()->UpdateLayout();
    m_canvas = canvas->transform();
    ui::UIUtil::BackKeyInitialize();
    ui::DialogBuilder::RegisterShieldTemplate();
    ui::RegisterPuzzleSelectTemplates();
    engine.SetService(std::make_shared<ui::PuzzleSelectSettings>(ui::PuzzleSelectSettings{fs::path(MT_CONTENT_DIR) / "levels"}));
    // The level's own dialogs answered as the headless game answers them.
    auto presenter = std::make_shared<puzzle::flow::PolicyDialogPresenter>();
    presenter->policy = puzzle::flow::AutoPlayerDialogPolicy(1, 0);
    engine.SetService<puzzle::flow::ILevelDialogPresenter>(presenter);
    app::RegisterPuzzleStage(engine, MT_CONTENT_DIR, false, true);
    engine.StepFrames(2, 1.0 / 60.0);
  }
  void TearDown() override {
    engine.DestroyAll();
    if (m_params) m_params->Clear();
    fs::remove_all(m_dir);
  }
  void Seconds(double s) { engine.StepFrames(static_cast<int>(s * 60), 1.0 / 60.0); }

  engine::Engine engine;
  foundation::AppData* app = nullptr;
  engine::Transform* m_canvas = nullptr;
  std::unique_ptr<foundation::GameParameter> m_params;
  fs::path m_dir;
};

TEST_F(LevelSelectPlayTest, TheChosenLevelPlaysToItsResultWithTheChosenBooster) {
  app->SetHeartCount(5);
  app->SetPuzzleLevel(1);
  foundation::Inventory::Items().Set("boost_WHoming", 2);
  engine::Task<ui::PuzzleSelectDialog*> load =
      ui::DialogTemplates::LoadTemplate<ui::PuzzleSelectDialog>("PuzzleDialog", m_canvas);
  ASSERT_TRUE(engine.StepUntil([&] { return load.IsCompleted(); }, 10));
  ui::PuzzleSelectDialog* dialog = load.GetResult();
  dialog->SetLevel(app->PuzzleLevel());
  engine::Task<void> show = dialog->ShowTask();
  ASSERT_TRUE(engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120));
  Seconds(0.8);
  ASSERT_FALSE(dialog->m_normaIcons.empty());  // the level's goals, from its file
  auto* booster = dialog->m_boosterItemButtons[0]->Toggle();
  ASSERT_TRUE(booster->interactable());
  booster->SetIsOn(true);
  engine.StepFrames(3, 1.0 / 60.0);
  dialog->m_playButton->Press();
  ASSERT_TRUE(engine.StepUntil([&] { return show.IsCompleted(); }, 120));
  ASSERT_EQ(app->BoostItemBox().size(), 1u);

  // The scene change loads the puzzle stage, which plays that level by itself to its end.
  engine.Instantiate("Stage/Puzzle");
  ASSERT_TRUE(engine.StepUntil([] { return app::FinishedPuzzleLevel() != 0; }, 60 * 600, 1.0 / 30.0));
  EXPECT_EQ(app::FinishedPuzzleLevel(), 1);
  EXPECT_EQ(foundation::Inventory::Get("boost_WHoming"), 1);  // taken at the first move
}

// The level scene with the story page: the shipped level script drives the level's named objects.
class LevelScriptPlayTest : public LevelSelectPlayTest {
 protected:
  void SetUp() override {
    LevelSelectPlayTest::SetUp();
    auto* root = engine::GameObject::Create("Script");
    js = root->AddComponent<script::JavaScriptEngine>();
    root->AddComponent<script::JavaScriptHandler>();
    scenes = root->AddComponent<script::JsSceneManager>();
    root->AddComponent<script::JsonStorage>();
    root->AddComponent<script::Wipe>();
    script::JavaScriptEngine::SetScriptFile(std::string(MT_CONTENT_DIR) + "/scripts/main.html");
    ASSERT_TRUE(engine.StepUntil([&] { return js->IsReady(); }, 600));
    scenes->SendTrigger("Puzzle").Forget();
    ASSERT_TRUE(engine.StepUntil([&] { return scenes->IsLoaded; }, 600));
  }
  // Level 1 in the puzzle stage, until its play opens (the start screen gone).
  void StartLevelOne() {
    app->SetHeartCount(5);
    app->SetPuzzleLevel(1);
    engine.Instantiate("Stage/Puzzle");
    ASSERT_TRUE(engine.StepUntil([&] { return (board = engine.FindObjectOfType<puzzle::board::BoardManager>()); }, 600));
    ASSERT_TRUE(engine.StepUntil([&] { return Log().find("start:Puzzle") != std::string::npos; }, 600)) << Log();
    auto* filterObject = engine.Find(puzzle::flow::TutorialFilterTilemap::ObjectName);
    ASSERT_NE(filterObject, nullptr);
    filter = filterObject->GetComponent<puzzle::flow::TutorialFilterTilemap>();
    layer = filterObject->GetComponent<engine::TilemapRenderer>();
  }
  std::string Log() { return js->Runtime().EvaluateToString("Story.log.join()").value_or("<error>"); }
  bool LogHas(const std::string& entry) { return Log().find(entry) != std::string::npos; }

  script::JavaScriptEngine* js = nullptr;
  script::JsSceneManager* scenes = nullptr;
  puzzle::board::BoardManager* board = nullptr;
  puzzle::flow::TutorialFilterTilemap* filter = nullptr;
  engine::TilemapRenderer* layer = nullptr;
};

TEST_F(LevelScriptPlayTest, TheFirstLevelDarkensAllButTheSuggestedSwapUntilTheFirstMatch) {
  StartLevelOne();
  ASSERT_TRUE(engine.StepUntil([&] { return LogHas("puzzle:tutorial"); }, 600)) << Log();
  ASSERT_TRUE(filter->IsActive);
  const std::vector<engine::Vector2Int> holes = filter->SuggestedCells();
  ASSERT_GE(holes.size(), 3u);
  // 31 x 21 cells, less one hole over each slot of the swap; every other slot of the board stays dark.
  EXPECT_EQ(layer->TileCount(), 31u * 21u - holes.size());
  for (const auto cell : holes) EXPECT_FALSE(layer->HasTile(cell)) << cell.x << "," << cell.y;
  const auto& rect = board->BoardRect;
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (std::find(holes.begin(), holes.end(), engine::Vector2Int{x, y}) == holes.end()) {
        EXPECT_TRUE(layer->HasTile({x, y})) << x << "," << y;
      }
    }
  // A hole lies over its slot: the cell's centre is the slot's place on the board's grid.
  auto* slot = board->GetSlot(holes[0]);
  ASSERT_NE(slot, nullptr);
  const engine::Vector3 centre = layer->GetCellCenterWorld(holes[0]);
  EXPECT_NEAR(centre.x, slot->transform()->position().x, 1e-3f);
  EXPECT_NEAR(centre.y, slot->transform()->position().y, 1e-3f);

  // The automatic player takes the suggested swap; its match ends the tutorial.
  board->SetIsAutoPlay(true);
  ASSERT_TRUE(engine.StepUntil([&] { return LogHas("puzzle:tutorialDone"); }, 600)) << Log();
  EXPECT_FALSE(filter->IsActive);
  EXPECT_EQ(layer->TileCount(), 0u);
  EXPECT_EQ(js->Runtime().ErrorCount(), 0);
}

TEST_F(LevelScriptPlayTest, AScriptMovesTheClearTelopWithANamedEasingAndAWrongNameFails) {
  foundation::AppData::Instance()->SetValue("PuzzleClearTotal", foundation::JsonNode(foundation::JsonValue(1)));
  StartLevelOne();
  auto* telop = foundation::ScriptTargetRegistry().FindTarget(puzzle::flow::ClearTelop::ObjectName).As<puzzle::flow::ClearTelop>();
  ASSERT_NE(telop, nullptr);  // registered from the scene's start, before the clear shows it
  js->Runtime().Evaluate(
      "Game.call('ClearTelop', 'DOMove', { pos: [40, -30, 0], duration: 0.5, easing: 'InOutSine' })"
      "  .then(() => Game.call('ClearTelop', 'DOMove', { pos: [0, 0, 0], duration: 0.5, easing: 'inOutSine' }))"
      "  .then(() => Story.log.push('moved'), (e) => Story.log.push('refused:' + e.message))");
  ASSERT_TRUE(engine.StepUntil([&] { return LogHas("refused:"); }, 600)) << Log();
  EXPECT_TRUE(LogHas("unknown easing")) << Log();
  Seconds(0.7);
  const engine::Vector3 at = telop->transform()->localPosition();
  EXPECT_NEAR(at.x, 40, 1e-3f);
  EXPECT_NEAR(at.y, -30, 1e-3f);
  // A player who has cleared a level is not taught again.
  EXPECT_FALSE(LogHas("puzzle:tutorial"));
  EXPECT_FALSE(filter->IsActive);
}

}  // namespace
