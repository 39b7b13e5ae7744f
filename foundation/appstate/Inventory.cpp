/*
 * Keeps the item counts in one list, shared through State() and loaded by Items() when first
 * needed. The inventory changes a count through ItemList::Set, which stamps the item and raises a
 * save request; Update turns the request into a save. An item is due for upload while its update
 * date is not before its upload date: MakeUploadData picks those items, and PostUpload moves the
 * upload date past the update date once they were accepted. Present boxes send their new totals
 * themselves, before the counts are applied here.
 */
#include "foundation/appstate/Inventory.h"

#include <fmt/format.h>

#include "foundation/appstate/AppData.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"
#include "foundation/persistence/SaveData.h"

namespace foundation {
namespace {

struct StoredItemList {
  std::vector<ItemData> m_itemList;
  static constexpr auto Fields() { return std::make_tuple(Field("m_itemList", &StoredItemList::m_itemList)); }
};

struct HeartParameter {
  int Heart = 0;
  int HeartInvincible = 0;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Heart", &HeartParameter::Heart), Field("HeartInvincible", &HeartParameter::HeartInvincible));
  }
};

// The list shared by every user in this engine, dropped when the save data is cleared.
struct InventoryState {
  std::shared_ptr<ItemList> list;
  engine::Subscription cleared;
  bool registered = false;
};

// Registers the type and the clear handler on the first call, before Items() can load the list. A
// clear leaves the list null and Items() loads it anew, so a reference from Items() must not be
// kept across a wait.
InventoryState& State() {
  auto& s = Singleton<InventoryState>::Instance();
  if (!s.registered) {
    s.registered = true;
    SaveData::Instance().EnsureObjectType<ItemList>("Inventory");
    s.cleared = SaveData::Instance().OnSaveDataCleared.Subscribe([&s](const engine::Unit&) { s.list.reset(); });
  }
  return s;
}

MstItemInfo Master(const std::string& key) {
  auto* master = FindService<IItemMaster>();
  auto item = master ? master->GetItem(key) : std::nullopt;
  if (!item) throw InvalidOperationException(fmt::format("Inventory: no item master record for \"{}\"", key));
  return *item;
}

// An item without parameter text gives 0 for both values, and Add then grants nothing for it.
HeartParameter ReadHeartParameter(const MstItemInfo& item) {
  HeartParameter p;
  if (!item.parameter.empty()) FromJsonOverwrite(item.parameter, p);
  return p;
}

void Report(bool acquired, CurrencyType currency, const std::string& from, int amount, const std::string& id) {
  auto* analytics = FindService<IAnalytics>();
  if (!analytics) return;
  const std::string context = from.empty() ? "JS" : from;
  if (acquired)
    analytics->ItemAcquired(currency, context, static_cast<float>(amount), id);
  else
    analytics->ItemSpent(currency, context, static_cast<float>(amount), id);
}

int PaidCoins() {
  auto* wallet = FindService<IWallet>();
  return wallet ? wallet->GetCount() : 0;
}

// Hearts live in the app data; without it a heart item cannot be taken and the operation fails.
AppData& HeartOwner(const std::string& key) {
  AppData* app = AppData::Instance();
  if (!app) throw InvalidOperationException(fmt::format("Inventory.Add: no app data to take the heart item \"{}\"", key));
  return *app;
}

}  // namespace

// ---- ItemData ----

bool ItemData::IsUpload() const { return DateTime::FromBinary(updateDate) < DateTime::FromBinary(uploadDate); }
void ItemData::TouchUpdateDate() { updateDate = UtcClock::Now().ToBinary(); }
// Strictly after the update date, so an item marked uploaded reads as uploaded even when both stamps
// fall on the same clock tick.
void ItemData::TouchUploadDate() {
  // This also covers a clock that was set back: with an update at tick 1000 and the clock at 900,
  // the upload date becomes 1001.
  DateTime now = UtcClock::Now();
  DateTime updated = DateTime::FromBinary(updateDate);
  if (now <= updated) now = DateTime(updated.ticks + 1, now.kind);
  uploadDate = now.ToBinary();
}

