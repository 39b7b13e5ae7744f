/*
 * Keeps one WalletList per engine in a state object built on first use, and moves it between the
 * save data, the server and whoever spends. Setup rebuilds the list from the server's purchases;
 * Consume lowers counts and raises a flag, which the frame hook turns into a write through Save.
 * For an upload, UploadTask calls MakeUploadData, which records the counts sent, and afterwards
 * PostUpload, which clears marks by that record. The marks are stored with the list, so an unsent
 * spend outlives a restart.
 */
#include "net/purchase/WalletManager.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetCollaborators.h"
#include "net/NetManager.h"

namespace net {
namespace {

// The wallet of the current engine: the live stored record and the per-frame save.
struct WalletState {
  WalletState() {
    auto& data = foundation::SaveData::Instance();
    data.SetObjectType<WalletManager::WalletList>(WalletManager::kSaveKey);
    wallet = data.Load<WalletManager::WalletList>(WalletManager::kSaveKey);
    if (engine::Engine::HasCurrent()) {
      hook = engine::Engine::Current().AddFrameHook(engine::FramePhase::Update, [] { WalletManager::Save(); });
      // Spends stored before the last exit that the server never took go with the next upload.
      if (HasPendingSpend(*wallet)) data.UploadRequest(false);
    }
  }
  static bool HasPendingSpend(const WalletManager::WalletList& w) {
    return std::any_of(w.list.begin(), w.list.end(), [](const WalletManager::WalletItem& i) { return i.wantUpload; });
  }
  std::shared_ptr<WalletManager::WalletList> wallet;
  engine::Subscription hook;
};

WalletState& State() { return foundation::Singleton<WalletState>::Instance(); }

std::int64_t NowTicks() { return foundation::UtcClock::Now().ToUniversalTime().ticks; }

void StoreLocally(const std::shared_ptr<WalletManager::WalletList>& wallet) {
  foundation::SaveData::Instance().Save(WalletManager::kSaveKey, wallet, true);
}

bool IsOffline() {
  auto* state = foundation::FindService<IOfflineState>();
  return state && state->IsOfflineMode();
}

class WalletSetupService : public IWalletSetup {
 public:
  void Setup(const std::vector<api::Purchase>& purchases) override { WalletManager::Setup(purchases); }
};

class WalletService : public foundation::IWallet {
 public:
  int GetCount() const override { return WalletManager::GetCount(); }
  int Consume(int number) override { return WalletManager::Consume(number); }
};

}  // namespace

std::int64_t TicksOf(const google::protobuf::Timestamp& t) {
  return foundation::FromUnixTime(t.seconds(), t.nanos()).ticks;
}

WalletManager::WalletList& WalletManager::Purchases() { return *State().wallet; }

// State is built first so that the stored wallet is loaded and the frame hook added at
// registration instead of at the first request.
void WalletManager::RegisterServices() {
  (void)State();
  auto& e = engine::Engine::Current();
  e.SetService<IWalletSetup>(std::make_shared<WalletSetupService>());
  e.SetService<foundation::IWallet>(std::make_shared<WalletService>());
}

void WalletManager::Setup(const std::vector<api::Purchase>& purchases) {
  auto& state = State();
  auto& list = state.wallet->list;
  // A spend the server has not taken yet stays spent: the server's batch is only ever lowered to it, and
  // it stays marked so that the next upload sends it. A server count at or below the spent one already
  // holds the spend (or a later one from elsewhere) and wins.
  std::map<std::int32_t, std::int32_t> unsent;
  for (const auto& item : list)
    if (item.wantUpload) unsent[item.id] = item.count;
  std::vector<WalletItem> replaced;
  bool pending = false;
  for (const auto& p : purchases) {
    WalletItem item;
    item.id = p.id();
    item.productId = p.product_id();
    item.expireDate = TicksOf(p.expiredate());
    item.count = p.count();
    item.wantUpload = false;
    // With 7 left here unsent, a server count of 10 becomes 7 and stays marked, while a server
    // count of 5 is taken as it is, unmarked. Batches the server does not list drop out of the
    // wallet together with their marks.
    if (auto it = unsent.find(item.id); it != unsent.end() && it->second < item.count) {
      item.count = it->second;
      item.wantUpload = pending = true;
    }
    replaced.push_back(std::move(item));
  }
  list = std::move(replaced);
  StoreLocally(state.wallet);
  // The list was stored just now, so the flag is lowered; otherwise the next frame would write it
  // again with an upload request.
  state.wallet->SetWantSave(false);
  if (pending && engine::Engine::HasCurrent()) foundation::SaveData::Instance().UploadRequest(false);
}

std::int32_t WalletManager::GetCount() {
  const std::int64_t now = NowTicks();
  std::int32_t total = 0;
  // A batch stops counting at the very tick it expires. Consume applies the same test, so both see
  // the same batches at a given time.
  for (const auto& item : Purchases().list)
    if (now < item.expireDate) total += item.count;
  return total;
}

// Spending 5 from batches of 3 and 10, the 3 expiring first, empties the first, leaves 8 in the
// second and returns 0; asking for 20 empties both and returns 7.
std::int32_t WalletManager::Consume(std::int32_t number) {
  WalletList& wallet = Purchases();
  const std::int64_t now = NowTicks();
  // Pointers are sorted instead of the items, so the list keeps its order; they stay valid because
  // the list is not resized in this method.
  std::vector<WalletItem*> live;
  for (auto& item : wallet.list)
    if (now < item.expireDate) live.push_back(&item);
  std::stable_sort(live.begin(), live.end(),
                   [](const WalletItem* a, const WalletItem* b) { return a->expireDate < b->expireDate; });
  for (WalletItem* item : live) {
    if (number < item->count) {
      item->count -= number;
      item->wantUpload = true;
      number = 0;
      break;
    }
    if (number == 0) break;
    number -= item->count;
    item->count = 0;
    item->wantUpload = true;
    if (number <= 0) break;
  }
  wallet.SetWantSave(true);
  return number;
}

void WalletManager::Save() {
  auto& state = State();
  // Spends only raise the flag, so several of them between two frames end in one write.
  if (!state.wallet->WantSave()) return;
  foundation::SaveData::Instance().Save(kSaveKey, state.wallet, false);
  state.wallet->SetWantSave(false);
}

// ---- stored form and upload ----

std::string WalletManager::WalletList::Serialize() {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const auto& i : list) {
    nlohmann::ordered_json o;
    o["id"] = i.id;
    o["productId"] = i.productId;
    o["count"] = i.count;
    o["expireDate"] = i.expireDate;
    o["wantUpload"] = i.wantUpload;
    items.push_back(std::move(o));
  }
  nlohmann::ordered_json root;
  root["list"] = std::move(items);
  return root.dump();
}

