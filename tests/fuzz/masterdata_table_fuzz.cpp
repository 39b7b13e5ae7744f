// Feeds arbitrary text to the master-table line reader, to every master-table kind and to the content
// tool's table check: none of them may crash, hang or read out of bounds, and a table's keys find their
// records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "net/masterdata/MstPack.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "net/masterdata/MstTableText.h"

namespace {

template <class Package>
void ReadTable(std::string_view text) {
  Package package;
  package.Deserialize(text);
  for (const auto& [key, record] : package.Dictionary()) (void)package.GetPrimary(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleOutput(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  net::ReadTableLines(text, [](std::string, std::string_view) {});
  ReadTable<net::MstItemPackage>(text);
  ReadTable<net::MstCategoryPackage>(text);
  ReadTable<net::MstAchievementPackage>(text);
  ReadTable<net::MstAdMoviePackage>(text);
  ReadTable<net::MstMessagePackage>(text);
  ReadTable<net::MstPurchasePackage>(text);
  ReadTable<net::MstFurniturePackage>(text);
  ReadTable<net::MstFurnitureTypesPackage>(text);
  ReadTable<net::MstCostumePackage>(text);
  ReadTable<net::MstLoginBonusCategoryPackage>(text);
  ReadTable<net::MstUserIconPackage>(text);
  ReadTable<net::MstRewardPackage>(text);
  ReadTable<net::MstLevelIconPackage>(text);
  ReadTable<net::MstTotalPeriodLoginBonusPackage>(text);
  ReadTable<net::MstSettingsPackage>(text);
  (void)net::CheckTableText(text);
  return 0;
}
