// The server's settings file: any text is read into settings or refused with a SettingsError that
// names what is wrong; nothing else escapes, and what is read keeps every bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  server::ServerSettings s;
  try {
    s = server::SettingsFromJson(text);
  } catch (const server::SettingsError&) {
    return 0;
  }
  if (s.port < 0 || s.port > 65535 || s.threads < 1 || s.maxConnections < 1 || s.maxConnectionsPerAddress < 1 ||
      s.requestTimeoutMs < 100 || s.stallGraceMs < 100 || s.keepAliveMaxRequests < 1 || s.maxBodyBytes < 1024 ||
      s.storageQuotaBytes < (64 << 10) || s.newAccountsPerAddressPerMinute < 1 || s.receiptKey.empty() ||
      s.crypt.key.size() != 32 || s.crypt.iv.size() != 16 || s.presentPageSize < 1)
    std::abort();
  for (const auto& m : s.masterData)
    if (m.name.empty() || m.size < 0) std::abort();
  for (const auto& p : s.products)
    if (p.productId.empty()) std::abort();
  return 0;
}
