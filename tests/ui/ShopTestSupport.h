#pragma once
// The dialog scene with what the menus stand on: the save data in a fresh folder, the game parameters,
// an item master, the app data and inventory, master tables written as text, message dialogs answered
// from a script, the menus' templates, and a server side whose purchases go through the real purchase
// manager over the store stand-in (receipts accepted without a server).
#include <deque>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "DialogTestSupport.h"
#include "boot/BootScreens.h"
#include "engine/Prefs.h"
#include "engine/services/Store.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetException.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "net/masterdata/MstTableText.h"
#include "net/purchase/PurchaseManager.h"
#include "ui/presents/PresentTemplates.h"
#include "ui/shop/ShopServices.h"
#include "ui/shop/ShopTemplates.h"

namespace uitest {

class MenuItemMaster : public foundation::IItemMaster {
 public:
  std::vector<foundation::MstItemInfo> items;
  // The first entry with the id wins, and an unknown id gives nullopt. The search reads the public
  // list on each call, so a test may change the items midway.
  std::optional<foundation::MstItemInfo> GetItem(const std::string& id) const override {
    for (const auto& i : items)
      if (i.id == id) return i;
    return std::nullopt;
  }
  std::vector<foundation::MstItemInfo> AllItems() const override { return items; }
};

class NoWallet : public foundation::IWallet {
 public:
  int coins = 0;
  int GetCount() const override { return coins; }
  // Returns the part that could not be paid, not the part taken: with 3 coins, Consume(5) takes 3,
  // leaves 0 and returns 2. A result of 0 means the whole amount was covered.
  int Consume(int number) override {
    const int taken = std::min(number, coins);
    coins -= taken;
    return number - taken;
  }
};

// Message dialogs answered from a script: per key the queued answers, then `fallback`.
class ScriptedScreens : public boot::IBootScreens {
 public:
  // One opened dialog. For a notice the text itself stands in the key's place and the values stay
  // empty.
  struct Shown {
    std::string key;
    std::vector<std::string> values;
  };
  std::vector<Shown> shown;
  // Each opening takes one answer from the front of its key's queue: with {1, 0} queued the first
  // opening gives 1, the second 0, and later ones the fallback.
  std::map<std::string, std::deque<int>> answers;
  int fallback = -1;
  // Toggle dialogs: each callback round answers (button, mask) from this queue (a mask below 0 leaves the
  // boxes as they are); an empty queue closes (-1).
  std::deque<std::pair<int, int>> toggleRounds;
  // The starting mask that each toggle dialog was opened with, in order of opening.
  std::vector<int> toggleFirstValues;
  std::vector<std::string> keys() const {
    std::vector<std::string> k;
    for (const auto& s : shown) k.push_back(s.key);
    return k;
  }

  // Called from OpenTask alone, after the dialog is recorded and before its answer is looked up,
  // so the hook can still queue the answer for the dialog just shown.
  std::function<void(const std::string&)> onShown;
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values) override {
    shown.push_back({messageId, values});
    if (onShown) onShown(messageId);
    co_await engine::NextFrame();
    // Looked up after the frame wait, so answers queued in the meantime count. An unknown key gets
    // an empty queue here and falls through to the fallback.
    auto& q = answers[messageId];
    if (q.empty()) co_return fallback;
    const int a = q.front();
    q.pop_front();
    co_return a;
  }
  struct Dialog : boot::IToggleDialog {
    int mask = 0;
    int ToggleValue() const override { return mask; }
    void SetToggleValue(int value) override { mask = value; }
  };
  // Shared by the toggle dialogs, so after a dialog has closed its final mask can still be read
  // here until the next one resets it.
  Dialog lastDialog;
  engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback callback,
                               std::vector<std::string> values) override {
    shown.push_back({messageId, values});
    toggleFirstValues.push_back(firstValue);
    lastDialog.mask = firstValue;
    // Each round waits a frame, takes one scripted press and lets the callback decide whether to
    // close. With a first value of 1 and rounds (0, 3), (1, -1), the callback sees button 0 with
    // mask 3; if it refuses, it next sees button 1 with mask 3 still set, and accepting returns 1.
    // With the queue empty it is asked with -1 each frame until it accepts.
    for (;;) {
      co_await engine::NextFrame();
      int button = -1;
      if (!toggleRounds.empty()) {
        button = toggleRounds.front().first;
        if (toggleRounds.front().second >= 0) lastDialog.mask = toggleRounds.front().second;
        toggleRounds.pop_front();
      }
      // Without a callback nobody can refuse, so the first round closes the dialog.
      if (!callback) co_return button;
      auto decided = callback(lastDialog, button, lastDialog.mask);
      // The decision is a task of its own, so the callback may open further dialogs before the
      // loop goes on.
      if (co_await decided) co_return button;
    }
  }
  engine::Task<int> NoticeTask(std::string text, std::vector<std::string>) override {
    shown.push_back({text, {}});
    co_return -1;
  }
  engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
};

