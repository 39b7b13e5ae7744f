#pragma once
// Brings the device's "files" folder in line with the file catalogue of the static content server: every
// listed file whose local SHA-512 digest differs from the catalogue's is fetched, the rest is left alone.
// The downloads' host settings `Config` live here too.
//
// Every fetched file is received in a staging folder beside the files folder (so no temporary name can
// be a catalogue entry's), cut at the size the catalogue lists, and checked against that size and its
// digest; only a file that passes is renamed over the cached copy, so a wrong, short or long file never
// replaces a good one. An entry without a well-formed digest or without a size is refused, as is one whose
// name leaves the folder. Digests are computed on a worker thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/NetCollaborators.h"
#include "net/download/DownloadProgress.h"
#include "net/download/FilesCatalog.h"

namespace net {

// The downloads' server addresses. OverwriteHost follows a login's redirect host.
class Config {
 public:
  static std::optional<std::string> OverwriteHost();
  static void SetOverwriteHost(std::optional<std::string> host);
  static std::string StaticHost();
  static std::string CacheHost();
  static std::string LoadTarget() { return "Android"; }
  // Registers the login's hook (IStaticHostConfig) with the current engine.
  static void RegisterService();
};

class FilesDownloader {
 public:
  static constexpr const char* s_FilesCatalogName = "catalog.json";
  static constexpr const char* kFolderName = "files";
  static constexpr const char* kStagingFolderName = "files.incoming";
  // Largest catalogue read.
  static constexpr std::size_t kMaxCatalogBytes = std::size_t{16} << 20;

  static std::string FilesCatalogURL() { return Config::StaticHost() + "/files/catalog.json"; }
  static std::string FilesURL() { return Config::CacheHost() + "/files/"; }
  // The local "files" folder under the persistent data folder.
  static std::filesystem::path FilesFolder();
  // Where fetched files wait for their check; emptied at the start of every download.
  static std::filesystem::path StagingFolder();

  // The entries of the last catalogue read, in catalogue order.
  static const std::vector<FilesInfo>& s_Files();

  // Fetches and reads the catalogue; a failed fetch leaves the entries empty quietly. A catalogue that
  // does not read fails (CatalogError).
  static engine::Task<void> LoadRemoteFileInfo();
  // The bytes of the entries to fetch; fails when such an entry has no size.
  static engine::Task<std::int64_t> GetDownloadSize();
  // Fetches every entry to fetch, in order; false at the first entry that fails.
  static engine::Task<bool> DownloadFiles(IProgressBar* bar);
  // Lower-case hex SHA-512 of a local file; none when it does not exist.
  static engine::Task<std::optional<std::string>> GetFileSHA512(std::filesystem::path filePath);

  // How many files the last DownloadFiles fetched (for the developer console and tests).
  static int LastFetchCount();
};

// Lower-case hex SHA-512 of a file's bytes; throws std::runtime_error when it cannot be read.
std::string Sha512HexOfFile(const std::filesystem::path& path);

}  // namespace net
