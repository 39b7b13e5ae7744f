// Feeds arbitrary text to the master-table line reader, a table with every field kind and the content
// tool's table check: none of them may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "net/masterdata/MstPack.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstTableText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleOutput(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  net::ReadTableLines(text, [](std::string, std::string_view) {});
  net::MstPurchasePackage purchases;
  purchases.Deserialize(text);
  net::MstAchievementPackage achievements;
  achievements.Deserialize(text);
  for (const auto& [key, record] : achievements.Dictionary()) (void)achievements.GetPrimary(key);
  (void)net::CheckTableText(text);
  return 0;
}
