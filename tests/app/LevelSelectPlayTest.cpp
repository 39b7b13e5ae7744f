// A level started from the level select plays to its result in the puzzle stage, through the real level
// session: the boosters chosen in the dialog reach the board and leave the player's stock.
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
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/SaveData.h"
#include "net/masterdata/MstItemMaster.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "net/masterdata/Setup.h"
#include "puzzle/flow/LevelDialogPresenter.h"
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

}  // namespace
