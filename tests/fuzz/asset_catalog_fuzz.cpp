// The addressable asset catalogue and its remote hash file: a catalogue is refused with an error text or
// read with every path inside its folder; a hash file gives one line of printable text or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/assets/Catalog.h"
#include "net/download/AddressablesDownloader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto catalog = engine::Catalog::Parse(text, error)) {
    for (const auto& bundle : catalog->bundles())
      if (!engine::Catalog::IsSafeRelativePath(bundle.name) || bundle.size < 0) std::abort();
    for (const auto& entry : catalog->entries()) {
      (void)catalog->Find(entry.key);
      if (!entry.bundle.empty() && !catalog->FindBundle(entry.bundle)) continue;
      for (const auto& label : entry.labels) (void)catalog->BundlesWithLabel(label);
    }
  } else if (error.empty()) {
    std::abort();
  }
  if (auto hash = net::AddressablesDownloader::ReadRemoteHash(text)) {
    if (hash->empty() || hash->size() > net::AddressablesDownloader::kMaxHashFileBytes) std::abort();
    for (char c : *hash)
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
  }
  return 0;
}
