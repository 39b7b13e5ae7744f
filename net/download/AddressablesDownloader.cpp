/*
 * Finds the newest remote catalogue, measures what it would bring, and fetches single bundles for
 * the asset system. CheckCatalogUpdate gets the catalogue through FetchCatalog and leaves it, with
 * the address of its folder, in one process-wide state. FetchBundle, installed by RegisterService,
 * reads that folder later, so a check must have succeeded in this process before a bundle can be
 * fetched. The check does not make the catalogue current; that is left to the caller.
 */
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
#include "net/download/VerifiedDownload.h"

namespace net {
namespace fs = std::filesystem;
namespace {

// A successful check sets both fields together. SetNewCatalog replaces the catalogue alone, so
// bundles can still be fetched from the folder after the catalogue has been cleared.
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

NetManager& Manager() {
  NetManager* nm = NetManager::Instance();
  if (!nm) throw std::runtime_error("the network manager is not running");
  return *nm;
}

// The parameters are taken by value because the coroutine suspends, and references could outlive
// what they refer to.
engine::Task<void> FetchBundle(engine::CatalogBundle bundle, fs::path destination, std::function<void(float)> progress) {
  const std::string folder = State().remoteFolder;
  if (folder.empty()) throw std::runtime_error("no remote catalogue names where the bundles are");
  // The name comes from the catalogue and is appended to the folder as it is, so it is checked
  // before an address is formed.
  if (!engine::Catalog::IsSafeRelativePath(bundle.name))
    throw std::runtime_error("the bundle name \"" + bundle.name + "\" is not a plain relative path");
  std::function<void(double)> report = [progress](double f) {
    if (progress) progress(static_cast<float>(f));
  };
  try {
    engine::Task<void> fetch =
        DownloadVerifiedFile(Manager(), folder + bundle.name, destination, bundle.size, bundle.hash, report);
    co_await fetch;
  } catch (const engine::OperationCanceledException&) {
    // Passed on unwrapped, so that callers can tell a cancelled fetch from a refused bundle.
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error("the bundle " + bundle.name + " is refused: " + e.what());
  }
}

// The newest catalogue at `hashUrl`'s folder: the cached copy when the remote hash is the cached one,
// else fetched, parsed and cached (catalogue first, then its hash, so a cut-off write never pairs a new
// hash with an old catalogue). Throws with the failure's text.
engine::Task<std::shared_ptr<const engine::Catalog>> FetchCatalog(std::string hashUrl) {
  auto& assets = engine::Assets::Get();
  const fs::path cachedHash = assets.CacheFolder() / "catalog.hash";
  const fs::path cachedCatalog = assets.CacheFolder() / "catalog.json";
  engine::Task<std::string> hashFetch = FetchBoundedText(Manager(), hashUrl, AddressablesDownloader::kMaxHashFileBytes);
  const std::string hashText = co_await hashFetch;
  const std::optional<std::string> remoteHash = AddressablesDownloader::ReadRemoteHash(hashText);
  if (!remoteHash) throw std::runtime_error("the remote catalogue hash " + hashUrl + " is empty or not one line of text");
  const std::string hash = *remoteHash;

  std::string error;
  // A missing cache file reads as "", which cannot equal the hash, since ReadRemoteHash does not
  // return an empty one. The cached file holds the trimmed hash, so like is compared with like.
  if (engine::Files::ReadFile(cachedHash).value_or("") == hash) {
    if (auto cached = engine::Catalog::Load(cachedCatalog, error)) co_return cached;
    engine::Log::Warn("AddressablesDownloader: the cached catalogue is unusable ({}); fetching it again", error);
  }
  // The catalogue lies beside its hash: "x/cat_7.hash" gives "x/cat_7.json", the 5 being the
  // length of ".hash". A name without that ending, such as "x/cat", gives "x/cat.json".
  std::string catalogUrl = hashUrl;
  if (const auto dot = catalogUrl.rfind(".hash"); dot != std::string::npos) catalogUrl.replace(dot, 5, ".json");
  else catalogUrl += ".json";
  engine::Task<std::string> catalogFetch =
      FetchBoundedText(Manager(), catalogUrl, AddressablesDownloader::kMaxCatalogBytes);
  const std::optional<std::string> text = co_await catalogFetch;
  std::shared_ptr<engine::Catalog> catalog = engine::Catalog::Parse(text.value_or(""), error);
  // Parsing comes before caching, so a broken catalogue does not replace the cached one.
  if (!catalog) throw std::runtime_error("the remote catalogue " + catalogUrl + " is broken: " + error);
  engine::Files::CreateDirectories(assets.CacheFolder());
  // When the catalogue cannot be written, the || skips the hash as well. A failed write does not
  // fail the check: the parsed catalogue is returned all the same.
  if (!engine::Files::WriteFileAtomic(cachedCatalog, *text) || !engine::Files::WriteFileAtomic(cachedHash, hash))
    engine::Log::Warn("AddressablesDownloader: the fetched catalogue could not be cached");
  co_return catalog;
}

}  // namespace

std::optional<std::string> AddressablesDownloader::ReadRemoteHash(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  // Tested after trimming, so a file of line ends alone counts as empty. "abc\r\n" yields "abc",
  // while "a\nb" keeps its inner line end and is refused by the loop below.
  if (text.empty() || text.size() > kMaxHashFileBytes) return std::nullopt;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be taken
  // for control characters.
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  return std::string(text);
}

std::shared_ptr<const engine::Catalog> AddressablesDownloader::NewCatalog() { return State().newCatalog; }
void AddressablesDownloader::SetNewCatalog(std::shared_ptr<const engine::Catalog> catalog) {
  State().newCatalog = std::move(catalog);
}

void AddressablesDownloader::RegisterService() {
  engine::Engine::Current().SetService<IAssetCatalogInfo>(std::make_shared<CatalogInfo>());
  engine::Assets::Get().SetBundleFetcher(&FetchBundle);
}

// Without an address, or when the fetch fails, the answer is 0 and the state keeps what an earlier
// check left. A failed size query throws instead.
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
  // Stored before the size is asked for, so the catalogue is there even when the answer is 0.
  State().newCatalog = catalog;
  // Cuts after the last slash: "x/Linux/cat.hash" gives "x/Linux/". Without a slash, npos + 1
  // wraps to 0 and the folder is empty, which FetchBundle refuses.
  State().remoteFolder = url->substr(0, url->rfind('/') + 1);
  auto size = assets.GetDownloadSizeAsync(RemoteKeyLabel, catalog);
  std::function<bool()> done = [size] { return size.IsDone(); };
  co_await engine::WaitUntil(done);
  if (size.Status() != engine::AsyncOperationStatus::Succeeded)
    throw std::runtime_error("the download size of the remote catalogue failed: " + size.OperationException());
  // The result is copied out before the operation is released.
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
