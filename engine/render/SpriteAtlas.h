#pragma once
// The art build packs each family of sprites into one picture, an atlas, with a list beside it of where
// each sprite sits: FAMILY.json next to FAMILY.png,
//   {"image": "FAMILY.png", "sprites": {"Family/name.png": {"x": 0, "y": 0, "w": 100, "h": 100}}}
// This index reads those lists and answers a sprite's name with its atlas picture and cell, so a renderer
// loads one texture per family instead of one per sprite. The lists come from files, so every number is
// checked against the picture's own size: a sprite whose entry is broken is left out with an error that
// names it, and the rest of its atlas still draws.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// The pixel size a PNG's header gives; none when the bytes are no PNG or a side is 0 or above 32768.
std::optional<Vector2> PngSize(const std::string& bytes);

struct AtlasCell {
  int x = 0, y = 0, w = 0, h = 0;  // pixels, from the picture's top-left corner
};

struct AtlasSprite {
  std::filesystem::path picture;  // the atlas picture file
  int pictureWidth = 0, pictureHeight = 0;
  AtlasCell cell;
};

class SpriteAtlasIndex {
 public:
  static constexpr std::size_t kMaxListBytes = 4u << 20;

  // Reads every "*.json" list in `folder` (nothing when the folder does not exist). Problems are logged
  // once each and kept in errors(); what is sound is indexed.
  void LoadFolder(const std::filesystem::path& folder);
  // The sprite drawn under `name` (as listed, or without its ".png"); null when no atlas holds it.
  const AtlasSprite* Find(const std::string& name) const;
  std::size_t SpriteCount() const { return sprites_.size(); }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void LoadList(const std::filesystem::path& list);
  void Fail(std::string error);

  std::map<std::string, AtlasSprite, std::less<>> sprites_;
  std::vector<std::string> errors_;
};

}  // namespace engine
