#pragma once
// The asset system: loads content by key through the addressable catalogue, from loose files under the
// content folder or from bundles (zip files shipped in the content folder or downloaded into the bundle
// cache), and puts object templates into the scene. Every request answers with an AsyncOperationHandle
// that finishes on a later frame (the system works in the main loop's EarlyUpdate, never on a thread), so
// callers always await. Loaded assets are shared and counted: each successful load holds one reference
// until its handle is released, and an asset whose count drops to zero is forgotten (with its bundle
// once nothing else from it is loaded). Instances made through InstantiateAsync are tracked: releasing
// one destroys it and drops its template's count; one destroyed otherwise drops it at the next frame.
//
// A key the catalogue lacks falls back to a loose file of that name under the content folder, then under
// the art folder or a sprite in its atlases, and for instantiation to the engine template of that name. A key found nowhere is logged once and the load
// fails with a message naming it; the drawing layer shows placeholders for missing sprites on its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Disposable.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "engine/assets/Catalog.h"
#include "engine/render/Sprite.h"

namespace engine {

class AssetBundle;
class Engine;
class SpriteAtlasIndex;

// A text file of the content (story scripts, JSON tables).
struct TextAsset {
  std::string name;
  std::string text;
};

// A font file; `name` is what Text and Fonts take as the font (the file's path).
struct FontAsset {
  std::string name;
  std::filesystem::path path;
};

// What a loader gets: the key, the catalogue entry (null for a loose file found without one), the path in
// the content folder or bundle, the file on disk (loose files only) and the bytes.
struct AssetSource {
  std::string key;
  const CatalogEntry* entry = nullptr;
  std::string path;
  std::filesystem::path file;
  std::string bytes;
};

// No value: the result of operations that only end (a download).
using AssetUnit = std::monostate;

// Fetches one bundle into `destination`, reporting its own completed fraction; throws on failure.
using BundleFetcher = std::function<Task<void>(CatalogBundle bundle, std::filesystem::path destination,
                                               std::function<void(float)> progress)>;

class Assets : public std::enable_shared_from_this<Assets> {
 public:
  // The asset system of the current engine, made on first use.
  static Assets& Get();
  Assets();
  ~Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  // Folders: loose content and shipped bundles; downloads (default: the data folder's "assetcache").
  void SetContentFolder(const std::filesystem::path& folder) { contentFolder_ = folder; }
  const std::filesystem::path& contentFolder() const { return contentFolder_; }
  // The pictures the content build draws: a loose key the content folder lacks is looked up here, a
  // sprite also in the folder's atlases ("atlas/*.json", SpriteAtlas.h).
  void SetArtFolder(const std::filesystem::path& folder);
  void SetCacheFolder(const std::filesystem::path& folder) { cacheFolder_ = folder; }
  std::filesystem::path CacheFolder() const;
  // Where a downloaded bundle is kept: its hash and name, so a changed bundle is a new file.
  std::filesystem::path CachedBundlePath(const CatalogBundle& bundle) const;

  // Catalogues. The local one ships with the app; the current one answers lookups (the local one until
  // another is made current).
  bool LoadLocalCatalog(const std::filesystem::path& file);
  void SetLocalCatalog(std::shared_ptr<const Catalog> catalog);
  const std::shared_ptr<const Catalog>& LocalCatalog() const { return localCatalog_; }
  void SetCurrentCatalog(std::shared_ptr<const Catalog> catalog) { currentCatalog_ = std::move(catalog); }
  std::shared_ptr<const Catalog> CurrentCatalog() const { return currentCatalog_ ? currentCatalog_ : localCatalog_; }
  // The local catalogue's name for the hash file of the newer one on the content server; none without.
  std::optional<std::string> RemoteHashFileName() const;
  // The stored hash file of the last fetched catalogue ("catalog.hash" in the cache folder; the
  // catalogue is "catalog.json" beside it); none when there is none.
  std::optional<std::filesystem::path> CachedCatalogHashPath() const;

