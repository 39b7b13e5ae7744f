// The game's start-up as a player meets it, against the real local game server: a fresh data folder, the
// real content built by the content build, the real start-up with the menus' dialogs answered by the
// auto-pilot, from the title through the terms, the log-in and the download to the home stage. Skipped
// when the build has no server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/net/GameServerSupport.h"
#include "api/Messages.h"
#include "boot/AutoPilot.h"
#include "boot/CorporateLogo.h"
#include "boot/GameBoot.h"
#include "boot/SceneTransitionManager.h"
#include "boot/TitleProc.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/services/SocialLogin.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Screen.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/presentation/TouchUtil.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/NetUtil.h"
#include "net/masterdata/MasterDataSettings.h"
#include "services/dev/WebBrowser.h"
#include "engine/ui/RectTransform.h"
#include "foundation/presentation/FramerateController.h"
#include "ui/dialogs/CanvasBounds.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/RunningIcon.h"
#include "ui/stages/BootScreens.h"

namespace boottest {
namespace {

namespace fs = std::filesystem;

class BootEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    dir = fs::temp_directory_path() / fmt::format("mt-boot-e2e-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 8, error);
    ASSERT_TRUE(server) << error;
    StartClient();
  }
  void TearDown() override {
    StopClient();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  void StartClient() {
    engine = test::MakeDeviceGame(dir, *server, "device-boot-e2e");
    screens = ui::InstallBootScreens(*engine, true);
    screens->onOpened = [this](const std::string& key) { flow.push_back("dialog " + key); };
    boot::BootOptions options;
    options.contentFolder = fs::path(MT_SOURCE_DIR) / "content";
    std::string error;
    ASSERT_TRUE(boot::StartGame(options, &error)) << error;
    boot::SceneTransitionManager::Instance()
        ->StageChanged.Subscribe([this](const std::string& stage) { flow.push_back("scene " + stage); })
        .AddTo(boot::SceneTransitionManager::Instance()->gameObject()->disposables());
    pilot = engine::GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
  }
  void StopClient() {
    if (!engine) return;
    engine->DestroyAll();
    engine.reset();
  }
  // Steps frames of 1/60 s (the network answers come in real time) until `done` or about 20 s.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 8000; ++i) {
      if (done()) return true;
      engine->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Presses the first shown button of the selecting dialogs that have (or, with `other`, lack) `slots` slots.
  void PressShown(std::size_t slots, bool other) {
    for (auto* dialog : engine->FindObjectsOfType<ui::GenericDialog>()) {
      if (!dialog->IsSelecting() || (dialog->m_buttons.size() == slots) == other) continue;
      for (auto& slot : dialog->m_buttons)
        if (slot && slot->gameObject()->activeSelf())
          if (auto* b = slot->gameObject()->GetComponent<engine::Button>()) {
            b->Press();
            return;
          }
    }
  }
  bool AtStage(const std::string& stage) {
    auto* m = boot::SceneTransitionManager::TryInstance();
    return m && m->CurrentStageName() == stage && !m->IsLoadRunning();
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::unique_ptr<engine::Engine> engine;
  ui::MessageDialogs* screens = nullptr;
  boot::AutoPilot* pilot = nullptr;
  std::vector<std::string> flow;
};

TEST_F(BootEndToEndTest, AFreshStartGoesFromTheTitleThroughTermsLoginAndDownloadToHome) {
  // The spinner turns while the log-in and the download talk to the server, inside the safe area.
  engine::Handle<ui::RunningIcon> icon = ui::RunningIcon::TryInstance();
  ASSERT_TRUE(icon);
  bool spun = false;
  ASSERT_TRUE(StepUntil([&] {
    spun = spun || (icon && icon->IsSpinning() && icon->gameObject()->activeInHierarchy());
    return AtStage("Home");
  })) << fmt::format("{}", fmt::join(flow, ", "));
  EXPECT_TRUE(spun);
  auto* safeArea = static_cast<engine::RectTransform*>(icon->transform()->parent());
  EXPECT_NE(safeArea->GetComponent<ui::SetCanvasBounds>(), nullptr);
  EXPECT_GT(safeArea->anchorMin().x, 0.f);
  EXPECT_LT(safeArea->anchorMax().y, 1.f);
  EXPECT_TRUE(StepUntil([&] { return icon && icon->showCount() == 0 && !icon->gameObject()->activeSelf(); }));
  // Start-up also set up the frame-rate controller.
  EXPECT_NE(foundation::FramerateController::TryInstance(), nullptr);
  EXPECT_EQ(flow, (std::vector<std::string>{"dialog confirm_terms", "scene Title", "dialog download_check",
                                            "scene Download", "scene Home"}));
  auto* app = foundation::AppData::Instance();
  EXPECT_EQ(app->AgreedTerms(), "0.0.1");
  EXPECT_FALSE(app->IsFirstplay());
  EXPECT_TRUE(net::NetUtil::Instance().WasLogin);
  EXPECT_FALSE(net::NetManager::PublicId().empty());
  EXPECT_TRUE(fs::exists(dir / "device" / "files" / "archive.zip")) << "the download fetched the files";
  EXPECT_TRUE(fs::exists(dir / "device" / "files" / "LevelDatas" / "0" / "level-1.json")) << "and the levels";
  EXPECT_TRUE(fs::exists(dir / "device" / "js" / "main.html")) << "and put the scripts in place";

  // A coin earned at home reaches the server with the next upload.
  foundation::Inventory::Add("Coin", 25, "test");
  boot::BeginQuitFlush();
  ASSERT_TRUE(StepUntil([&] { return boot::IsQuitFlushDone() && !foundation::SaveData::Instance().IsUploadRequested(); }));
  StopClient();

  // The second start: nothing to agree to and nothing to download.
  flow.clear();
  StartClient();
  ASSERT_TRUE(StepUntil([&] { return AtStage("Home"); })) << fmt::format("{}", fmt::join(flow, ", "));
  EXPECT_EQ(flow, (std::vector<std::string>{"scene Title", "scene Home"}));
  EXPECT_EQ(foundation::Inventory::Get("Coin"), 25);
  auto* nm = net::NetManager::Instance();
  engine::Task<std::map<std::string, std::string>> fetch = nm->RecvSaveData();
  ASSERT_TRUE(StepUntil([&] { return fetch.IsCompleted(); }));
  const auto stored = fetch.GetResult();
  ASSERT_TRUE(stored.count("Inventory")) << "the server holds the uploaded inventory";
  EXPECT_NE(stored.at("Inventory").find("\"count\":25"), std::string::npos) << stored.at("Inventory");
}

// The corporate logo opens the game: a tap hurries it on, and it leaves once the title stands. The client
// stopped meanwhile (the test's teardown) ends the stage change that waits for the logo without touching
// the manager that is gone.
TEST_F(BootEndToEndTest, ATapHurriesTheCorporateLogoWhichLeavesOnceTheTitleStands) {
  engine::Handle<boot::CorporateLogo> logo;
  ASSERT_TRUE(StepUntil([&] {
    logo = engine->FindObjectOfType<boot::CorporateLogo>();
    return logo && logo->IsWatchingTouches();
  }));
  for (bool* press : {&foundation::TouchUtil::PressBegin(), &foundation::TouchUtil::PressEnded()}) {
    *press = true;
    engine->Step(1.0 / 60.0);
    engine->Step(1.0 / 60.0);
    *press = false;
  }
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->SkipCount(), 1);
  ASSERT_TRUE(StepUntil([&] { return AtStage("Title"); })) << fmt::format("{}", fmt::join(flow, ", "));
  EXPECT_TRUE(StepUntil([&] { return !logo || !logo->gameObject()->activeInHierarchy(); }));

  // A second start stopped while its logo still shows.
  StopClient();
  StartClient();
  ASSERT_TRUE(StepUntil([&] { return AtStage("Title"); }));
  ASSERT_NE(engine->FindObjectOfType<boot::CorporateLogo>(), nullptr);
  StopClient();
  StartClient();
}

// A file catalogue that does not read, or lists a changed file without its size, is told at the title with
// the download failure dialog; the next tap checks again, and once the catalogue reads the game goes on.
TEST_F(BootEndToEndTest, ABrokenCatalogueAtTheTitleIsToldAndCheckedAgainAtTheNextTap) {
  ASSERT_TRUE(StepUntil([&] { return AtStage("Home"); })) << fmt::format("{}", fmt::join(flow, ", "));
  StopClient();
  const fs::path catalog = dir / "out" / "files" / "catalog.json";
  const std::string intact = engine::Files::ReadFile(catalog).value_or("");
  auto changed = nlohmann::json::parse(intact);
  auto& entry = changed.begin().value();
  entry["hash"] = std::string(128, '0');
  entry.erase("size");
  for (const std::string& broken : {std::string(R"({"archive.zip": {"hash": )"), changed.dump()}) {
    SCOPED_TRACE(broken.substr(0, 40));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(catalog, broken));
    flow.clear();
    StartClient();
    const auto told = [&] { return std::count(flow.begin(), flow.end(), "dialog download_err"); };
    ASSERT_TRUE(StepUntil([&] { return told() >= 2; })) << fmt::format("{}", fmt::join(flow, ", "));
    EXPECT_TRUE(AtStage("Title"));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(catalog, intact));
    ASSERT_TRUE(StepUntil([&] { return AtStage("Home"); })) << fmt::format("{}", fmt::join(flow, ", "));
    StopClient();
  }
}

