// The bomb rule file (content/board/bomb_rules.json): a malformed one is a logged none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "puzzle/board/Match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  (void)puzzle::board::ReadBombRules(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