// ---- ItemList ----

ItemData* ItemList::Find(const std::string& key) {
  // The index maps an identifier to a position in m_items. The pointer is good only until an item
  // is appended or the list is reloaded, as both can move the items.
  auto it = m_index.find(key);
  return it == m_index.end() ? nullptr : &m_items[it->second];
}

int ItemList::Get(const std::string& key) const {
  auto it = m_index.find(key);
  return it == m_index.end() ? 0 : m_items[it->second].count;
}

void ItemList::Set(const std::string& key, int value) {
  if (ItemData* item = Find(key)) {
    if (item->count == value) return;
    item->count = value;
    item->TouchUpdateDate();
  } else {
    // A new item is stored even with a count of 0, and its upload date of 0 makes it due for
    // upload.
    ItemData data{key, value, 0, 0};
    data.TouchUpdateDate();
    m_index[key] = m_items.size();
    m_items.push_back(std::move(data));
  }
  Touch();
}

void ItemList::Add(const ItemData& data) {
  if (m_index.count(data.id))
    throw InvalidOperationException(fmt::format("An item with the same key has already been added. Key: {}", data.id));
  m_index[data.id] = m_items.size();
  m_items.push_back(data);
}

// shared_from_this needs the list to be owned by a shared_ptr, as the one in State() is. The name
// must stay the one used to register and load the list.
void ItemList::Save(bool localStorageOnly) {
  SaveData::Instance().Save("Inventory", shared_from_this(), localStorageOnly);
}

bool ItemList::HasUploadItem() const {
  for (const auto& item : m_items)
    if (DateTime::FromBinary(item.updateDate) >= DateTime::FromBinary(item.uploadDate)) return true;
  return false;
}

std::string ItemList::Serialize() {
  StoredItemList stored{m_items};
  return ToJson(stored);
}

// Builds the new items and index aside and moves them in at the end, so a throw on bad text or a
// double identifier leaves the held items as they were.
void ItemList::Deserialize(const std::string& json) {
  StoredItemList stored;
  FromJsonOverwrite(json, stored);
  std::vector<ItemData> items;
  std::unordered_map<std::string, size_t> index;
  for (auto& item : stored.m_itemList) {
    if (index.count(item.id))
      throw InvalidOperationException(fmt::format("the stored item list holds \"{}\" twice", item.id));
    index[item.id] = items.size();
    items.push_back(std::move(item));
  }
  m_items = std::move(items);
  m_index = std::move(index);
}

// Remembers each sent count in m_uploadItems for PostUpload. Clearing first drops what an earlier,
// failed upload left there.
SaveUploadData ItemList::MakeUploadData() {
  m_uploadItems.clear();
  SaveUploadData result;
  for (const auto& item : m_items) {
    if (DateTime::FromBinary(item.updateDate) < DateTime::FromBinary(item.uploadDate)) continue;
    m_uploadItems[item.id] = item.count;
    result["ServerData.Item." + item.id] = fmt::format("{}", item.count);
  }
  return result;
}

void ItemList::PostUpload(bool success) {
  if (!success || m_uploadItems.empty()) return;
  for (const auto& [id, sentCount] : m_uploadItems) {
    ItemData* item = Find(id);
    // A count changed while the upload was in flight stays due.
    if (item && item->count == sentCount) item->TouchUploadDate();
  }
  m_uploadItems.clear();
  // Setting upload dates raises no save request, so they are written here; otherwise the items
  // would be due again after the next load.
  Save(true);
}

// ---- Inventory ----

ItemList& Inventory::Items() {
  auto& s = State();
  if (!s.list) s.list = SaveData::Instance().Load<ItemList>("Inventory");
  return *s.list;
}

