// Zip archives through the real extraction: whatever the bytes, the task ends (refused, or true/false),
// nothing is written outside the destination, and no more than the bounds allow is written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/persistence/ZipFileEx.h"

namespace fs = std::filesystem;

namespace {

std::uintmax_t BytesUnder(const fs::path& folder) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  static const fs::path root = fs::temp_directory_path() / ("mt-fuzz-zip-" + std::to_string(::getpid()));
  const fs::path archive = root / "in.zip";
  const fs::path outside = root / "out";
  const fs::path destination = outside / "js";
  fs::remove_all(root);
  fs::create_directories(outside);
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  foundation::ZipLimits limits;
  limits.maxTotalBytes = 4u << 20;
  limits.maxEntryBytes = 2u << 20;
  limits.maxEntries = 512;
  {
    engine::Engine engine;
    auto task = foundation::ZipFileEx::ExtractToDirectoryWithProgress(archive, destination, {}, limits);
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) engine.Step(0.016);
    if (!task.IsCompleted()) std::abort();  // the extraction hung
    try {
      (void)task.GetResult();
    } catch (const foundation::ZipOpenError&) {
    }
    engine.DestroyAll();
  }
  // Only the destination may have been written to.
  for (const auto& e : fs::directory_iterator(outside))
    if (e.path() != destination) std::abort();
  if (BytesUnder(destination) > limits.maxTotalBytes) std::abort();
  fs::remove_all(root);
  return 0;
}
