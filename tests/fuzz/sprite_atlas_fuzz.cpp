// Sprite atlases: a list (FAMILY.json) beside its picture, read by the atlas index the renderers and the
// asset system use. The input's first 24 bytes stand for the picture's PNG header (what the index reads
// of it), the rest is the list. Every sprite indexed lies inside its picture; broken ones are left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFiles.h"
#include "engine/Log.h"
#include "engine/render/SpriteAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view header = bytes.substr(0, 24), list = bytes.substr(header.size());
  std::filesystem::remove_all(fuzz::WorkFolder() / "atlas");
  fuzz::WriteInput("atlas/Fuzz.png", header);
  fuzz::WriteInput("atlas/Fuzz.json", list);
  engine::SpriteAtlasIndex index;
  index.LoadFolder(fuzz::WorkFolder() / "atlas");
  if (index.SpriteCount() == 0) return 0;
  const auto doc = nlohmann::json::parse(list, nullptr, false);
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) std::abort();
  for (const auto& [name, cell] : doc["sprites"].items()) {
    const auto* sprite = index.Find(name);
    if (!sprite) continue;
    const auto& c = sprite->cell;
    if (c.x < 0 || c.y < 0 || c.w < 1 || c.h < 1 || c.x + c.w > sprite->pictureWidth || c.y + c.h > sprite->pictureHeight)
      std::abort();
  }
  return 0;
}
