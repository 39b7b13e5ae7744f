/*
 * Sets up and takes down the surroundings that the player-side tests run in. SetUp registers the
 * services, fills the parameters and items and loads the save data before the base scene is built,
 * then adds the app state and wires LevelPlayerSide to that scene's flow. A test changes what it
 * needs through the members, starts a level with StartLevel or its own steps, and steps frames.
 * TearDown lets go of the player side first, while the flow it was built from still stands.
 */
#pragma once
// A level scene with the player's side and a real app state: the save data in a fresh folder, the game
// parameters, an item master with the level's items, a manual UTC clock, a scripted dialog presenter, a coin
// shop and an advert player.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../../foundation/FakeServices.h"
#include "FlowFixture.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/SaveData.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelPlayerSide.h"

namespace puzzle::flow {

class PlayerSideFixture : public FlowFixture {
 protected:
  void SetUp() override {
    // Counts up across the tests of one process, while the process id separates test processes
    // running at once, so two fixtures do not share a folder.
    static int counter = 0;
    m_dir = std::filesystem::temp_directory_path() /
            ("mt-playerside-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids can recur, so a folder left by an earlier run is emptied first; a missing folder
    // is no error here.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    engine.SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    m_now = foundation::DateTime::FromCivil(2025, 1, 1, 0, 0, 0, foundation::DateTimeKind::Utc);
    // The lambda reads m_now through this fixture at each call, so the provider must be removed
    // before the fixture dies.
    foundation::UtcClock::SetProvider([this] { return m_now; });
    master = Register<foundation::IItemMaster>(std::make_shared<test::FakeItemMaster>());
    wallet = Register<foundation::IWallet>(std::make_shared<test::FakeWallet>());
    analytics = Register<foundation::IAnalytics>(std::make_shared<test::FakeAnalytics>());
    presenter = Register<ILevelDialogPresenter>(std::make_shared<PolicyDialogPresenter>());
    shop = Register<ICoinShop>(std::make_shared<FakeCoinShop>());
    ad = Register<IRewardedAdPlayer>(std::make_shared<FakeRewardedAdPlayer>());
    params.HeartUpdateMinutes = 20;
    params.CategoryLimits = {{"Heart", "", 5, 99, "99+"}, {"Coin", "", 999999, 9999999, "-"},
                             {"HelpItem", "", 99, 99, "99+"}, {"BoosterItem", "", 99, 99, "99+"}};
    params.Setup();
    master->items = {{"Coin", "Coin", ""},
                     {"Help_scissors", "HelpItem", ""},
                     {"Help_glove", "HelpItem", ""},
                     {"Help_fan", "HelpItem", ""},
                     {"boost_WHoming", "BoosterItem", R"({"MissileBomb": 2})"},
                     {"boost_Rainbow", "BoosterItem", R"({"ColorSweepBomb": 1})"},
                     {"boost_WBomb", "BoosterItem", R"({"MiddleBomb": 2, "LargeBomb": 1})"},
                     {"boost_RainbowAndBigBomb", "BoosterItem", R"({"ColorSweepBomb": 1, "LargeBomb": 1})"},
                     {"ad_moves", "BoosterItem", R"({"MoveUp": 3})"}};
    // SaveData is one shared instance that outlives a single fixture, so it is loaded again for
    // each test, once the new Prefs is registered.
    foundation::SaveData::Instance().LoadSaveData();
    FlowFixture::SetUp();
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    engine.StepFrames(2);
    app->SetHeartCount(5);
    side = std::make_unique<LevelPlayerSide>(Flow());
    side->Wire();
    // The first number of a row is the price in coins: with a row of 10, the headless test goes
    // from 100 coins to 90. Tests may replace the table after SetUp.
    side->gameOver.ContinueMasterTable = {{10, 5, {}}, {20, 5, {}}, {30, 15, {}}};
  }
  void TearDown() override {
    side.reset();
    FlowFixture::TearDown();
    engine.DestroyAll();
    params.Clear();
    foundation::UtcClock::SetProvider(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  template <class I, class T>
  T* Register(std::shared_ptr<T> service) {
    engine.SetService<I>(service);
    return service.get();
  }
  // A 6x6 board of drawn colours refilled from the top, with one goal of `required` red pieces.
  void StartLevel(int moves, int required = 30) {
    // A failed ASSERT leaves only this helper, and the calling test runs on. The goal is added
    // between Make and Start.
    ASSERT_TRUE(Make("?* ?* ?* ?* ?* ?*\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n", moves));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, required, ColorLabel::Red});
    Start();
    ASSERT_TRUE(Playable());
  }
  int Coins() { return foundation::Inventory::Get("Coin"); }
  void SetCoins(int n) { foundation::Inventory::Items().Set("Coin", n); }
  // Runs frames until the failure path has no dialog up and no task waits.
  void Settle(int frames = 120) { engine.StepFrames(frames, 1.0 / 30.0); }

  foundation::GameParameter params;
  test::FakeItemMaster* master = nullptr;
  test::FakeWallet* wallet = nullptr;
  test::FakeAnalytics* analytics = nullptr;
  PolicyDialogPresenter* presenter = nullptr;
  FakeCoinShop* shop = nullptr;
  FakeRewardedAdPlayer* ad = nullptr;
  foundation::AppData* app = nullptr;
  std::unique_ptr<LevelPlayerSide> side;

 private:
  std::filesystem::path m_dir;
  foundation::DateTime m_now;
};

}  // namespace puzzle::flow
