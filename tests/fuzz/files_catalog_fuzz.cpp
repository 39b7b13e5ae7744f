// The file catalogue parser and the member-name check on arbitrary bytes: a refusal is a CatalogError,
// never a crash, and every accepted name stays inside the folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/download/FilesCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& entry : net::ParseFilesCatalog(text)) {
      if (auto local = net::CatalogLocalPath("/nonexistent-fuzz-root/files", entry.name)) {
        if (local->string().rfind("/nonexistent-fuzz-root/files/", 0) != 0) __builtin_trap();
      }
    }
  } catch (const net::CatalogError&) {
  }
  return 0;
}
