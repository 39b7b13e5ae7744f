/*
 * Returns the id stored in the data folder, or makes and stores a new one when the file is missing
 * or blank.
 */
#include "foundation/presentation/UIID.h"

#include <random>

#include <fmt/format.h>

#include "engine/Files.h"
#include "engine/Log.h"

namespace foundation {

namespace {
std::string MakeId() {
  std::random_device rd;
  std::string id;
  // Four 32-bit draws, each zero-padded to eight digits, give 32 hex digits.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", rd());
  return id;
}
}  // namespace

std::string UIID::get() {
  const auto file = engine::Files::DataFolder() / "device-id";
  if (auto text = engine::Files::ReadFile(file)) {
    std::string id = *text;
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ' || id.back() == '\r')) id.pop_back();
    if (!id.empty()) return id;
  }
  std::string id = MakeId();
  // The new id is returned even when it could not be stored.
  if (!engine::Files::WriteFileAtomic(file, id)) engine::Log::Warn("the device id could not be stored");
  return id;
}

}  // namespace foundation