  // Loading by key and by label.
  template <class T>
  AsyncOperationHandle<std::shared_ptr<T>> LoadAssetAsync(const std::string& key,
                                                          AssetOwner owner = {});
  template <class T>
  AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(const std::string& label,
                                                                        AssetOwner owner = {});
  // Makes the template `key` under `parent` (kept at its local placement, or at its world placement with
  // `instantiateInWorldSpace`). An instance is only made while the owner and the parent live.
  AsyncOperationHandle<Handle<GameObject>> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                            bool instantiateInWorldSpace = false,
                                                            bool trackHandle = true,
                                                            AssetOwner owner = {});
  // Destroys a tracked instance and drops its template's count; false for an object not made here.
  bool ReleaseInstance(GameObject* instance);
  // Whether the object is a live instance made through InstantiateAsync with tracking.
  bool IsTrackedInstance(const GameObject* instance) const;
  template <class R>
  void Release(AsyncOperationHandle<R>& handle) {
    handle.Release();
  }

  // Loaders by result type; Sprite, TextAsset and FontAsset are built in. A loader throws on bad bytes.
  template <class T>
  void RegisterLoader(std::function<std::shared_ptr<T>(const AssetSource&)> loader) {
    loaders_[std::type_index(typeid(T))] = [loader = std::move(loader)](const AssetSource& s) -> std::shared_ptr<void> {
      return loader(s);
    };
  }

  // Downloads. The bytes of the bundles with entries carrying `label` under `catalog` (the current one
  // when null) that are neither in the cache nor shipped.
  AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::string& label,
                                                          std::shared_ptr<const Catalog> catalog = nullptr);
  // Fetches those bundles of the current catalogue into the cache through the fetcher; PercentComplete
  // follows the bytes. A fetched file that does not open as a bundle is deleted and fails the download.
  AsyncOperationHandle<AssetUnit> DownloadDependenciesAsync(const std::string& label);
  void SetBundleFetcher(BundleFetcher fetcher) { fetcher_ = std::move(fetcher); }
  bool BundleCacheReady() const { return true; }
  // Deletes every downloaded bundle; false (logged) when the folder cannot be removed.
  bool ClearBundleCache();

  // Counts, for tests and the developer console.
  int RefCount(const std::string& key) const;
  std::size_t LoadedAssetCount() const { return loaded_.size(); }
  std::size_t OpenBundleCount() const { return bundles_.size(); }
  std::size_t TrackedInstanceCount() const { return tracked_.size(); }
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  using ErasedLoader = std::function<std::shared_ptr<void>(const AssetSource&)>;
  struct Loaded {
    std::shared_ptr<void> asset;
    int refs = 0;
    std::string key;
    std::string bundleFile;
  };
  struct OpenBundle {
    std::unique_ptr<AssetBundle> bundle;
    int users = 0;
  };
  struct Tracked {
    Handle<GameObject> instance;
    std::string cacheId;
    std::weak_ptr<detail::OperationState> op;
  };
  struct Pending {
    std::shared_ptr<detail::OperationState> state;
    std::function<void()> run;
  };

  void Attach(Engine& engine);
  void Pump();
  void Enqueue(std::shared_ptr<detail::OperationState> state, std::function<void()> run);
  // One more reference to the asset `key` loaded as `type`; null with `error` when it cannot be had.
  std::shared_ptr<void> Acquire(const std::string& key, std::type_index type, std::string& cacheId, std::string& error);
  void Drop(const std::string& cacheId);
  std::function<void()> DropLater(const std::string& cacheId);
  void LogMissingOnce(const std::string& key, const std::string& error);
  const SpriteAtlasIndex& ArtAtlases();
  std::optional<std::filesystem::path> BundleFile(const std::string& bundleName, std::string& error) const;
  bool IsBundlePresent(const CatalogBundle& bundle) const;
  AssetBundle* OpenBundleFile(const std::filesystem::path& file, std::string& error);
  void ReleaseTracked(std::size_t index);
  void CloseIfUnused(const std::string& bundleFile);
  static Task<void> RunDownload(std::shared_ptr<detail::TypedOperationState<AssetUnit>> state,
                                std::vector<CatalogBundle> bundles, std::vector<std::filesystem::path> targets,
                                BundleFetcher fetcher);

  Engine* engine_ = nullptr;
  Subscription pumpHook_;
  std::filesystem::path artFolder_;
  std::unique_ptr<SpriteAtlasIndex> artAtlases_;  // read on first use
  std::filesystem::path contentFolder_;
  std::filesystem::path cacheFolder_;
  std::shared_ptr<const Catalog> localCatalog_;
  std::shared_ptr<const Catalog> currentCatalog_;
  std::unordered_map<std::type_index, ErasedLoader> loaders_;
  std::unordered_map<std::string, Loaded> loaded_;
  std::unordered_map<std::string, OpenBundle> bundles_;
  std::vector<Tracked> tracked_;
  std::vector<Pending> pending_;
  std::set<std::string> missingLogged_;
  BundleFetcher fetcher_;
};