// Reads into a separate vector first, so a throw leaves the old list as it was. Missing fields
// take their defaults and a missing "list" gives an empty wallet, but a field of the wrong type
// throws.
void WalletManager::WalletList::Deserialize(const std::string& json) {
  const nlohmann::json root = nlohmann::json::parse(json);  // throws on malformed text
  std::vector<WalletItem> read;
  if (root.contains("list")) {
    for (const auto& o : root.at("list")) {
      WalletItem i;
      i.id = o.value("id", 0);
      i.productId = o.value("productId", std::string());
      i.count = o.value("count", 0);
      i.expireDate = o.value("expireDate", std::int64_t{0});
      i.wantUpload = o.value("wantUpload", false);
      read.push_back(std::move(i));
    }
  }
  list = std::move(read);
}

// A marked batch with id 12 and 7 coins left goes out as "ServerData.Purchase.12" with the value
// "7": the count that remains, not the amount spent.
foundation::SaveUploadData WalletManager::WalletList::MakeUploadData() {
  m_uploadItems.clear();
  foundation::SaveUploadData data;
  for (const auto& item : list) {
    if (!item.wantUpload) continue;
    m_uploadItems.emplace_back(item.id, item.count);
    data[kUploadPrefix + std::to_string(item.id)] = std::to_string(item.count);
  }
  return data;
}

// After a failure the marks stay, so the next MakeUploadData gathers the same batches again. After
// a success with 7 sent, a batch now at 5 keeps its mark and one still at 7 loses it.
void WalletManager::WalletList::PostUpload(bool success) {
  if (!success || m_uploadItems.empty()) return;
  for (const auto& [id, sent] : m_uploadItems) {
    for (auto& item : list)
      if (item.id == id && item.count == sent) item.wantUpload = false;
  }
  m_uploadItems.clear();
  // Stored for the device only, since clearing marks leaves nothing new to send.
  foundation::SaveData::Instance().Save(kSaveKey, shared_from_this(), true);
}

engine::Task<void> WalletManager::WalletList::UploadTask() {
  foundation::SaveUploadData data = MakeUploadData();
  if (data.empty() || IsOffline()) co_return;
  NetManager* nm = NetManager::Instance();
  bool result = false;
  try {
    if (!nm) throw OfflineException("the network manager is not running");
    engine::Task<bool> sending = nm->SendSaveData(std::move(data));
    result = co_await sending;
    m_wantsave = false;
  } catch (const std::exception& e) {
    engine::Log::Warn("WalletManager: the upload failed: {}", e.what());
    result = false;
  }
  PostUpload(result);
}

}  // namespace net
