/*
 * Turns the catalogue text into a list of entries and decides which catalogue names may become
 * paths on the device. Parsing leaves the names unchecked; a name is judged when it is passed to
 * CatalogLocalPath, which applies the textual test of IsSafeCatalogPath first and then compares
 * resolved paths. Nothing is kept between calls, so the functions depend on their arguments and,
 * for links, on what is on the disk.
 */
#include "net/download/FilesCatalog.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace net {

std::vector<FilesInfo> ParseFilesCatalog(std::string_view text) {
  nlohmann::ordered_json root;
  try {
    root = nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw CatalogError(std::string("the file catalogue is not JSON: ") + e.what());
  }
  if (!root.is_object()) throw CatalogError("the file catalogue is not a JSON object");
  std::vector<FilesInfo> out;
  out.reserve(root.size());
  // The ordered JSON type keeps the members in the order of the text, and the download loop
  // follows that order.
  for (const auto& [key, value] : root.items()) {
    if (!value.is_object()) throw CatalogError("the file catalogue entry \"" + key + "\" is not an object");
    FilesInfo info;
    info.name = key;
    if (auto it = value.find("hash"); it != value.end() && it->is_string()) info.hash = it->get<std::string>();
    if (auto it = value.find("name"); it != value.end() && it->is_string()) info.url = it->get<std::string>();
    // Sizes above the signed range are capped, because a plain cast could turn them negative:
    // 9223372036854775808 becomes 9223372036854775807. A negative size is kept here and refused by
    // the downloader.
    if (auto it = value.find("size"); it != value.end() && it->is_number_integer())
      info.size = it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                 it->get<std::uint64_t>(), static_cast<std::uint64_t>(INT64_MAX)))
                                           : it->get<std::int64_t>();
    out.push_back(std::move(info));
  }
  return out;
}

bool IsSafeCatalogPath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) return false;
  if (relative.size() >= 2 && relative[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  // The comparison includes the end so that a trailing slash is noticed: in "a/" the second round
  // starts at 2, the length, and finds an empty segment. For "a/b" the start moves to 4 and the
  // loop ends.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view segment = relative.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> CatalogLocalPath(const std::filesystem::path& folder, std::string_view name) {
  if (!IsSafeCatalogPath(name)) return std::nullopt;
  const std::filesystem::path base = folder.lexically_normal();
  const std::filesystem::path target = (base / std::filesystem::path(std::string(name))).lexically_normal();
  // The first path component is compared, not the first characters, so a name such as "..a" is
  // still accepted.
  const std::filesystem::path rel = target.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  // A link inside the folder could still lead out of it.
  std::error_code ec;
  // The weakly canonical form resolves links in the part that exists and keeps the rest, so a file
  // not yet downloaded can be checked too.
  const std::filesystem::path realBase = std::filesystem::weakly_canonical(base, ec);
  const std::filesystem::path realTarget = std::filesystem::weakly_canonical(target, ec);
  if (!ec) {
    const std::filesystem::path realRel = realTarget.lexically_relative(realBase);
    if (realRel.empty() || *realRel.begin() == "..") return std::nullopt;
  }
  return target;
}

}  // namespace net
