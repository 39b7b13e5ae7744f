// Level files as the level flow reads them, and the board built from each accepted one with a few
// automatic moves: a refusal is a logged none, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzBoard.h"
#include "puzzle/flow/LevelDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto level = puzzle::flow::LevelDataManager::ReadAndConvert(text);
  if (level) fuzz::PlayBoard(*level);
  return 0;
}