template <class T>
AsyncOperationHandle<std::shared_ptr<T>> Assets::LoadAssetAsync(const std::string& key,
                                                                AssetOwner owner) {
  auto s = std::make_shared<detail::TypedOperationState<std::shared_ptr<T>>>();
  s->key = key;
  s->owner = std::move(owner);
  Enqueue(s, [this, s] {
    if (!s->Deliverable()) return s->Cancel("the load of '" + s->key + "' ended for a released handle or a dead owner");
    std::string id, error;
    auto asset = Acquire(s->key, std::type_index(typeid(T)), id, error);
    if (!asset) return s->Finish(AsyncOperationStatus::Failed, error);
    s->result = std::static_pointer_cast<T>(asset);
    s->dropHeld = DropLater(id);
    s->Finish(AsyncOperationStatus::Succeeded, "");
  });
  return AsyncOperationHandle<std::shared_ptr<T>>(s);
}

template <class T>
AsyncOperationHandle<std::vector<std::shared_ptr<T>>> Assets::LoadAssetsAsync(const std::string& label,
                                                                              AssetOwner owner) {
  auto s = std::make_shared<detail::TypedOperationState<std::vector<std::shared_ptr<T>>>>();
  s->key = label;
  s->owner = std::move(owner);
  Enqueue(s, [this, s] {
    if (!s->Deliverable()) return s->Cancel("the load of label '" + s->key + "' ended for a released handle or a dead owner");
    auto catalog = CurrentCatalog();
    std::vector<const CatalogEntry*> entries;
    if (catalog)
      for (auto* e : catalog->WithLabel(s->key))
        if (e->type != "template") entries.push_back(e);
    if (entries.empty()) {
      std::string error = "no asset carries the label '" + s->key + "'";
      LogMissingOnce("label:" + s->key, error);
      return s->Finish(AsyncOperationStatus::Failed, error);
    }
    std::vector<std::string> ids;
    std::vector<std::shared_ptr<T>> results;
    for (auto* e : entries) {
      std::string id, error;
      auto asset = Acquire(e->key, std::type_index(typeid(T)), id, error);
      if (!asset) {
        for (auto& held : ids) Drop(held);
        return s->Finish(AsyncOperationStatus::Failed, error);
      }
      ids.push_back(id);
      results.push_back(std::static_pointer_cast<T>(asset));
    }
    s->result = std::move(results);
    std::weak_ptr<Assets> self = weak_from_this();
    s->dropHeld = [self, ids] {
      if (auto a = self.lock())
        for (auto& id : ids) a->Drop(id);
    };
    s->Finish(AsyncOperationStatus::Succeeded, "");
  });
  return AsyncOperationHandle<std::vector<std::shared_ptr<T>>>(s);
}

}  // namespace engine
