/*
 * Answers item queries from the MstItem table, copying three fields of a record into the caller's
 * own value, so results stay usable after a reload.
 */
#include "net/masterdata/MstItemMaster.h"

#include <memory>

#include "engine/Engine.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

namespace net {
namespace {

foundation::MstItemInfo InfoOf(const MstItem& item) { return {item.id, item.category, item.parameter}; }

}  // namespace

std::optional<foundation::MstItemInfo> MstItemMaster::GetItem(const std::string& id) const {
  auto item = MstManager::Instance().GetOne<MstItem>(id);
  if (!item) return std::nullopt;
  return InfoOf(*item);
}

std::vector<foundation::MstItemInfo> MstItemMaster::AllItems() const {
  std::vector<foundation::MstItemInfo> out;
  // Without a table the list stays empty. Records outside their validity period are included.
  if (auto* table = MstManager::Instance().GetMstPackageFromItem<MstItem>())
    for (const auto& [key, item] : table->Dictionary()) out.push_back(InfoOf(*item));
  return out;
}

void MstItemMaster::RegisterService() {
  if (!engine::Engine::HasCurrent()) return;
  auto& e = engine::Engine::Current();
  // An item master registered earlier is kept.
  if (!e.GetService<foundation::IItemMaster>()) e.SetService<foundation::IItemMaster>(std::make_shared<MstItemMaster>());
}

}  // namespace net
