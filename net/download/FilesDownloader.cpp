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

namespace net {
namespace {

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

NetManager& Manager() {
  NetManager* nm = NetManager::Instance();
  if (!nm) throw OfflineException("the network manager is not running");
  return *nm;
}

}  // namespace

// ---- Config ----

std::optional<std::string> Config::OverwriteHost() { return State().overwriteHost; }
void Config::SetOverwriteHost(std::optional<std::string> host) { State().overwriteHost = std::move(host); }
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
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

engine::Task<std::optional<std::string>> FilesDownloader::GetFileSHA512(std::filesystem::path filePath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath, ec)) co_return std::nullopt;
  engine::Task<std::string> digest = engine::RunOnWorker<std::string>([filePath] { return Sha512HexOfFile(filePath); });
  co_return co_await digest;
}

// ---- the catalogue ----

std::filesystem::path FilesDownloader::FilesFolder() { return engine::Files::DataFolder() / kFolderName; }
const std::vector<FilesInfo>& FilesDownloader::s_Files() { return State().files; }
int FilesDownloader::LastFetchCount() { return State().lastFetchCount; }

engine::Task<void> FilesDownloader::LoadRemoteFileInfo() {
  State().files.clear();
  const std::filesystem::path folder = FilesFolder();
  engine::Files::CreateDirectories(folder);
  const std::filesystem::path local = folder / s_FilesCatalogName;
  const std::string url = FilesCatalogURL();
  try {
    engine::Task<void> fetch = Manager().DownloadFile(url, local.string());
    co_await fetch;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Warn("FilesDownloader: the catalogue {} could not be fetched: {}", url, e.what());
    co_return;
  }
  const std::optional<std::string> text = engine::Files::ReadFile(local);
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
  const std::vector<FilesInfo> files = State().files;
  if (files.empty()) {
    engine::Log::Warn("RemoteFileInfo == null");
    co_return 0;
  }
  const std::filesystem::path folder = FilesFolder();
  std::optional<std::int64_t> total = 0;
  for (const auto& entry : files) {
    const std::optional<std::filesystem::path> local = CatalogLocalPath(folder, entry.name);
    if (!local) continue;  // refused when downloading; nothing of it would be fetched
    engine::Task<std::optional<std::string>> digest = GetFileSHA512(*local);
    const std::optional<std::string> hash = co_await digest;
    if (hash && entry.hash && *hash == *entry.hash) continue;
    if (!entry.size) total.reset();
    else if (total) *total += *entry.size;
  }
  if (!total) throw CatalogError("a file catalogue entry to fetch has no size");
  co_return *total;
}

engine::Task<bool> FilesDownloader::DownloadFiles(IProgressBar* bar) {
  State().lastFetchCount = 0;
  engine::Task<void> load = LoadRemoteFileInfo();
  co_await load;
  const std::vector<FilesInfo> files = State().files;
  if (files.empty()) {
    engine::Log::Warn("RemoteFileInfo == null");
    co_return false;
  }
  const std::filesystem::path folder = FilesFolder();
  for (const auto& entry : files) {
    const std::optional<std::filesystem::path> local = CatalogLocalPath(folder, entry.name);
    if (!local || (entry.url && !IsSafeCatalogPath(*entry.url))) {
      engine::Log::Error("FilesDownloader: the catalogue entry \"{}\" names a path outside the files folder; refused",
                         entry.name);
      co_return false;
    }
    engine::Task<std::optional<std::string>> digest = GetFileSHA512(*local);
    const std::optional<std::string> hash = co_await digest;
    if (hash && entry.hash && *hash == *entry.hash) continue;

    // Fetched beside the cached copy, checked, and only then put in its place.
    std::filesystem::path temp = *local;
    temp += ".download";
    const std::string url = FilesURL() + entry.url.value_or("");
    try {
      engine::Task<void> fetch = Manager().DownloadFile(url, temp.string());
      co_await fetch;
      if (entry.hash) {
        engine::Task<std::optional<std::string>> check = GetFileSHA512(temp);
        const std::optional<std::string> got = co_await check;
        if (got != entry.hash)
          throw std::runtime_error(fmt::format("its SHA-512 digest {} is not the catalogue's", got.value_or("(none)")));
      }
      std::filesystem::rename(temp, *local);
    } catch (const engine::OperationCanceledException&) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw;
    } catch (const std::exception& e) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      engine::Log::Error("FilesDownloader: {} could not be fetched from {}: {}", entry.name, url, e.what());
      co_return false;
    }
    ++State().lastFetchCount;
  }
  if (bar) bar->Next();
  co_return true;
}

}  // namespace net