// The server side: a product list from a table, the age question's expiry, and purchases through the
// real purchase manager over the store stand-in.
class StoreShopNet : public ui::IShopNet {
 public:
  // The manager's callback accepts each purchase and notes its product id in `credited`. It holds
  // `this`, so the object has to stay where it was built for as long as the manager is used.
  explicit StoreShopNet(engine::Store* store)
      : manager(store, [this](std::string, std::string productId, double) -> engine::Task<bool> {
          credited.push_back(productId);
          co_return true;
        }) {}
  // The answers of MustOnline and TurnOnline. They are independent: turning one off leaves the
  // other as it is.
  bool online = true;
  bool turnOnline = true;
  std::vector<api::ProductItem> products;
  std::optional<net::NetException> listFailure;  // thrown by the next list requests
  bool ageExpired = false;                       // 6003 until an age other than NONE is sent
  std::vector<api::PurchaseListRequest::Age> ages;
  std::vector<std::string> credited;
  std::vector<std::exception_ptr> errorDialogs;
  // Declared after `credited`, which its callback writes to, so it is destroyed before that list
  // is.
  net::PurchaseManager manager;

  void AddProduct(const std::string& purchaseId, int limit) {
    api::ProductItem p;
    p.set_purchase_id(purchaseId);
    p.set_limit(limit);
    products.push_back(p);
  }
  engine::Task<bool> MustOnline() override { co_return online; }
  engine::Task<bool> TurnOnline() override { co_return turnOnline; }
  engine::Task<void> NetErrorDialog(std::exception_ptr error, bool) override {
    errorDialogs.push_back(error);
    co_return;
  }
  engine::Task<std::vector<api::ProductItem>> GetProductList(api::PurchaseListRequest::Age age) override {
    // Recorded before either failure below, so refused requests show up in `ages` too.
    ages.push_back(age);
    co_await engine::NextFrame();
    // The failure is not used up: requests go on throwing it until the test clears the optional,
    // and it takes precedence over the expired age.
    if (listFailure) throw *listFailure;
    if (ageExpired && age == api::PurchaseListRequest::NONE) throw net::NetException(6003, "age expired");
    co_return products;
  }
  engine::Task<std::vector<std::string>> DoPurchase(std::string productId) override {
    std::vector<std::string> result;
    // Runs the same setup step as RestorePurchase before buying, and puts its ids ahead of the new
    // ones: setup giving p1 and the purchase giving p2 returns {p1, p2}.
    auto pending = manager.SetupItems();
    for (auto& id : co_await pending) result.push_back(id);
    auto bought = manager.Purchase(productId);
    for (auto& id : co_await bought) result.push_back(id);
    co_return result;
  }
  engine::Task<std::vector<std::string>> RestorePurchase() override { co_return co_await manager.SetupItems(); }
  // The provider the server reports (queued reads first); a read fails while `providerFails`.
  std::deque<net::NetManager::ProviderData> providers;
  net::NetManager::ProviderData provider;
  bool providerFails = false;
  engine::Task<net::NetManager::ProviderData> GetCurrentProvider() override {
    co_await engine::NextFrame();
    // Thrown before the queue is touched, so a failed read does not use up a queued provider.
    if (providerFails) throw net::NetException(500, "no provider");
    if (!providers.empty()) {
      // The last queued provider stays current: with A and B queued, the reads give A, B, and then
      // B again.
      provider = providers.front();
      providers.pop_front();
    }
    co_return provider;
  }
  std::string GetAddAuthUrl(net::NetManager::SNSProvider p) override {
    return "https://127.0.0.1/auth/?token=t&target=" + std::to_string(static_cast<int>(p));
  }
};

// The members are public so that tests can adjust them after construction. The order of steps in
// the constructor matters, and the destructor undoes what outlives the scene.
struct ShopScene : DialogScene {
  std::filesystem::path dir;
  foundation::GameParameter params;
  std::shared_ptr<MenuItemMaster> master = std::make_shared<MenuItemMaster>();
  std::shared_ptr<NoWallet> wallet = std::make_shared<NoWallet>();
  std::shared_ptr<ScriptedScreens> screens = std::make_shared<ScriptedScreens>();
  foundation::AppData* app = nullptr;
  foundation::DateTime now = foundation::DateTime::FromCivil(2025, 6, 1, 12, 0, 0, foundation::DateTimeKind::Utc);

