#pragma once
// The item table as the inventory and the level flow read it (foundation::IItemMaster): a look-up of
// the record valid now and the whole table in its order, straight from the master manager's MstItem
// table, so a reload of the master data is seen at the next call. Setup::Init registers it.
#include <optional>
#include <string>
#include <vector>

#include "foundation/appstate/Services.h"

namespace net {

class MstItemMaster : public foundation::IItemMaster {
 public:
  std::optional<foundation::MstItemInfo> GetItem(const std::string& id) const override;
  std::vector<foundation::MstItemInfo> AllItems() const override;

  // Registers an instance as the current engine's item master (nothing without an engine).
  static void RegisterService();
};

}  // namespace net
