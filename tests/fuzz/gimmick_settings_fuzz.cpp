// The bomb settings ("board/bomb_settings.json") as a level reads them, and a content level played a few
// moves with every accepted set: a refusal is a logged none; an accepted set never crashes the board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBoard.h"
#include "FuzzFiles.h"
#include "engine/Files.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/gimmicks/GimmickSettings.h"

namespace {
const puzzle::board::LevelData& Level() {
  static const puzzle::board::LevelData level = [] {
    auto text = engine::Files::ReadFile(MT_SOURCE_DIR "/content/levels/samples/every_piece.json");
    auto read = text ? puzzle::flow::LevelDataManager::ReadAndConvert(*text) : std::nullopt;
    if (!read) std::abort();
    return *read;
  }();
  return level;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!puzzle::gimmicks::ReadGimmickSettings(text)) return 0;
  // The board reads its settings from a file, as the game does.
  fuzz::PlayBoard(Level(), 3, 400, fuzz::WriteInput("bomb_settings.json", text).string());
  return 0;
}
