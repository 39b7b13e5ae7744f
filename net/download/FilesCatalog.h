#pragma once
// The file catalogue of the static content server ("/files/catalog.json"): a JSON object whose members
// are the loose files kept in the device's "files" folder, each with its SHA-512 digest (128 lower-case
// hex digits), its path on the server and its size in bytes:
//   {"archive.zip": {"hash": "3f9a…", "name": "archive.zip", "size": 40211}, …}
// A field of the wrong JSON type (a "size" with a fraction, a "name" that is not text) counts as absent;
// other members of an entry are ignored. A text that is not an object of objects is refused whole.
//
// Member names come from outside and become paths on the device, so they are checked before use: an
// absolute path, a backslash, an empty, "." or ".." segment, or anything that resolves outside the
// files folder is refused (that entry fails); the same check applies to the server-side "name".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FilesInfo {
  std::string name;  // the member name: the path relative to the local "files" folder
  std::optional<std::string> hash;
  std::optional<std::int64_t> size;
  std::optional<std::string> url;  // the path relative to the server's "/files/"
};

// The entries in catalogue order; throws CatalogError for text that is not an object of objects.
std::vector<FilesInfo> ParseFilesCatalog(std::string_view text);

// Whether a catalogue path may be used: relative, slash-separated, no empty, "." or ".." segment.
bool IsSafeCatalogPath(std::string_view relative);
// The local path of a member inside `folder`, or none when the name must be refused.
std::optional<std::filesystem::path> CatalogLocalPath(const std::filesystem::path& folder, std::string_view name);

}  // namespace net
