#pragma once
// How many of each item the player holds, by master identifier. Free coins are kept here under "Coin",
// paid coins by the wallet; the inventory answers for both. Heart items are never kept: adding one
// turns it into hearts or invincibility minutes at once. The item list is stored under "Inventory" and
// uploaded as one user property per changed item ("ServerData.Item.<id>"); an upload marks an item
// uploaded only when its count is still the one that was sent.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Task.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Reflect.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace foundation {

struct ItemData {
  std::string id;
  int count = 0;
  std::int64_t updateDate = 0;  // 64-bit date form
  std::int64_t uploadDate = 0;
  bool IsUpload() const;
  void TouchUpdateDate();
  void TouchUploadDate();
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &ItemData::id), Field("count", &ItemData::count),
                           Field("updateDate", &ItemData::updateDate), Field("uploadDate", &ItemData::uploadDate));
  }
};

// A present or login bonus as the network layer hands it over.
struct PresentItem {
  std::string MasterId;
  int Num = 0;
};
struct PresentEntry {
  int m_id = 0;
  PresentItem m_itemData;
};

class ItemList : public ISaveDataSerializer, public ISaveDataUploader, public std::enable_shared_from_this<ItemList> {
 public:
  static constexpr std::string_view TypeName() { return "ItemList"; }

  int Get(const std::string& key) const;
  // A changed or new count stamps its update date and requests the save; the same count does nothing.
  void Set(const std::string& key, int value);
  // Adds a restored item; throws InvalidOperationException for an identifier already held.
  void Add(const ItemData& data);
  ItemData* Find(const std::string& key);
  const std::vector<ItemData>& Container() const { return m_items; }
  void Save(bool localStorageOnly);
  void Touch() { m_saveRequest = true; }
  bool IsSaveRequested() const { return m_saveRequest; }
  void ClearSaveRequest() { m_saveRequest = false; }
  bool HasUploadItem() const;

  std::string Serialize() override;
  // Throws on malformed text or a duplicate identifier.
  void Deserialize(const std::string& json) override;
  SaveUploadData MakeUploadData() override;
  void PostUpload(bool success) override;

 private:
  std::vector<ItemData> m_items;
  std::unordered_map<std::string, size_t> m_index;
  std::map<std::string, int> m_uploadItems;  // identifier -> count sent
  bool m_saveRequest = false;
};

class Inventory : public SingletonBehaviour<Inventory>, public IScriptTarget {
 public:
  static ItemList& Items();
  // "FreeCoin", "PayedCoin", "Coin" (both) or an item's count; heart items throw.
  static int Get(const std::string& key);
  static void Add(const std::string& key, int value, const std::string& from = "", bool uploaded = false);
  static void Consume(const std::string& key, int value, const std::string& from = "");
  static std::string GetListByCategory(const std::string& category);
  // Sends the new counts first and applies them only when the server accepted them.
  static engine::Task<bool> OpenPresentBoxTask(std::vector<PresentEntry> presentEntries, bool isPresentBox);

  const ScriptBinding& GetBinding() const override;
  bool IsStarted() const { return m_started; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> StartTask(engine::CancellationToken token);
  bool m_started = false;
};

}  // namespace foundation
