#pragma once
// The master data's start-up: hands the manager the cipher of the stored tables and registers the fifteen
// tables in their fixed order, and the item table as the app state's item master. Called once by the initializer before MstManager::InitTask; calling it
// again registers nothing twice.
#include "net/masterdata/MasterDataSettings.h"

namespace net {

class Setup {
 public:
  // With the settings service's values (or the defaults).
  static void Init();
  static void Init(const MasterDataSettings& settings);
};

}  // namespace net
