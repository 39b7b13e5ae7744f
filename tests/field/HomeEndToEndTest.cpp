// The real start-up from a fresh install against the real game server, as far as the home field: the
// download puts the story scripts in place, the home stage stands with its field manager, grow manager and
// main menu, the field's scene script starts with the field's snapshot and shows the menu, and the menu's
// level button opens the level select through the scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "tests/net/GameServerSupport.h"
#include "boot/AutoPilot.h"
#include "boot/GameBoot.h"
#include "boot/SceneTransitionManager.h"
#include "puppet/PuppetTemplates.h"
#include "engine/Engine.h"
#include "engine/assets/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "field/FieldManager.h"
#include "field/FieldTemplates.h"
#include "field/GrowManager.h"
#include "field/HomeStage.h"
#include "field/MainMenu.h"
#include "net/NetSettings.h"
#include "net/masterdata/MasterDataSettings.h"
#include "script/JavaScriptEngine.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/stages/BootScreens.h"

namespace {

namespace fs = std::filesystem;

class HomeEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    dir = fs::temp_directory_path() / fmt::format("mt-home-e2e-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string serverError;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 4, serverError);
    ASSERT_TRUE(server) << serverError;

    game = test::MakeDeviceGame(dir, *server, "device-home-e2e");
    screens = ui::InstallBootScreens(*game, true);
    field::RegisterFieldContent();
    field::HomeStage::RegisterTemplates();
    puppet::RegisterPuppetContent(*game);
    engine::Assets::Get().SetArtFolder(MT_ART_DIR);
    boot::BootOptions options;
    options.contentFolder = fs::path(MT_SOURCE_DIR) / "content";
    std::string error;
    ASSERT_TRUE(boot::StartGame(options, &error)) << error;
    engine::GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : engine::Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    if (game) game->DestroyAll();
    game.reset();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Frames of 1/60 s while the network answers in real time, until `done` or about 40 s.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 16000; ++i) {
      if (done()) return true;
      game->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  std::string Eval(const std::string& code) {
    auto* js = script::JavaScriptEngine::TryInstance();
    return js ? js->Runtime().EvaluateToString(code).value_or("<error>") : "<no page>";
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::unique_ptr<engine::Engine> game;
  ui::MessageDialogs* screens = nullptr;
};

TEST_F(HomeEndToEndTest, AfterTheDownloadTheFieldStandsWithTheMenuOverIt) {
  auto manager = [] { return boot::SceneTransitionManager::TryInstance(); };
  // The first story scene plays first, its speakers brought on by the field's puppet loader; the player
  // taps each line on, and the menu comes back when it ends.
  int taps = 0;
  double lastTap = -1;
  ASSERT_TRUE(StepUntil([&] {
    auto* m = manager();
    auto* menu = game->FindObjectOfType<field::MainMenu>();
    if (auto* tap = game->Find("WaitForInput"); tap && tap->activeInHierarchy() && game->time.time - lastTap > 0.5) {
      if (auto* button = tap->GetComponent<engine::Button>()) {
        button->Press();
        lastTap = game->time.time;
        ++taps;
      }
    }
    return m && m->CurrentStageName() == "Home" && !m->IsLoadRunning() && menu && menu->GetActive();
  })) << (manager() ? manager()->CurrentStageName() : "no stage manager") << " taps " << taps << " log "
         << Eval("Story.log.join()");
  EXPECT_GE(taps, 1) << "the first chapter's lines were read";
  EXPECT_NE(Eval("Story.log.join()").find("chapter1:done"), std::string::npos) << Eval("Story.log.join()");
  EXPECT_NE(game->Find("Nuvo"), nullptr) << "the speakers stand on the field";
  auto* fieldManager = field::FieldManager::TryInstance();
  ASSERT_NE(fieldManager, nullptr);
  EXPECT_TRUE(fieldManager->IsStarted());
  auto* grow = field::GrowManager::TryInstance();
  ASSERT_NE(grow, nullptr);
  EXPECT_TRUE(grow->IsLoaded());
  EXPECT_EQ(grow->FieldName(), "Field");
  ASSERT_NE(grow->LoadedField(), nullptr);
  EXPECT_EQ(Eval("Story.current && Story.current.name"), "Field");
  EXPECT_TRUE(StepUntil([&] { return Eval("Story.log.join()").find("field:ready") != std::string::npos; }))
      << Eval("Story.log.join()");
  auto* menu = game->FindObjectOfType<field::MainMenu>();
  EXPECT_TRUE(menu->IsWaiting());
  EXPECT_TRUE(menu->ButtonAt(field::MenuButtons::MapButton)->gameObject()->activeInHierarchy());

  // The entrance takes the player into the room behind the wipe; the menu takes the room's layout.
  menu->ButtonAt(field::MenuButtons::EntranceButton)->Press();
  ASSERT_TRUE(StepUntil([&] {
    return grow->FieldName() == "Room" && !fieldManager->IsChangingField() &&
           menu->ButtonAt(field::MenuButtons::ExitButton)->gameObject()->activeSelf();
  })) << Eval("Story.log.join()");
  EXPECT_EQ(Eval("Story.current && Story.current.fieldName"), "Room") << "the scene started again for the room";
  EXPECT_FALSE(menu->ButtonAt(field::MenuButtons::EntranceButton)->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return menu->IsWaiting(); }));

  // The level button goes through the scripts to the level select at the player's level.
  menu->ButtonAt(field::MenuButtons::PuzzleButton)->Press();
  ASSERT_TRUE(StepUntil([&] {
    auto* dialog = game->FindObjectOfType<ui::PuzzleSelectDialog>();
    return dialog && dialog->HasFirstRun() && dialog->gameObject()->activeInHierarchy();
  })) << Eval("Story.log.join()");
  EXPECT_EQ(game->FindObjectOfType<ui::PuzzleSelectDialog>()->Level(), 1);
  EXPECT_NE(Eval("Story.log.join()").find("trigger:puzzle,field:puzzle"), std::string::npos);
}

}  // namespace