// With 30 free and 20 paid coins, "FreeCoin" gives 30, "PayedCoin" 20 and "Coin" 50. The first two
// are answered before the master lookup and need no master record.
int Inventory::Get(const std::string& key) {
  if (key == "FreeCoin") return Items().Get("Coin");
  if (key == "PayedCoin") return PaidCoins();
  MstItemInfo item = Master(key);
  if (item.category == "Heart") throw InvalidOperationException("Inventory.Get:[Heart]類は管理外です。");
  if (item.category == "HeartInvincible") throw InvalidOperationException("Inventory.Get:[HeartInvincible]類は管理外です。");
  return Items().Get(key) + (key == "Coin" ? PaidCoins() : 0);
}

// Heart items are turned into hearts by their parameter and never reach the item list: 2 of an
// item whose parameter says Heart 5 add 10 hearts.
void Inventory::Add(const std::string& key, int value, const std::string& from, bool uploaded) {
  MstItemInfo item = Master(key);
  std::string reported = key;
  if (item.category == "Heart") {
    HeartParameter p = ReadHeartParameter(item);
    if (p.Heart > 0) HeartOwner(key).AddHeart(value * p.Heart);
  } else if (item.category == "HeartInvincible") {
    HeartParameter p = ReadHeartParameter(item);
    if (p.HeartInvincible > 0) HeartOwner(key).AddHeartInvincible(value * p.HeartInvincible);
  } else {
    ItemList& list = Items();
    list.Set(key, list.Get(key) + value);
    // Set has made the entry if there was none, even for a value of 0, so Find cannot return null
    // here. The stamp must follow Set, which renews the update date.
    if (uploaded) list.Find(key)->TouchUploadDate();
    if (key == "Coin") reported = "FreeCoin";
  }
  if (value > 0) Report(true, CurrencyType::Soft, from, value, reported);
}

void Inventory::Consume(const std::string& key, int value, const std::string& from) {
  MstItemInfo item = Master(key);
  if (item.category == "Heart") throw InvalidOperationException("Inventory.Consume:[Heart]類は管理外です。");
  if (item.category == "HeartInvincible")
    throw InvalidOperationException("Inventory.Consume:[HeartInvincible]類は管理外です。");
  ItemList& list = Items();
  const int held = list.Get(key);
  // Free coins go first and the wallet is asked for the rest. With 30 free coins and a price of
  // 50, the free count becomes 0, the wallet consumes 20, and 30 soft and 20 premium are reported.
  if (item.category == "Coin") {
    if (held < value) {
      list.Set(key, 0);
      Report(false, CurrencyType::Soft, from, held, "FreeCoin");
      if (auto* wallet = FindService<IWallet>()) wallet->Consume(value - held);
      Report(false, CurrencyType::Premium, from, value - held, "PayedCoin");
      return;
    }
    list.Set(key, held - value);
    if (value != 0) Report(false, CurrencyType::Soft, from, value, "FreeCoin");
    return;
  }
  list.Set(key, held - value);
  if (value != 0) Report(false, CurrencyType::Soft, from, value, key);
}

// Lists the held items, also those with a count of 0, in the master's order. The text is a
// JavaScript array literal with bare keys and a trailing comma, such as [{ id:"a", count:2 }, ],
// not strict JSON.
std::string Inventory::GetListByCategory(const std::string& category) {
  std::string out = "[";
  auto* master = FindService<IItemMaster>();
  if (master) {
    ItemList& list = Items();
    for (const auto& item : master->AllItems()) {
      if (item.category != category || !list.Find(item.id)) continue;
      out += fmt::format("{{ id:\"{}\", count:{} }}, ", item.id, list.Get(item.id));
    }
  }
  return out + "]";
}

