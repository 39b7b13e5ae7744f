// Cue sheets (content/sound/*.json): parsing either refuses with an error text or yields a sheet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/audio/CueSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto sheet = engine::CueSheet::Parse(text, "Fuzz", error);
  if (!sheet && error.empty()) std::abort();  // a refusal says why
  return 0;
}
