/*
 * Builds an index from sprite names to cells in atlas pictures, out of the JSON lists in a folder.
 * LoadFolder passes the lists in sorted order to LoadList, which checks each against the real size
 * of its picture, read from the PNG header without decoding pixels. A list with a broken frame is
 * dropped whole, while a bad sprite entry costs only that sprite. Problems go through Fail, which
 * logs and keeps them, and loading carries on.
 */
#include "engine/render/SpriteAtlas.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

// Needs just the first 24 bytes: the signature, then the IHDR chunk with width at byte 16 and
// height at byte 20. Sides of zero or above 32768 count as no size.
std::optional<Vector2> PngSize(const std::string& b) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(sig, sig + 8, reinterpret_cast<const unsigned char*>(b.data()))) return std::nullopt;
  if (b.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto be32 = [&b](std::size_t at) {
    std::uint32_t v = 0;
    // Big-endian: bytes 00 00 01 00 read as 256. The cast to unsigned char stops bytes from 0x80
    // up being sign-extended into the higher bits.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
  return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

namespace {

std::optional<Vector2> PngFileSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string header(24, '\0');
  // A file shorter than the header fails this read and has no size.
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return std::nullopt;
  return PngSize(header);
}

// A picture named by a list must sit beside it: a plain file name, no folders.
bool IsPlainPictureName(const std::string& name) {
  // Separators of both kinds, the dot names and embedded zero bytes are refused, so joining the
  // name to the list's folder stays in that folder.
  return !name.empty() && name.size() <= 255 && name.find_first_of("/\\") == std::string::npos && name != "." &&
         name != ".." && name.find('\0') == std::string::npos;
}

// One cell number: a whole number within [lowest, highest]; none otherwise.
std::optional<int> CellNumber(const nlohmann::json& cell, const char* field, int lowest, int highest) {
  auto it = cell.find(field);
  // A number written as 12.0 is refused as well, since JSON parsing makes it a float.
  if (it == cell.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<std::int64_t>();
  // The range is checked in 64 bits before narrowing, so a huge value cannot wrap into a valid
  // int.
  if (v < lowest || v > highest) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

void SpriteAtlasIndex::Fail(std::string error) {
  // Logged first, because the next line moves the text away.
  Log::Error("sprite atlas: {}", error);
  errors_.push_back(std::move(error));
}

void SpriteAtlasIndex::LoadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // An empty path or one that is no folder leaves the index as it was, with no error recorded.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> lists;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") lists.push_back(e.path());
  std::sort(lists.begin(), lists.end());  // a sprite listed twice keeps the same cell on every start
  for (const auto& list : lists) LoadList(list);
}

void SpriteAtlasIndex::LoadList(const std::filesystem::path& list) {
  const std::string listName = list.filename().string();
  std::string error;
  const auto text = Files::ReadInputFile(list, kMaxListBytes, &error);
  if (!text) return Fail(fmt::format("'{}' cannot be read: {}", listName, error));
  // Parsing runs with exceptions off: broken JSON yields a discarded value, which the object check
  // below turns into an ordinary failure.
  const auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) return Fail(fmt::format("'{}' is not a JSON object", listName));
  const auto image = doc.find("image");
  if (image == doc.end() || !image->is_string() || !IsPlainPictureName(image->get<std::string>()))
    return Fail(fmt::format("'{}' names no picture beside it in \"image\"", listName));
  const auto picture = list.parent_path() / image->get<std::string>();
  const auto size = PngFileSize(picture);
  if (!size) return Fail(fmt::format("'{}': the picture '{}' is missing or no PNG", listName, image->get<std::string>()));
  // The size is at most 32768 a side, which a float holds exactly, so the conversion back to int
  // loses nothing.
  const int width = static_cast<int>(size->x), height = static_cast<int>(size->y);
  const auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_object())
    return Fail(fmt::format("'{}' has no \"sprites\" object", listName));
  for (const auto& [name, cell] : sprites->items()) {
    if (name.empty() || name.size() > 1024) {
      Fail(fmt::format("'{}': a sprite name is empty or too long", listName));
      continue;
    }
    if (!cell.is_object()) {
      Fail(fmt::format("'{}': sprite '{}' has no cell", listName, name));
      continue;
    }
    // Each number is bounded on its own here, which also keeps the sums below far from int
    // overflow.
    const auto x = CellNumber(cell, "x", 0, width - 1), y = CellNumber(cell, "y", 0, height - 1);
    const auto w = CellNumber(cell, "w", 1, width), h = CellNumber(cell, "h", 1, height);
    if (!x || !y || !w || !h) {
      Fail(fmt::format("'{}': sprite '{}' needs whole numbers x, y (from 0) and w, h (from 1) within the {}x{} picture",
                       listName, name, width, height));
      continue;
    }
    // Catches cells whose numbers are fine singly but not together: in a picture 256 wide, x 200
    // and w 100 both pass above, yet end at 300. A cell ending exactly at the edge is accepted.
    if (*x + *w > width || *y + *h > height) {
      Fail(fmt::format("'{}': sprite '{}' cell {},{} {}x{} lies outside the {}x{} picture", listName, name, *x, *y,
                       *w, *h, width, height));
      continue;
    }
    if (sprites_.count(name)) {
      Fail(fmt::format("'{}': sprite '{}' is already in another atlas; the first one is drawn", listName, name));
      continue;
    }
    // The picture's path and size are stored with every sprite, so a lookup needs nothing from the
    // list again.
    sprites_.emplace(name, AtlasSprite{picture, width, height, AtlasCell{*x, *y, *w, *h}});
  }
}

// The exact name wins; otherwise "heart" also finds "heart.png". Null means that no loaded atlas
// has the sprite.
const AtlasSprite* SpriteAtlasIndex::Find(const std::string& name) const {
  if (auto it = sprites_.find(name); it != sprites_.end()) return &it->second;
  if (auto it = sprites_.find(name + ".png"); it != sprites_.end()) return &it->second;
  return nullptr;
}

}  // namespace engine
