#pragma once
// The dialog scene with what the menus stand on: saved records in a temporary folder, the game parameters'
// heart limit, the master tables of the real content, the inventory's save-data send and the message
// dialogs replaced by recorders, and a manual game clock.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "boot/BootScreens.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/SaveData.h"
#include "net/masterdata/MstItemMaster.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "ui/dialogs/DialogTemplates.h"

namespace uitest {

// Answers every message dialog at once, as told per key (0 otherwise), and records what was shown.
struct RecordingScreens : boot::IBootScreens {
  std::vector<std::string> shown;  // "key" or "key:value0"
  std::map<std::string, int> answers;
  // Only the first value is kept in the record. The entry is added before the answer is looked up,
  // so a message without a prepared answer is recorded too.
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values) override {
    shown.push_back(values.empty() ? messageId : messageId + ":" + values[0]);
    auto it = answers.find(messageId);
    co_return it == answers.end() ? 0 : it->second;
  }
  // Goes through OpenTask, so toggle dialogs land in the same list and use the same answers. The
  // toggle callback is never called.
  engine::Task<int> ToggleTask(std::string messageId, int, ToggleCallback, std::vector<std::string> values) override {
    co_return co_await OpenTask(std::move(messageId), std::move(values));
  }
  // Notices end at once with -1 and leave no trace in the shown list.
  engine::Task<int> NoticeTask(std::string, std::vector<std::string>) override { co_return -1; }
  engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
};

// An upload is stored before the answer is given, so a refused one, with answer set to false,
// still appears in sends.
struct FakeSaveNetwork : foundation::ISaveDataNetwork {
  bool answer = true;
  std::vector<foundation::SaveUploadData> sends;
  bool IsOfflineMode() const override { return false; }
  engine::Task<bool> SendSaveData(foundation::SaveUploadData datas) override {
    sends.push_back(std::move(datas));
    co_return answer;
  }
};

// Records what the inventory reports as gained: "item amount source".
struct RecordingAnalytics : foundation::IAnalytics {
  std::vector<std::string> acquired;
  void Custom(const std::string&, const std::map<std::string, foundation::JsonValue>&) override {}
  void AdOffer(bool, const std::optional<std::string>&, const std::optional<std::string>&,
               const std::map<std::string, foundation::JsonValue>&) override {}
  // The amount is cut to a whole number, giving lines such as "boost_WBomb 2 PresentBox". The
  // currency type is left out of the record.
  void ItemAcquired(foundation::CurrencyType, const std::string& context, float amount, const std::string& item) override {
    acquired.push_back(item + " " + std::to_string(static_cast<int>(amount)) + " " + context);
  }
  void ItemSpent(foundation::CurrencyType, const std::string&, float, const std::string&) override {}
};

// The base class is constructed first, so its engine and canvas are usable in this constructor.
// Here "engine." means that inherited member and "engine::" the namespace.
struct MenuScene : DialogScene {
  std::filesystem::path dir;
  foundation::GameParameter params;
  RecordingScreens* screens = nullptr;
  FakeSaveNetwork* network = nullptr;
  RecordingAnalytics* analytics = nullptr;
  // Time stands still until a test assigns a new value, which the clock then returns from its next
  // reading on.
  foundation::DateTime now = foundation::DateTime::FromCivil(2025, 4, 1, 12, 0, 0, foundation::DateTimeKind::Utc);

  MenuScene() {
    dir = std::filesystem::temp_directory_path() / ("mt-ui-menus-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Files::SetDataFolder(dir);
    engine.SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
    // The lambda captures this, so the scene must stay at one address, and the destructor has to
    // remove the provider before the object is gone.
    foundation::UtcClock::SetProvider([this] { return now; });
    // The casts here and below hold because SetService hands back the very object just registered.
    // The pointers stay usable as long as the engine keeps the service.
    screens = static_cast<RecordingScreens*>(engine.SetService<boot::IBootScreens>(std::make_shared<RecordingScreens>()));
    network = static_cast<FakeSaveNetwork*>(
        engine.SetService<foundation::ISaveDataNetwork>(std::make_shared<FakeSaveNetwork>()));
    analytics = static_cast<RecordingAnalytics*>(
        engine.SetService<foundation::IAnalytics>(std::make_shared<RecordingAnalytics>()));
    net::MstItemMaster::RegisterService();
    LoadTables();
    // Hearts are limited to 5, the number the present tests count against.
    params.CategoryLimits = {{"Heart", "", 5, 99, "99+"}};
    params.Setup();
    // Reads from the data folder emptied above, so no earlier run leaks into the records. It must
    // follow SetDataFolder for that reason.
    foundation::SaveData::Instance().LoadSaveData();
    engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    engine::GameObject::Create("Inventory")->AddComponent<foundation::Inventory>();
    Frames(1);
  }
  // Objects go first, while the parameters, the clock and the folder they may use still exist; the
  // folder is deleted last.
  ~MenuScene() {
    engine.DestroyAll();
    params.Clear();
    foundation::UtcClock::SetProvider(nullptr);
    std::filesystem::remove_all(dir);
  }

  // MT_CONTENT_DIR comes from the build. A file that cannot be read does not fail here: its table
  // is given an empty text, so a wrong path is first noticed through missing records.
  template <class P>
  static void Load(const char* file) {
    net::MstManager::SetMstPackage<P>();
    auto text = engine::Files::ReadFile(std::filesystem::path(MT_CONTENT_DIR) / "master" / file);
    net::MstManager::Instance().GetMstPackage<P>()->Deserialize(text.value_or(""));
  }
  static void LoadTables() {
    Load<net::MstItemPackage>("MstItem.json");
    Load<net::MstCategoryPackage>("MstCategory.json");
    Load<net::MstRewardPackage>("MstReward.json");
    Load<net::MstLoginBonusCategoryPackage>("MstLoginBonusCategory.json");
    Load<net::MstTotalPeriodLoginBonusPackage>("MstTotalPeriodLoginBonus.json");
    Load<net::MstUserIconPackage>("MstUserIcon.json");
    Load<net::MstLevelIconPackage>("MstLevelIcon.json");
    Load<net::MstSettingsPackage>("MstSettings.json");
    Load<net::MstAchievementPackage>("MstAchievement.json");
    Load<net::MstCostumePackage>("MstCostume.json");
  }

  foundation::AppData& App() { return *foundation::AppData::Instance(); }

  // Steps the scene until the template is loaded. A failed wait is only reported with EXPECT,
  // since ASSERT cannot be used in a function that returns a value, and the result is then read
  // all the same.
  template <class T>
  T* LoadDialog(const std::string& name) {
    auto load = ui::DialogTemplates::LoadTemplate<T>(name, canvas->transform());
    EXPECT_TRUE(Finish(load));
    return load.GetResult();
  }
};

}  // namespace uitest
