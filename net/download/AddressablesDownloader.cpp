#include "net/download/AddressablesDownloader.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Worker.h"
#include "engine/assets/Assets.h"
#include "foundation/core/Singleton.h"
#include "net/NetCollaborators.h"
#include "net/NetManager.h"
#include "net/download/FilesDownloader.h"

namespace net {
namespace fs = std::filesystem;
namespace {

struct CatalogState {
  std::shared_ptr<const engine::Catalog> newCatalog;
  std::string remoteFolder;  // the address of the remote catalogue's folder, ending in "/"
};
CatalogState& State() { return foundation::Singleton<CatalogState>::Instance(); }

class CatalogInfo : public IAssetCatalogInfo {
 public:
  std::string RemoteHashFileName() const override {
    return engine::Assets::Get().RemoteHashFileName().value_or("");
  }
  std::string PlatformName() const override { return AddressablesDownloader::kPlatformName; }
};

bool IsSha512Hex(const std::string& s) {
  if (s.size() != 128) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

NetManager& Manager() {
  NetManager* nm = NetManager::Instance();
  if (!nm) throw std::runtime_error("the network manager is not running");
  return *nm;
}

engine::Task<void> FetchBundle(engine::CatalogBundle bundle, fs::path destination, std::function<void(float)> progress) {
  const std::string folder = State().remoteFolder;
  if (folder.empty()) throw std::runtime_error("no remote catalogue names where the bundles are");
  if (!engine::Catalog::IsSafeRelativePath(bundle.name))
    throw std::runtime_error("the bundle name \"" + bundle.name + "\" is not a plain relative path");
  std::function<void(double)> report = [progress](double f) {
    if (progress) progress(static_cast<float>(f));
  };
  engine::Task<void> fetch = Manager().DownloadFile(folder + bundle.name, destination.string(), report);
  co_await fetch;
  if (IsSha512Hex(bundle.hash)) {
    std::function<std::string()> digest = [destination] { return Sha512HexOfFile(destination); };
    engine::Task<std::string> hashing = engine::RunOnWorker<std::string>(std::move(digest));
    const std::string got = co_await hashing;
    if (got != bundle.hash) {
      engine::Files::Remove(destination);
      throw std::runtime_error("the bundle " + bundle.name + " does not match its catalogue digest");
    }
  }
}

// The newest catalogue at `hashUrl`'s folder: the cached copy when the remote hash is the cached one,
// else fetched, parsed and cached (catalogue first, then its hash, so a cut-off write never pairs a new
// hash with an old catalogue). Throws with the failure's text.
engine::Task<std::shared_ptr<const engine::Catalog>> FetchCatalog(std::string hashUrl) {
  auto& assets = engine::Assets::Get();
  const fs::path cachedHash = assets.CacheFolder() / "catalog.hash";
  const fs::path cachedCatalog = assets.CacheFolder() / "catalog.json";
  engine::Task<std::string> hashFetch = Manager().GetText(hashUrl);
  std::string hash = co_await hashFetch;
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r' || hash.back() == ' ')) hash.pop_back();
  if (hash.empty()) throw std::runtime_error("the remote catalogue hash " + hashUrl + " is empty");

  std::string error;
  if (engine::Files::ReadFile(cachedHash).value_or("") == hash) {
    if (auto cached = engine::Catalog::Load(cachedCatalog, error)) co_return cached;
    engine::Log::Warn("AddressablesDownloader: the cached catalogue is unusable ({}); fetching it again", error);
  }
  std::string catalogUrl = hashUrl;
  if (const auto dot = catalogUrl.rfind(".hash"); dot != std::string::npos) catalogUrl.replace(dot, 5, ".json");
  else catalogUrl += ".json";
  engine::Task<std::optional<std::string>> catalogFetch = Manager().GetData(catalogUrl);
  const std::optional<std::string> text = co_await catalogFetch;
  std::shared_ptr<engine::Catalog> catalog = engine::Catalog::Parse(text.value_or(""), error);
  if (!catalog) throw std::runtime_error("the remote catalogue " + catalogUrl + " is broken: " + error);
  engine::Files::CreateDirectories(assets.CacheFolder());
  if (!engine::Files::WriteFileAtomic(cachedCatalog, *text) || !engine::Files::WriteFileAtomic(cachedHash, hash))
    engine::Log::Warn("AddressablesDownloader: the fetched catalogue could not be cached");
  co_return catalog;
}

}  // namespace

std::shared_ptr<const engine::Catalog> AddressablesDownloader::NewCatalog() { return State().newCatalog; }
void AddressablesDownloader::SetNewCatalog(std::shared_ptr<const engine::Catalog> catalog) {
  State().newCatalog = std::move(catalog);
}

void AddressablesDownloader::RegisterService() {
  engine::Engine::Current().SetService<IAssetCatalogInfo>(std::make_shared<CatalogInfo>());
  engine::Assets::Get().SetBundleFetcher(&FetchBundle);
}

engine::Task<std::int64_t> AddressablesDownloader::CheckCatalogUpdate() {
  auto& assets = engine::Assets::Get();
  NetManager* nm = NetManager::Instance();
  const std::optional<std::string> url = nm ? nm->GetResourceUrl() : std::nullopt;
  if (!url || url->empty()) {
    engine::Log::Error("CheckCatalogUpdate: RemoteCatalog can not use.");
    co_return 0;
  }
  std::shared_ptr<const engine::Catalog> catalog;
  try {
    engine::Task<std::shared_ptr<const engine::Catalog>> fetch = FetchCatalog(*url);
    catalog = co_await fetch;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("CheckCatalogUpdate: [{}]", e.what());
    co_return 0;
  }
  State().newCatalog = catalog;
  State().remoteFolder = url->substr(0, url->rfind('/') + 1);
  auto size = assets.GetDownloadSizeAsync(RemoteKeyLabel, catalog);
  std::function<bool()> done = [size] { return size.IsDone(); };
  co_await engine::WaitUntil(done);
  if (size.Status() != engine::AsyncOperationStatus::Succeeded)
    throw std::runtime_error("the download size of the remote catalogue failed: " + size.OperationException());
  const std::int64_t bytes = size.Result();
  auto handle = size;
  handle.Release();
  co_return bytes;
}

engine::Task<void> AddressablesDownloader::ResetLocalCatalog() {
  // The shipped catalogue answers for an address without a remote one.
  auto& assets = engine::Assets::Get();
  assets.SetCurrentCatalog(nullptr);
  co_await engine::NextFrame();
}

}  // namespace net
