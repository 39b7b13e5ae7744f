#pragma once
// Keeps the engine's addressable catalogue current. The content server publishes a newer catalogue beside
// a small hash file that names its version ("/assets/bundles/<platform>/<hash file>", the name given by
// the shipped catalogue); the check fetches the hash, fetches the catalogue only when that hash differs
// from the cached one (both kept in the asset system's cache folder as "catalog.hash" and "catalog.json"),
// and answers how many bytes of "Remote" bundles it would bring. The bundles themselves are fetched by the
// asset system through the fetcher installed here, from the folder of the remote catalogue.
//
// A fetched bundle must have exactly the size and the SHA-512 digest (128 lower-case hex digits) of its
// catalogue entry; a bundle without a well-formed digest, or one that does not match, is dropped and the
// download fails, so an unchecked or damaged bundle never enters the cache. The hash file and the
// catalogue are read only up to a bound.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "engine/assets/Catalog.h"

namespace net {

class AddressablesDownloader {
 public:
  static constexpr const char* RemoteKeyLabel = "Remote";
  // The catalogue system's platform folder on the content server.
  static constexpr const char* kPlatformName = "Linux";
  static constexpr std::size_t kMaxHashFileBytes = 1024;
  static constexpr std::size_t kMaxCatalogBytes = std::size_t{64} << 20;

  // The version a remote hash file names: its text without the line end; none when it is empty, longer
  // than kMaxHashFileBytes or holds control characters.
  static std::optional<std::string> ReadRemoteHash(std::string_view text);

  // The catalogue fetched by the last successful check; null at start and after a successful run.
  static std::shared_ptr<const engine::Catalog> NewCatalog();
  static void SetNewCatalog(std::shared_ptr<const engine::Catalog> catalog);

  // Registers the catalogue information the network manager forms the remote address from, and the
  // bundle fetcher, with the current engine and its asset system.
  static void RegisterService();

  // The bytes of "Remote" bundles the newest catalogue would bring; 0 (logged) when no remote catalogue
  // can be used. Leaves the fetched catalogue in NewCatalog, also when the answer is 0.
  static engine::Task<std::int64_t> CheckCatalogUpdate();
  // The shipped catalogue becomes current again.
  static engine::Task<void> ResetLocalCatalog();
};

}  // namespace net