  ShopScene() {
    // The process id keeps parallel test processes apart and the counter keeps scenes within one
    // process apart: the second scene of process 123 gets a name ending in 123-1.
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("mt-ui-menus-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine.SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
    // The clock reads the member on each call, so a test moves time by assigning `now`. The lambda
    // holds `this`, which is why the destructor takes the provider away again.
    foundation::UtcClock::SetProvider([this] { return now; });
    engine.SetService<foundation::IItemMaster>(master);
    engine.SetService<foundation::IWallet>(wallet);
    engine.SetService<boot::IBootScreens>(screens);
    params.HeartUpdateMinutes = 20;
    params.CategoryLimits = {{"Heart", "", 5, 99, "99+"}, {"Coin", "", 999999, 9999999, "-"},
                             {"Star", "", 9999, 9999, "-"}, {"BoosterItem", "", 99, 99, "99+"}};
    params.AutoSkipTimes = {0, 1.5f, 3, 5};
    // Runs after the fields above are filled in; the destructor's Clear is its counterpart.
    params.Setup();
    // The second value of each item names one of the categories given limits above, so a new item
    // needs a category that is listed there.
    master->items = {{"Coin", "Coin", ""},
                     {"Heart_Plus1", "Heart", R"({"Heart": 1})"},
                     {"boost_WHoming", "BoosterItem", ""},
                     {"boost_Rainbow", "BoosterItem", ""},
                     {"boost_WBomb", "BoosterItem", ""},
                     {"boost_RainbowAndBigBomb", "BoosterItem", ""},
                     {"MoveUp3", "BoosterItem", ""}};
    // The save data is loaded before AppData is created, and the two frames after that give the
    // new component time to start.
    foundation::SaveData::Instance().LoadSaveData();
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    Frames(2);
    // Registered here without rows; a test fills them through Table, which looks the package up by
    // its type.
    net::MstManager::SetMstPackage<net::MstPurchasePackage>();
    net::MstManager::SetMstPackage<net::MstRewardPackage>();
    net::MstManager::SetMstPackage<net::MstSettingsPackage>();
    ui::RegisterShopTemplates();
    ui::RegisterPresentTemplates();
  }
  ~ShopScene() {
    // Objects go first, while the parameters, the clock and the folder they may still use are in
    // place.
    engine.DestroyAll();
    params.Clear();
    foundation::UtcClock::SetProvider(nullptr);
    std::filesystem::remove_all(dir);
  }

  static std::string Purchase(const std::string& id, const std::string& productId, int price, int coin,
                              const std::string& reward = "", float saleOff = 0, bool no1 = false,
                              bool recommend = false) {
    // The id serves as the title as well. Booleans print as true and false, which JSON accepts,
    // but strings go in unescaped, so a quote in an argument would break the row. The sale period
    // runs from 2020 to 2099 and so contains the scene's starting time.
    return fmt::format(R"({{"PurchaseID":"{}","ProductID":"{}","Store":"google","Price":{},"Title":"{}","Image":"img",)"
                       R"("Coin":{},"Reward":"{}","Limit":0,"SaleOff":{},"No1Mark":{},"Recommend":{},)"
                       R"("StartDate":"2020-01-01T00:00:00Z","EndDate":"2099-01-01T00:00:00Z"}})",
                       id, productId, price, id, coin, reward, saleOff, no1, recommend);
  }
  // The row's own id and the reward id are separate, so several rows can belong to one reward.
  static std::string Reward(const std::string& id, const std::string& rewardId, const std::string& item, int count) {
    return fmt::format(R"({{"ID":"{}","RewardID":"{}","Weight":0,"Type":"item","MasterID":"{}","Count":{},"MetaData":""}})",
                       id, rewardId, item, count);
  }
  static std::string Setting(const std::string& name, const std::string& value, const std::string& message = "") {
    return fmt::format(R"({{"id":"{}","SettingItem":"{}","Value":"{}","Message":"{}","Weight":1,)"
                       R"("StartDate":"2020-01-01T00:00:00Z","EndDate":"2099-01-01T00:00:00Z"}})",
                       name, name, value, message);
  }
  // Rows are written as table text and read back through Deserialize, so tests go through the real
  // parser. The package has to be one of those registered in the constructor, since the lookup
  // result is used directly.
  template <class Package>
  static void Table(std::vector<std::pair<std::string, std::string>> rows) {
    net::MstManager::Instance().GetMstPackage<Package>()->Deserialize(net::WriteTableLines(rows));
  }
  int Coins() { return foundation::Inventory::Get("Coin"); }
  void SetCoins(int n) { foundation::Inventory::Items().Set("Coin", n); }
};

}  // namespace uitest
