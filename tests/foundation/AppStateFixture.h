/*
 * Prepares the surroundings that tests of the game state share. SetUp registers the fake services,
 * fills and publishes the game parameters, lists some items and then loads the save data; TearDown
 * withdraws the parameters before the engine goes. Tests reach the fakes through the pointers kept
 * here and get the state object from App.
 */
#pragma once
// An engine with the save data loaded, the game parameters set up and fakes for every later service.
#include "engine/GameObject.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/persistence/SaveData.h"
#include "FakeNetwork.h"
#include "FakeServices.h"
#include "TestSupport.h"

namespace test {

class AppStateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    network = Register<foundation::ISaveDataNetwork>(std::make_shared<FakeNetwork>());
    master = Register<foundation::IItemMaster>(std::make_shared<FakeItemMaster>());
    wallet = Register<foundation::IWallet>(std::make_shared<FakeWallet>());
    analytics = Register<foundation::IAnalytics>(std::make_shared<FakeAnalytics>());
    scripts = Register<foundation::IScriptTargetRegistry>(std::make_shared<FakeScriptRegistry>());
    params.HeartUpdateMinutes = 20;
    params.CategoryLimits = {{"Heart", "", 5, 99, "99+"}, {"Coin", "", 999999, 9999999, "-"},
                             {"Star", "", 9999, 9999, "-"}, {"HelpItem", "", 99, 99, "99+"},
                             {"BoosterItem", "", 99, 99, "99+"}};
    // The auto skip setting is an index into this list: 1 gives 1.5 seconds and 2 gives 3.
    params.AutoSkipTimes = {0, 1.5f, 3};
    params.Setup();
    master->items = {{"Coin", "Coin", ""},
                     {"Heart1", "Heart", R"({"Heart": 1})"},
                     {"Inv30", "HeartInvincible", R"({"HeartInvincible": 30})"},
                     {"Bomb", "BoosterItem", ""},
                     {"Glove", "HelpItem", ""},
                     {"Hammer", "HelpItem", ""}};
    foundation::SaveData::Instance().LoadSaveData();
  }
  void TearDown() override {
    // The published instance is a pointer to the member below, so it must be withdrawn before this
    // fixture is destroyed.
    params.Clear();
    EngineTest::TearDown();
  }
  template <class I, class T>
  T* Register(std::shared_ptr<T> service) {
    eng().SetService<I>(service);
    return service.get();
  }
  // Created on first use, so a test can change the fakes or parameters before the object exists;
  // later calls return the same one.
  foundation::AppData& App() {
    if (!m_app) {
      auto* go = engine::GameObject::Create("AppData");
      m_app = go->AddComponent<foundation::AppData>();
    }
    return *m_app;
  }

  foundation::GameParameter params;
  FakeNetwork* network = nullptr;
  FakeItemMaster* master = nullptr;
  FakeWallet* wallet = nullptr;
  FakeAnalytics* analytics = nullptr;
  FakeScriptRegistry* scripts = nullptr;

 private:
  foundation::AppData* m_app = nullptr;
};

}  // namespace test