TEST_F(BootEndToEndTest, ARestoreThroughTheLocalProviderLinksTheDeviceToAnAccount) {
  engine::Destroy(pilot);
  screens->autoPilot = false;
  boot::TitleProc* title = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    if (!screens->opened.empty() && screens->opened.back() == "confirm_terms") PressShown(5, true);
    title = engine->FindObjectOfType<boot::TitleProc>();
    return title && title->IsWaitingForPlayer();
  })) << fmt::format("{}", fmt::join(flow, ", "));
  // At the provider's page the player signs in with an account the server links to "line" 42.
  auto login = std::make_shared<engine::LocalSocialLogin>();
  bool signedIn = false;
  login->signIn = [&signedIn](engine::LocalSocialLogin::Page) -> engine::Task<void> {
    auto* nm = net::NetManager::Instance();
    engine::Task<void> account = nm->DoLogin(false);
    co_await account;
    api::AccountPropsRequest request;
    *request.mutable_head() = nm->CreateCommonHeader();
    request.set_prop_type(api::PROPTYPE_PROVIDER);
    request.set_prop_value(R"({"provider": "line", "id": 42})");
    engine::Task<api::DefaultResponse> send = nm->AccountPropsUpdate(request);
    co_await send;
    signedIn = true;
  };
  engine->SetService<engine::ISocialLogin>(login);
  services::InstallWebBrowserBridge();
  engine::Task<bool> restore = title->oauthConnectTask();
  // The player ticks LINE in the restore dialog, comes back from the provider, confirms the success notice.
  bool ticked = false;
  ASSERT_TRUE(StepUntil([&] {
    if (!ticked)
      for (auto* dialog : engine->FindObjectsOfType<ui::GenericDialog>())
        if (dialog->IsSelecting() && dialog->m_buttons.size() == 5) {
          dialog->m_buttons[0]->gameObject()->GetComponent<engine::Toggle>()->SetIsOn(true);
          ticked = true;
        }
    if (ticked && !signedIn) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!screens->opened.empty() && screens->opened.back() == "restore_success") PressShown(5, true);
    return restore.IsCompleted();
  }));
  EXPECT_TRUE(restore.GetResult());
  ASSERT_EQ(login->opened.size(), 1u);
  EXPECT_NE(login->opened[0].url.find("/auth/?deviceId="), std::string::npos);
  EXPECT_EQ(login->opened[0].browserName, "_iWebBrowser");
  EXPECT_EQ(title->m_SNSProvider.provider, net::NetManager::SNSProvider::LINE);
  EXPECT_EQ(title->m_SNSProvider.id, "42");
  EXPECT_EQ(screens->opened.back(), "restore_success");
}

}  // namespace
}  // namespace boottest
