// The board text of tests and --board: parsed, written back, and played for a few automatic moves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto level = puzzle::board::ParseBoardText(text);
  if (level) fuzz::PlayBoard(*level);
  return 0;
}