// The entries are taken by value so that they live in the coroutine across the wait for the
// server.
engine::Task<bool> Inventory::OpenPresentBoxTask(std::vector<PresentEntry> presentEntries, bool isPresentBox) {
  if (presentEntries.empty()) co_return true;
  const std::string boxName = isPresentBox ? "PresentBox" : "LoginBonus";
  std::vector<int> ids;
  std::map<std::string, int> sums;
  // Entries of the same item are summed, since the server gets one total per item: presents of 2
  // and 3 with 4 held send 9. Heart items are left out, as no count is kept for them.
  for (const auto& e : presentEntries) {
    ids.push_back(e.m_id);
    MstItemInfo item = Master(e.m_itemData.MasterId);
    if (item.category != "Heart" && item.category != "HeartInvincible") sums[e.m_itemData.MasterId] += e.m_itemData.Num;
  }
  SaveUploadData data;
  data[boxName] = ids;
  std::map<std::string, int> sent;
  for (const auto& [id, sum] : sums) {
    sent[id] = sum + Items().Get(id);
    data["ServerData.Item." + id] = fmt::format("{}", sent[id]);
  }
  // Stays false without a network service, and a throw while sending ends the same way, so nothing
  // is applied.
  bool accepted = false;
  try {
    auto* network = FindService<ISaveDataNetwork>();
    if (network) {
      engine::Task<bool> send = network->SendSaveData(std::move(data));
      accepted = co_await send;
    }
  } catch (const std::exception& e) {
    engine::Log::Error("Inventory: opening the {} failed: {}", boxName, e.what());
    accepted = false;
  }
  if (!accepted) co_return false;
  try {
    for (const auto& e : presentEntries) Add(e.m_itemData.MasterId, e.m_itemData.Num, boxName, false);
    // The server holds the counts that were sent; a count changed meanwhile stays due for upload.
    for (const auto& [id, count] : sent) {
      // If one was consumed during the wait, the 9 sent meets a count of 8 and the item is left
      // due.
      ItemData* item = Items().Find(id);
      if (item && item->count == count) item->TouchUploadDate();
    }
    Items().Save(true);
  } catch (const std::exception& e) {
    engine::Log::Error("Inventory: applying the {} failed: {}", boxName, e.what());
    co_return false;
  }
  co_return true;
}

// A left-out argument counts as an empty string, 0 or false, so a script may omit the trailing
// ones.
JsonValue Inventory::Invoke(const std::string& operation, const std::vector<JsonNode>& args) {
  auto text = [&](size_t i) { return i < args.size() ? args[i].Get<std::string>() : std::string(); };
  auto number = [&](size_t i) { return i < args.size() ? args[i].Get<int>() : 0; };
  if (operation == "Get") return JsonValue(Get(text(0)));
  if (operation == "Add") {
    Add(text(0), number(1), text(2), args.size() > 3 && args[3].Get<bool>());
    return {};
  }
  if (operation == "Consume") {
    Consume(text(0), number(1), text(2));
    return {};
  }
  if (operation == "GetListByCategory") return JsonValue(GetListByCategory(text(0)));
  throw InvalidOperationException(fmt::format("Inventory has no operation {}", operation));
}

void Inventory::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

// The script target and the work in Update start only after the stored data is loaded; earlier,
// Items() would load the list too soon.
engine::Task<void> Inventory::StartTask(engine::CancellationToken token) {
  co_await WaitForStartup(token);
  co_await SaveData::WaitForLoaded(token);
  if (auto* registry = FindService<IScriptTargetRegistry>()) registry->AddTarget(this, "Inventory");
  m_started = true;
  // Items still due from an earlier session raise a save request, which the next Update carries
  // out.
  if (Items().HasUploadItem()) Items().Touch();
}

void Inventory::Update() {
  if (!m_started) return;
  ItemList& list = Items();
  if (list.IsSaveRequested()) {
    // Cleared before saving, so a change made during the save requests another one.
    list.ClearSaveRequest();
    list.Save(false);
  }
}

}  // namespace foundation
