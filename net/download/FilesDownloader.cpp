/*
 * Compares the catalogue's digests with those of the local files and fetches what differs. Both
 * the size query and the download start by loading the catalogue into one shared state, then work
 * through their own copy of the entries. Each entry goes from name check to local digest; the
 * download then fetches into staging and moves the result into place. The same state holds the
 * host override from which the addresses are built.
 */
#include "net/download/FilesDownloader.h"

#include <openssl/evp.h>

#include <cstdio>
#include <fmt/format.h>
#include <memory>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Worker.h"
#include "foundation/core/Singleton.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/download/VerifiedDownload.h"

namespace net {
namespace {

// One instance serves the whole process. The entries are replaced by each catalogue load, so a
// reference into them must not be held across a suspension.
struct DownloadState {
  std::vector<FilesInfo> files;
  std::optional<std::string> overwriteHost;
  int lastFetchCount = 0;
};
DownloadState& State() { return foundation::Singleton<DownloadState>::Instance(); }

class StaticHostHook : public IStaticHostConfig {
 public:
  void SetOverwriteHost(const std::string& host) override { Config::SetOverwriteHost(host); }
};

// Why an entry cannot be fetched safely, or null when it can.
const char* RefusalOf(const FilesInfo& entry) {
  // Both fields are dereferenced for the fetch, so an entry must pass here first. A size of 0 is
  // accepted; a missing or negative one is not.
  if (!entry.hash || !IsSha512Hex(*entry.hash)) return "has no well-formed SHA-512 digest";
  if (!entry.size || *entry.size < 0) return "has no size";
  return nullptr;
}

NetManager& Manager() {
  NetManager* nm = NetManager::Instance();
  if (!nm) throw OfflineException("the network manager is not running");
  return *nm;
}

}  // namespace

// ---- Config ----

std::optional<std::string> Config::OverwriteHost() { return State().overwriteHost; }
void Config::SetOverwriteHost(std::optional<std::string> host) { State().overwriteHost = std::move(host); }
// An empty override counts as none and falls back to the configured server. The catalogue and the
// files both get their host here, since CacheHost forwards to it.
std::string Config::StaticHost() {
  const auto& o = State().overwriteHost;
  return o && !o->empty() ? *o : NetSettings::Current().staticServer;
}
std::string Config::CacheHost() { return StaticHost(); }
void Config::RegisterService() { engine::Engine::Current().SetService<IStaticHostConfig>(std::make_shared<StaticHostHook>()); }

// ---- digests ----

std::string Sha512HexOfFile(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr) != 1) throw std::runtime_error("SHA-512 unavailable");
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), n) != 1) throw std::runtime_error("SHA-512 failed");
    // A short read means either the end of the file or an error. Without the error test, a file
    // that fails half-way would yield the digest of its first part.
    if (n < buffer.size()) {
      if (std::ferror(file.get())) throw std::runtime_error("cannot read " + path.string());
      break;
    }
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) throw std::runtime_error("SHA-512 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // The high half of each byte comes first: 0x3f gives "3" and then "f". The 64 bytes of a SHA-512
  // digest thus become 128 digits, comparable as text with the catalogue's.
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

engine::Task<std::optional<std::string>> FilesDownloader::GetFileSHA512(std::filesystem::path filePath) {
  std::error_code ec;
  // A missing file or a folder gives no digest, which the callers treat like a differing one.
  if (!std::filesystem::is_regular_file(filePath, ec)) co_return std::nullopt;
  engine::Task<std::string> digest = engine::RunOnWorker<std::string>([filePath] { return Sha512HexOfFile(filePath); });
  co_return co_await digest;
}

// ---- the catalogue ----

std::filesystem::path FilesDownloader::FilesFolder() { return engine::Files::DataFolder() / kFolderName; }
std::filesystem::path FilesDownloader::StagingFolder() { return engine::Files::DataFolder() / kStagingFolderName; }
const std::vector<FilesInfo>& FilesDownloader::s_Files() { return State().files; }
int FilesDownloader::LastFetchCount() { return State().lastFetchCount; }

engine::Task<void> FilesDownloader::LoadRemoteFileInfo() {
  // Cleared before anything can fail, so that an early return leaves an empty list and not the
  // entries of an earlier load.
  State().files.clear();
  const std::filesystem::path folder = FilesFolder();
  engine::Files::CreateDirectories(folder);
  const std::filesystem::path local = folder / s_FilesCatalogName;
  const std::string url = FilesCatalogURL();
  std::optional<std::string> text;
  try {
    engine::Task<std::string> fetch = FetchBoundedText(Manager(), url, kMaxCatalogBytes);
    std::string body = co_await fetch;
    // The text counts as loaded only once it is stored on the device. If the write fails, the
    // entries stay empty although the body has arrived.
    if (engine::Files::WriteFileAtomic(local, body)) text = std::move(body);
  } catch (const engine::OperationCanceledException&) {
    // A cancel has to reach the caller; the general handler below would turn it into a quiet
    // return with no entries.
    throw;
  } catch (const std::exception& e) {
    engine::Log::Warn("FilesDownloader: the catalogue {} could not be fetched: {}", url, e.what());
    co_return;
  }
  if (!text) {
    engine::Log::Warn("Failed to load text file. (path={})", url);
    co_return;
  }
  try {
    State().files = ParseFilesCatalog(*text);
  } catch (const CatalogError& e) {
    engine::Log::Error("FilesDownloader: {}", e.what());
    throw;
  }
}

engine::Task<std::int64_t> FilesDownloader::GetDownloadSize() {
  engine::Task<void> load = LoadRemoteFileInfo();
  co_await load;
  // Copied because the loop suspends at each digest, and another load could clear the shared list
  // in the meantime.
  const std::vector<FilesInfo> files = State().files;
  if (files.empty()) {
    engine::Log::Warn("RemoteFileInfo == null");
    co_return 0;
  }
  const std::filesystem::path folder = FilesFolder();
  std::optional<std::int64_t> total = 0;
  for (const auto& entry : files) {
    const std::optional<std::filesystem::path> local = CatalogLocalPath(folder, entry.name);
    // Refused when downloading: nothing of it would be fetched.
    if (!local || !entry.hash || !IsSha512Hex(*entry.hash)) continue;
    engine::Task<std::optional<std::string>> digest = GetFileSHA512(*local);
    const std::optional<std::string> hash = co_await digest;
    // The digest is compared before the size is looked at, so an entry without a size does no harm
    // while its local file is current.
    if (hash && *hash == *entry.hash) continue;
    // Once emptied, the total stays empty: sizes 100, none and 50 give 100, then nothing, then
    // nothing, and the query throws after the loop instead of answering 150.
    if (!entry.size) total.reset();
    else if (total) *total += *entry.size;
  }
  if (!total) throw CatalogError("a file catalogue entry to fetch has no size");
  co_return *total;
}

engine::Task<bool> FilesDownloader::DownloadFiles(IProgressBar* bar) {
  // Reset before the load, so the count is 0 even when the catalogue cannot be read.
  State().lastFetchCount = 0;
  engine::Task<void> load = LoadRemoteFileInfo();
  co_await load;
  const std::vector<FilesInfo> files = State().files;
  if (files.empty()) {
    engine::Log::Warn("RemoteFileInfo == null");
    co_return false;
  }
  const std::filesystem::path folder = FilesFolder();
  const std::filesystem::path staging = StagingFolder();
  std::error_code ec;
  std::filesystem::remove_all(staging, ec);  // what an interrupted run left
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FilesInfo& entry = files[i];
    const std::optional<std::filesystem::path> local = CatalogLocalPath(folder, entry.name);
    // The name and field checks come before the digest comparison, so a bad entry ends the run
    // even if its file is current. Files put in place before it stay, and a later run skips them
    // while their digests match.
    if (!local || (entry.url && !IsSafeCatalogPath(*entry.url))) {
      engine::Log::Error("FilesDownloader: the catalogue entry \"{}\" names a path outside the files folder; refused",
                         entry.name);
      co_return false;
    }
    if (const char* refusal = RefusalOf(entry)) {
      engine::Log::Error("FilesDownloader: the catalogue entry \"{}\" {}; refused", entry.name, refusal);
      co_return false;
    }
    engine::Task<std::optional<std::string>> digest = GetFileSHA512(*local);
    const std::optional<std::string> hash = co_await digest;
    if (hash && *hash == *entry.hash) continue;

    // Received and checked in the staging folder, and only then put in its place.
    const std::filesystem::path staged = staging / fmt::format("{}.download", i);
    const std::string url = FilesURL() + entry.url.value_or("");
    try {
      engine::Files::CreateDirectories(staging);
      engine::Task<void> fetch = DownloadVerifiedFile(Manager(), url, staged, *entry.size, *entry.hash);
      co_await fetch;
      // A name may contain folders, so "img/a.png" needs "img" to exist before the move. The
      // exception thrown here is caught below and handled like a failed fetch.
      if (!engine::Files::CreateDirectories(local->parent_path()) || !engine::Files::MoveIntoPlace(staged, *local))
        throw std::runtime_error("it cannot be put in place at " + local->string());
    } catch (const engine::OperationCanceledException&) {
      std::filesystem::remove(staged, ec);
      throw;
    } catch (const std::exception& e) {
      std::filesystem::remove(staged, ec);
      engine::Log::Error("FilesDownloader: {} could not be fetched from {}: {}", entry.name, url, e.what());
      co_return false;
    }
    ++State().lastFetchCount;
  }
  std::filesystem::remove_all(staging, ec);
  // The bar moves on only after full success, including a run in which nothing had to be fetched.
  // A null bar is allowed.
  if (bar) bar->Next();
  co_return true;
}

}  // namespace net
