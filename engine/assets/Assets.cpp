/*
 * Turns string keys into loaded assets and object instances, and counts references so that an
 * asset is let go after its last user. Acquire returns a cached asset, or finds its bytes in a
 * bundle or loose file and runs the loader registered for the type; Drop undoes one Acquire and
 * closes a bundle that no loaded asset needs. Instantiation, size queries and downloads are queued
 * as operations, which Pump starts in the early update of a later frame. Downloaded bundles land
 * in the cache folder, where BundleFile looks first.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {

// Template instances are counted in the same table as loaded assets, under this prefix instead of
// a type name and with no asset stored.
constexpr const char* kTemplateType = "template|";

// The type is part of the id, so one key loaded as a sprite and as text makes two entries with
// separate counts.
std::string CacheId(std::type_index type, const std::string& key) { return std::string(type.name()) + "|" + key; }

std::shared_ptr<Sprite> LoadSprite(const AssetSource& s) {
  auto size = s.entry && s.entry->size ? s.entry->size : PngSize(s.bytes);
  if (!size) throw std::runtime_error("'" + s.path + "' is not a PNG picture");
  auto sprite = std::make_shared<Sprite>();
  // The renderer finds the pixels by this name under the content folder.
  sprite->name = s.path;
  sprite->size = *size;
  if (s.entry) {
    sprite->border = s.entry->border;
    sprite->pivot = s.entry->pivot;
    sprite->pixelsPerUnit = s.entry->pixelsPerUnit;
  }
  return sprite;
}

std::shared_ptr<TextAsset> LoadText(const AssetSource& s) {
  auto t = std::make_shared<TextAsset>();
  t->name = s.key;
  t->text = s.bytes;
  return t;
}

std::shared_ptr<FontAsset> LoadFont(const AssetSource& s) {
  if (s.file.empty()) throw std::runtime_error("the font '" + s.key + "' must be a loose file, not a bundle entry");
  auto f = std::make_shared<FontAsset>();
  f->path = s.file;
  f->name = s.file.string();
  return f;
}

}  // namespace

Assets& Assets::Get() {
  Engine& e = Engine::Current();
  if (auto* a = e.GetService<Assets>()) return *a;
  auto created = std::make_shared<Assets>();
  // Attach needs weak_from_this, which works only once a shared_ptr owns the object, so the
  // constructor cannot do it.
  created->Attach(e);
  return *e.SetService(created);
}

Assets::Assets() {
  RegisterLoader<Sprite>(LoadSprite);
  RegisterLoader<TextAsset>(LoadText);
  RegisterLoader<FontAsset>(LoadFont);
}

void Assets::SetArtFolder(const std::filesystem::path& folder) {
  artFolder_ = folder;
  artAtlases_.reset();
}

const SpriteAtlasIndex& Assets::ArtAtlases() {
  if (!artAtlases_) {
    artAtlases_ = std::make_unique<SpriteAtlasIndex>();
    if (!artFolder_.empty()) artAtlases_->LoadFolder(artFolder_ / "atlas");
  }
  return *artAtlases_;
}

Assets::~Assets() {
  pumpHook_.Dispose();
  // Awaiters of unfinished work resume as canceled rather than hang.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) p.state->Cancel("the asset system shut down");
}

void Assets::Attach(Engine& engine) {
  engine_ = &engine;
  // The hook holds only a weak pointer, since a shared one would keep the asset system alive
  // through its own hook.
  std::weak_ptr<Assets> weak = weak_from_this();
  pumpHook_ = engine.AddFrameHook(FramePhase::EarlyUpdate, [weak] {
    if (auto self = weak.lock()) self->Pump();
  });
}

std::filesystem::path Assets::CacheFolder() const {
  return cacheFolder_.empty() ? Files::DataFolder() / "assetcache" : cacheFolder_;
}

std::filesystem::path Assets::CachedBundlePath(const CatalogBundle& bundle) const {
  // The hash is part of the file name, so a bundle whose content changed gets a new path and an
  // older download is not mistaken for it: hash ab12 and name ui give ab12-ui.
  return CacheFolder() / "bundles" / (bundle.hash.empty() ? bundle.name : bundle.hash + "-" + bundle.name);
}

bool Assets::LoadLocalCatalog(const std::filesystem::path& file) {
  std::string error;
  auto catalog = Catalog::Load(file, error);
  if (!catalog) {
    Log::Error("Assets: {}", error);
    return false;
  }
  SetLocalCatalog(std::move(catalog));
  return true;
}

void Assets::SetLocalCatalog(std::shared_ptr<const Catalog> catalog) { localCatalog_ = std::move(catalog); }

std::optional<std::string> Assets::RemoteHashFileName() const {
  if (!localCatalog_ || localCatalog_->remoteHashFile().empty()) return std::nullopt;
  return localCatalog_->remoteHashFile();
}

std::optional<std::filesystem::path> Assets::CachedCatalogHashPath() const {
  auto p = CacheFolder() / "catalog.hash";
  if (!Files::Exists(p)) return std::nullopt;
  return p;
}

void Assets::Enqueue(std::shared_ptr<detail::OperationState> state, std::function<void()> run) {
  pending_.push_back({std::move(state), std::move(run)});
}

void Assets::Pump() {
  // Work queued by the callbacks below waits for the next frame.
  auto batch = std::move(pending_);
  pending_.clear();
  // A callback may give up the last outside reference, so the object holds itself until the pass
  // is done.
  auto keepAlive = shared_from_this();
  for (auto& p : batch) {
    try {
      p.run();
    } catch (const std::exception& ex) {
      Log::Error("Assets: '{}' failed: {}", p.state->key, ex.what());
      p.state->Finish(AsyncOperationStatus::Failed, ex.what());
    }
  }
  // Tracked instances destroyed by other means give their template back.
  for (std::size_t i = tracked_.size(); i-- > 0;) {
    if (tracked_[i].instance) continue;
    // Without this, a later release of the handle would drop the same reference a second time. The
    // walk runs backwards so that erasing does not shift entries still to be visited.
    if (auto op = tracked_[i].op.lock()) op->dropHeld = nullptr;
    Drop(tracked_[i].cacheId);
    tracked_.erase(tracked_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Assets::LogMissingOnce(const std::string& key, const std::string& error) {
  // insert reports true only for a key not seen before, so a missing key asked for every frame
  // logs one error. Failed lookups in Acquire and in InstantiateAsync share the set.
  if (missingLogged_.insert(key).second) Log::Error("Assets: {}", error);
}

// A shipped file counts only if its hash is the one asked for: with a1 shipped and b2 in a newer
// catalogue, the bundle is missing and has to be downloaded. BundleFile searches the same two
// places, so the two must change together.
bool Assets::IsBundlePresent(const CatalogBundle& bundle) const {
  if (Files::Exists(CachedBundlePath(bundle))) return true;
  const CatalogBundle* shipped = localCatalog_ ? localCatalog_->FindBundle(bundle.name) : nullptr;
  return shipped && shipped->hash == bundle.hash && Files::Exists(contentFolder_ / bundle.name);
}

std::optional<std::filesystem::path> Assets::BundleFile(const std::string& bundleName, std::string& error) const {
  auto catalog = CurrentCatalog();
  const CatalogBundle* bundle = catalog ? catalog->FindBundle(bundleName) : nullptr;
  if (!bundle) {
    error = "the catalogue lists no bundle '" + bundleName + "'";
    return std::nullopt;
  }
  if (auto cached = CachedBundlePath(*bundle); Files::Exists(cached)) return cached;
  const CatalogBundle* shipped = localCatalog_ ? localCatalog_->FindBundle(bundleName) : nullptr;
  if (shipped && shipped->hash == bundle->hash && Files::Exists(contentFolder_ / bundleName))
    return contentFolder_ / bundleName;
  error = "the bundle '" + bundleName + "' is not downloaded";
  return std::nullopt;
}

AssetBundle* Assets::OpenBundleFile(const std::filesystem::path& file, std::string& error) {
  auto it = bundles_.find(file.string());
  if (it != bundles_.end()) return it->second.bundle.get();
  auto bundle = AssetBundle::Open(file, error);
  if (!bundle) return nullptr;
  auto* raw = bundle.get();
  // A new bundle starts with no users. The caller must count one or call CloseIfUnused, or the
  // archive stays open. The map owns the bundle, so the returned pointer ends with its entry.
  bundles_[file.string()] = OpenBundle{std::move(bundle), 0};
  return raw;
}

// Each successful call adds one reference, to be given back by one Drop with the returned cacheId.
// A key is looked up in the loaded table, the catalogue, the content folder, the art folder and,
// for sprites, the art atlases, in that order. A catalogue entry is final: if its file or bundle
// fails, later places are not tried.
std::shared_ptr<void> Assets::Acquire(const std::string& key, std::type_index type, std::string& cacheId,
                                      std::string& error) {
  cacheId = CacheId(type, key);
  if (auto it = loaded_.find(cacheId); it != loaded_.end()) {
    ++it->second.refs;
    return it->second.asset;
  }
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    error = "no loader for the kind of '" + key + "'";
    Log::Error("Assets: {}", error);
    return nullptr;
  }
  auto catalog = CurrentCatalog();
  AssetSource source;
  source.key = key;
  source.entry = catalog ? catalog->Find(key) : nullptr;
  std::string bundleFile;
  if (source.entry) {
    if (source.entry->type == "template") {
      error = "'" + key + "' is an object template, not an asset to load";
      Log::Error("Assets: {}", error);
      return nullptr;
    }
    source.path = source.entry->path;
    if (!source.entry->bundle.empty()) {
      auto file = BundleFile(source.entry->bundle, error);
      AssetBundle* bundle = file ? OpenBundleFile(*file, error) : nullptr;
      std::optional<std::string> bytes;
      if (bundle) bytes = bundle->Read(source.path, error);
      if (!bytes) {
        error = "cannot load '" + key + "': " + error;
        Log::Error("Assets: {}", error);
        // The bundle may have been opened just for this read; if loaded assets still use it, it
        // stays open.
        if (file) CloseIfUnused(file->string());
        return nullptr;
      }
      source.bytes = std::move(*bytes);
      bundleFile = file->string();
    } else {
      source.file = contentFolder_ / source.path;
    }
  } else if (Catalog::IsSafeRelativePath(key) && !contentFolder_.empty() &&
             std::filesystem::is_regular_file(contentFolder_ / key)) {
    source.path = key;
    source.file = contentFolder_ / key;
  } else if (Catalog::IsSafeRelativePath(key) && !artFolder_.empty() &&
             std::filesystem::is_regular_file(artFolder_ / key)) {
    source.path = key;
    source.file = artFolder_ / key;
  } else if (const AtlasSprite* packed = type == std::type_index(typeid(Sprite)) && !artFolder_.empty()
                                             ? ArtAtlases().Find(key)
                                             : nullptr) {
    // Drawn into an atlas only: the renderer finds the cell by the same name.
    auto sprite = Sprite::Create(key, {static_cast<float>(packed->cell.w), static_cast<float>(packed->cell.h)});
    loaded_[cacheId] = Loaded{sprite, 1, key, ""};
    return sprite;
  } else {
    error = "no asset with the key '" + key + "'";
    LogMissingOnce(key, error);
    return nullptr;
  }
  if (bundleFile.empty()) {
    auto bytes = Files::ReadFile(source.file);
    if (!bytes) {
      error = "no asset with the key '" + key + "' (missing file " + source.file.string() + ")";
      LogMissingOnce(key, error);
      return nullptr;
    }
    source.bytes = std::move(*bytes);
  }
  std::shared_ptr<void> asset;
  // A loader can fail by throwing or by returning null. Both end in the branch below, which caches
  // nothing, so a later call tries again.
  try {
    asset = loader->second(source);
  } catch (const std::exception& ex) {
    error = "cannot load '" + key + "': " + ex.what();
  }
  if (!asset) {
    if (error.empty()) error = "cannot load '" + key + "'";
    Log::Error("Assets: {}", error);
    if (!bundleFile.empty()) CloseIfUnused(bundleFile);
    return nullptr;
  }
  // The user count is of loaded assets, not references: two assets of one bundle with 3 and 1
  // references make 2 users.
  if (!bundleFile.empty()) ++bundles_[bundleFile].users;
  loaded_[cacheId] = Loaded{asset, 1, key, bundleFile};
  return asset;
}

void Assets::CloseIfUnused(const std::string& bundleFile) {
  auto it = bundles_.find(bundleFile);
  if (it != bundles_.end() && it->second.users <= 0) bundles_.erase(it);
}

void Assets::Drop(const std::string& cacheId) {
  auto it = loaded_.find(cacheId);
  if (it == loaded_.end()) {
    Log::Warn("Assets: released an asset that is not loaded ({})", cacheId);
    return;
  }
  if (--it->second.refs > 0) return;
  // The last reference to an asset also ends its use of the bundle. This must precede the erase,
  // which destroys the entry holding the bundle name. Code that has its own shared_ptr to the
  // asset keeps the object alive.
  if (!it->second.bundleFile.empty()) {
    auto b = bundles_.find(it->second.bundleFile);
    if (b != bundles_.end() && --b->second.users <= 0) bundles_.erase(b);
  }
  loaded_.erase(it);
}

// The weak pointer lets a handle outlive the asset system: its release then does nothing.
std::function<void()> Assets::DropLater(const std::string& cacheId) {
  std::weak_ptr<Assets> self = weak_from_this();
  return [self, cacheId] {
    if (auto a = self.lock()) a->Drop(cacheId);
  };
}

int Assets::RefCount(const std::string& key) const {
  int n = 0;
  for (auto& [id, l] : loaded_)
    if (l.key == key) n += l.refs;
  return n;
}

// Nothing is made until a later Pump, so the template, the owner and the parent are checked then.
// The template name comes from a catalogue entry of type template or, when the catalogue has no
// entry, from a key the engine knows as a template.
AsyncOperationHandle<Handle<GameObject>> Assets::InstantiateAsync(const std::string& key, Transform* parent,
                                                                  bool instantiateInWorldSpace, bool trackHandle,
                                                                  AssetOwner owner) {
  auto s = std::make_shared<detail::TypedOperationState<Handle<GameObject>>>();
  s->key = key;
  s->owner = std::move(owner);
  // The parent is held by its object's handle: it may die before the frame that makes the instance.
  Handle<GameObject> parentObject = parent ? Handle<GameObject>(parent->gameObject()) : Handle<GameObject>();
  AssetOwner parentLife = parent ? AssetOwner(parent->gameObject()) : AssetOwner();
  // hadParent tells a parent that died from no parent at all: the first cancels the operation, the
  // second goes on without one. The raw this stays valid because only Pump runs the queue, and it
  // holds the object meanwhile.
  Enqueue(s, [this, s, parentObject, parentLife, hadParent = parent != nullptr, instantiateInWorldSpace, trackHandle] {
    if (!s->Deliverable() || (hadParent && !parentLife.IsAlive()))
      return s->Cancel("the instantiation of '" + s->key + "' ended for a released handle, a dead owner or a dead parent");
    auto catalog = CurrentCatalog();
    const CatalogEntry* entry = catalog ? catalog->Find(s->key) : nullptr;
    std::string templateName;
    if (entry && entry->type == "template") templateName = entry->templateName;
    else if (!entry && engine_->HasTemplate(s->key)) templateName = s->key;
    if (templateName.empty() || !engine_->HasTemplate(templateName)) {
      std::string error = entry && entry->type != "template" ? "'" + s->key + "' is no object template"
                                                             : "no object template with the key '" + s->key + "'";
      LogMissingOnce(s->key, error);
      return s->Finish(AsyncOperationStatus::Failed, error);
    }
    Transform* parentTransform = hadParent ? parentObject->transform() : nullptr;
    GameObject* go = engine_->Instantiate(templateName, instantiateInWorldSpace ? nullptr : parentTransform);
    if (!go) return s->Finish(AsyncOperationStatus::Failed, "the template '" + templateName + "' made no object");
    if (instantiateInWorldSpace && parentTransform) go->transform()->SetParent(parentTransform, true);
    const std::string cacheId = kTemplateType + s->key;
    auto& l = loaded_[cacheId];
    l.key = s->key;
    ++l.refs;
    s->result = Handle<GameObject>(go);
    Handle<GameObject> instance(go);
    // A tracked handle destroys its instance when released; an untracked one only gives back the
    // count and leaves the object. Either action is set before Finish, so a callback that releases
    // at once finds it in place.
    if (trackHandle) {
      tracked_.push_back({instance, cacheId, s});
      std::weak_ptr<Assets> self = weak_from_this();
      s->dropHeld = [self, instance] {
        if (auto a = self.lock()) a->ReleaseInstance(instance.Get());
      };
    } else {
      s->dropHeld = DropLater(cacheId);
    }
    s->Finish(AsyncOperationStatus::Succeeded, "");
  });
  return AsyncOperationHandle<Handle<GameObject>>(s);
}

void Assets::ReleaseTracked(std::size_t index) {
  // The entry leaves the list before Destroy runs, so code reached from there cannot release it
  // again, and the operation is disarmed so that its handle cannot either.
  Tracked t = std::move(tracked_[index]);
  tracked_.erase(tracked_.begin() + static_cast<std::ptrdiff_t>(index));
  if (auto op = t.op.lock()) {
    op->dropHeld = nullptr;
    op->released = true;
  }
  if (auto* go = t.instance.Get()) Destroy(go);
  Drop(t.cacheId);
}

bool Assets::IsTrackedInstance(const GameObject* instance) const {
  // The live test is needed beside the address, since a new object may reuse the address of a dead
  // one.
  for (const auto& t : tracked_)
    if (instance && t.instance.GetUnchecked() == instance && t.instance) return true;
  return false;
}

bool Assets::ReleaseInstance(GameObject* instance) {
  if (!instance) return false;
  for (std::size_t i = 0; i < tracked_.size(); ++i)
    if (tracked_[i].instance.GetUnchecked() == instance && tracked_[i].instance) {
      ReleaseTracked(i);
      return true;
    }
  Log::Warn("Assets: ReleaseInstance of '{}', which the asset system did not make", instance->name());
  return false;
}

AsyncOperationHandle<std::int64_t> Assets::GetDownloadSizeAsync(const std::string& label,
                                                                std::shared_ptr<const Catalog> catalog) {
  auto s = std::make_shared<detail::TypedOperationState<std::int64_t>>();
  s->key = label;
  Enqueue(s, [this, s, catalog] {
    // A caller may pass a catalogue that is not in use yet to learn how much it would need. With
    // bundles of 10 and 20 bytes and the first present, the result is 20.
    auto cat = catalog ? catalog : CurrentCatalog();
    std::int64_t bytes = 0;
    if (cat)
      for (auto* b : cat->BundlesWithLabel(s->key))
        if (!IsBundlePresent(*b)) bytes += b->size;
    s->result = bytes;
    s->Finish(AsyncOperationStatus::Succeeded, "");
  });
  return AsyncOperationHandle<std::int64_t>(s);
}

AsyncOperationHandle<AssetUnit> Assets::DownloadDependenciesAsync(const std::string& label) {
  auto s = std::make_shared<detail::TypedOperationState<AssetUnit>>();
  s->key = label;
  Enqueue(s, [this, s] {
    // Copied by value, because the download can span frames and the catalogue may be replaced
    // meanwhile.
    std::vector<CatalogBundle> needed;
    std::vector<std::filesystem::path> targets;
    if (auto cat = CurrentCatalog())
      for (auto* b : cat->BundlesWithLabel(s->key))
        if (!IsBundlePresent(*b)) {
          needed.push_back(*b);
          targets.push_back(CachedBundlePath(*b));
        }
    if (needed.empty()) return s->Finish(AsyncOperationStatus::Succeeded, "");
    if (!fetcher_) {
      Log::Error("Assets: cannot download the bundles of '{}': no bundle source is set", s->key);
      return s->Finish(AsyncOperationStatus::Failed, "no bundle source is set");
    }
    RunDownload(s, std::move(needed), std::move(targets), fetcher_).Forget();
  });
  return AsyncOperationHandle<AssetUnit>(s);
}

Task<void> Assets::RunDownload(std::shared_ptr<detail::TypedOperationState<AssetUnit>> s,
                               std::vector<CatalogBundle> bundles, std::vector<std::filesystem::path> targets,
                               BundleFetcher fetcher) {
  std::int64_t total = 0, done = 0;
  // Each bundle weighs at least 1, so sizes of 0 cannot make the total zero. With sizes 100 and
  // 300, half of the second gives (100 + 150) / 400 = 0.625.
  for (auto& b : bundles) total += std::max<std::int64_t>(b.size, 1);
  try {
    for (std::size_t i = 0; i < bundles.size(); ++i) {
      // A release is noticed only between bundles; those already stored stay in the cache.
      if (s->released) break;
      const std::int64_t weight = std::max<std::int64_t>(bundles[i].size, 1);
      std::function<void(float)> progress = [s, done, weight, total](float f) {
        f = std::clamp(f, 0.0f, 1.0f);
        // Capped below 1 because the file still has to be checked and moved after its last byte.
        s->percent = std::min(0.999f, static_cast<float>((done + weight * static_cast<double>(f)) / total));
      };
      // IsBundlePresent judges by existence alone, so an unfinished download must not sit at the
      // target path. It is written beside it, opened as a test, and renamed once it passes.
      const auto part = targets[i].string() + ".part";
      if (!Files::CreateDirectories(targets[i].parent_path()))
        throw std::runtime_error("cannot make the folder " + targets[i].parent_path().string());
      auto fetch = fetcher(bundles[i], part, progress);
      co_await fetch;
      std::string error;
      // The test bundle is a temporary that closes at the end of this condition, before the
      // rename.
      if (!AssetBundle::Open(part, error)) {
        Files::Remove(part);
        throw std::runtime_error("the downloaded bundle '" + bundles[i].name + "' is unusable: " + error);
      }
      std::error_code ec;
      std::filesystem::rename(part, targets[i], ec);
      if (ec) {
        Files::Remove(part);
        throw std::runtime_error("cannot store the bundle '" + bundles[i].name + "': " + ec.message());
      }
      done += weight;
      s->percent = static_cast<float>(static_cast<double>(done) / total);
    }
  } catch (const OperationCanceledException&) {
    s->Cancel("the download of '" + s->key + "' was canceled");
    co_return;
  } catch (const std::exception& ex) {
    Log::Error("Assets: the download of '{}' failed: {}", s->key, ex.what());
    s->Finish(AsyncOperationStatus::Failed, ex.what());
    co_return;
  }
  if (s->released) s->Cancel("the download of '" + s->key + "' was released before it ended");
  else s->Finish(AsyncOperationStatus::Succeeded, "");
}

bool Assets::ClearBundleCache() {
  std::error_code ec;
  // Only the bundles subfolder goes; the cached catalogue hash beside it stays. A missing folder
  // is no error.
  std::filesystem::remove_all(CacheFolder() / "bundles", ec);
  if (ec) {
    Log::Error("Assets: cannot clear the bundle cache: {}", ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
