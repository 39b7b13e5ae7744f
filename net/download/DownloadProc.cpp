/*
 * Runs the download screen from start to scene change. Start launches RunTask detached, which
 * either clears the caches, when the cache-cleared key is set, or runs RunSteps: files, scripts,
 * tables, bundles, then a reload of everything. A cancel press just sets a flag, which the steps
 * look at between awaits and turn into a CancelException. RunTask turns the outcome into dialogs
 * and a trigger for the home or title scene. The object can be destroyed while a task is
 * suspended, so the tasks hold its life token and test it after awaits before touching members.
 */
#include "net/download/DownloadProc.h"

#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "net/FailureReason.h"
#include "net/download/AddressablesDownloader.h"
#include "net/download/FilesDownloader.h"
#include "net/download/ScriptDownloader.h"
#include "net/download/SoundLoader.h"
#include "net/masterdata/MasterDataSettings.h"
#include "net/masterdata/MstManager.h"

namespace net {
namespace fs = std::filesystem;
namespace {

// Stands in when the stage shows no bar, so the steps always have one to report to.
class NoProgressBar : public IProgressBar {
 public:
  void Next(int) override {}
  void Report(double) override {}
  void SetChildSection(int) override {}
};

// The caller's shared pointer keeps the token readable after its object is gone. Throwing the
// cancellation type ends the whole chain of tasks, since RunTask rethrows it without a dialog.
void ThrowIfDead(const std::shared_ptr<engine::LifeToken>& life) {
  if (!life->alive) throw engine::OperationCanceledException();
}

}  // namespace

// The fallback is static, so the returned reference stays valid across the awaits of a caller that
// keeps it.
IDownloadStage& DownloadStage() {
  static IDownloadStage headless;
  if (engine::Engine::HasCurrent())
    if (auto* stage = engine::Engine::Current().GetService<IDownloadStage>()) return *stage;
  return headless;
}

void DownloadProc::Start() {
  if (auto* button = m_cancelButton.Get())
    m_cancelSubscription = button->onClick().Subscribe([this](const engine::Unit&) { OnCancel(); });
  // Nobody awaits this task, so RunTask has to handle the failures of its steps itself.
  RunTask().Forget();
}

// The click handler holds a bare this, so the subscription must end with the object.
void DownloadProc::OnDestroy() { m_cancelSubscription.Dispose(); }

// Stops nothing by itself: DownloadResources looks at the flag each frame, RunSteps after its
// earlier steps. Disabling the button shows that the press was taken.
void DownloadProc::OnCancel() {
  if (auto* button = m_cancelButton.Get()) button->SetInteractable(false);
  m_cancelled = true;
}

// Runs the three checks one after another and adds them up: 100, 250 and 50 bytes give 400. The
// catalogue check also leaves its catalogue behind, which RunSteps then uses without checking
// again.
engine::Task<std::int64_t> DownloadProc::GetDownloadSize() {
  engine::Task<std::int64_t> files = FilesDownloader::GetDownloadSize();
  const std::int64_t fileBytes = co_await files;
  engine::Task<std::int64_t> bundles = AddressablesDownloader::CheckCatalogUpdate();
  const std::int64_t bundleBytes = co_await bundles;
  engine::Task<std::int64_t> tables = MstManager::Instance().CheckMasterUpdate();
  const std::int64_t tableBytes = co_await tables;
  engine::Log::Warn("GetDownloadSize:{}+{}+{}", fileBytes, bundleBytes, tableBytes);
  co_return fileBytes + bundleBytes + tableBytes;
}

engine::Task<void> DownloadProc::RunTask() {
  const std::shared_ptr<engine::LifeToken> life = Life();
  IDownloadStage& stage = DownloadStage();
  stage.SendInitialized();
  stage.ClearSpritePool();
  if (SoundLoader* loader = SoundLoader::TryInstance()) loader->UnloadAdditionalSound();

  bool toHome = false;
  bool cancelled = false;
  bool failed = false;
  std::string reason;  // what the failure dialog tells the player; the log has the details
  // A run with this key set clears and downloads nothing. ClearCache deletes the key once the
  // bundle cache is empty, so the next run takes the other branch.
  if (foundation::CryptPlayerPrefs::HasKey(kCacheClearedKey)) {
    try {
      engine::Task<void> clear = ClearCache();
      co_await clear;
      ThrowIfDead(life);
      // The downloaded data has just been deleted, so an update is demanded; RunSteps takes the
      // demand back when it completes.
      if (auto* app = foundation::AppData::TryInstance(); app && app->IsUpdatable()) app->SetMustUpdate(true);
    } catch (const engine::OperationCanceledException&) {
      // The object is gone or the work was stopped from outside, so there is no dialog, no trigger
      // and no finished mark.
      throw;
    } catch (const std::exception& e) {
      engine::Log::Error("DownloadProc: the cache clear failed: {}", e.what());
      failed = true;
      reason = FailureReason(e);
    }
  } else {
    try {
      engine::Task<void> steps = RunSteps();
      co_await steps;
      toHome = true;
    } catch (const engine::OperationCanceledException&) {
      throw;
    } catch (const CancelException& e) {
      // The player's own cancel, kept apart from failures so that it is logged as information and
      // gets its own dialog.
      engine::Log::Info("DownloadProc: cancelled ({})", e.what());
      cancelled = true;
    } catch (const std::exception& e) {
      engine::Log::Error("DownloadProc: the download failed: {}", e.what());
      failed = true;
      reason = FailureReason(e);
    }
    ThrowIfDead(life);
    if (!toHome) {
      engine::Task<void> dialog = cancelled ? stage.ShowMessage("download_cancel", {})
                                               : stage.ShowMessage("download_err", {reason});
      co_await dialog;
      ThrowIfDead(life);
      bool reloadFailed = false;
      try {
        // RunSteps may have stopped after settings were unloaded or tables replaced, so what is on
        // the device is loaded again. Null leaves the current catalogue as it is.
        engine::Task<void> reload = ReloadResources(nullptr);
        co_await reload;
      } catch (const engine::OperationCanceledException&) {
        throw;
      } catch (const std::exception& e) {
        engine::Log::Error("DownloadProc: reloading what is on the device failed: {}", e.what());
        reloadFailed = true;
        reason = FailureReason(e);
      }
      ThrowIfDead(life);
      // The failure dialog was the cancel notice: the broken reload still needs telling.
      failed = reloadFailed && cancelled;
    }
  }
  // True here for a failed cache clear, or for a reload that failed after a cancel. After a failed
  // download the player has already seen this dialog, so a failed reload is then just logged.
  if (failed) {
    engine::Task<void> dialog = stage.ShowMessage("download_err", {reason});
    co_await dialog;
    ThrowIfDead(life);
  }
  engine::Task<void> fade = stage.WaitForFadeIn();
  co_await fade;
  ThrowIfDead(life);
  // Home is reached after a complete RunSteps; a cache clear leads to the title even when it
  // succeeds.
  stage.SendTrigger(toHome ? "ToHome" : "ToTitle");
  m_finished = true;
}

engine::Task<void> DownloadProc::RunSteps() {
  const std::shared_ptr<engine::LifeToken> life = Life();
  m_progressBar = DownloadStage().MakeProgressBar(m_progressImage.Get(), m_progressText.Get(), {2, 1, 3});
  // From here on the bar is not null, so the steps below can be handed the raw pointer. The member
  // owns it.
  if (!m_progressBar) m_progressBar = std::make_unique<NoProgressBar>();
  IProgressBar* bar = m_progressBar.get();

  engine::Task<bool> files = FilesDownloader::DownloadFiles(bar);
  const bool filesDone = co_await files;
  ThrowIfDead(life);
  // Failure is tested before the cancel flag, so a step that failed is reported as failed even if
  // the player pressed cancel meanwhile.
  if (!filesDone) throw std::runtime_error("download files error.");
  if (m_cancelled) throw CancelException("cancel");

  engine::Task<std::int64_t> scripts = ScriptDownloader::ExtractScriptTask(bar, false);
  const std::int64_t extracted = co_await scripts;
  ThrowIfDead(life);
  // A negative count signals failure; 0 means that nothing was extracted and is fine.
  if (extracted < 0) throw std::runtime_error("script extract error.");
  if (m_cancelled) throw CancelException("cancel");

  engine::Task<void> tables = MstManager::Instance().UpdateAllTask();
  co_await tables;
  ThrowIfDead(life);
  if (m_cancelled) throw CancelException("cancel");

  // Usually set by an earlier size check; without one the check is made here. An answer of 0
  // leaves the pointer null, and the steps below keep the current catalogue.
  std::shared_ptr<const engine::Catalog> newCatalog = AddressablesDownloader::NewCatalog();
  if (!newCatalog) {
    engine::Task<std::int64_t> check = AddressablesDownloader::CheckCatalogUpdate();
    const std::int64_t bytes = co_await check;
    ThrowIfDead(life);
    if (bytes != 0) newCatalog = AddressablesDownloader::NewCatalog();
  }
  engine::Task<void> bundles = DownloadResources(newCatalog);
  co_await bundles;
  ThrowIfDead(life);
  // The cancel flag is no longer read from here on: once the bundles are complete, a late press
  // has no effect.
  engine::Task<void> reload = ReloadResources(newCatalog);
  co_await reload;
  ThrowIfDead(life);
  // Reached when everything has been loaded again. A throw before this leaves both the update
  // demand and the new catalogue in place for another try.
  if (auto* app = foundation::AppData::TryInstance()) app->SetMustUpdate(false);
  AddressablesDownloader::SetNewCatalog(nullptr);
}

engine::Task<void> DownloadProc::DownloadResources(std::shared_ptr<const engine::Catalog> newCatalog) {
  const std::shared_ptr<engine::LifeToken> life = Life();
  auto& assets = engine::Assets::Get();
  const std::shared_ptr<const engine::Catalog> previous = assets.CurrentCatalog();
  // The download call takes a label but no catalogue, so the new one is made current for as long
  // as the download runs.
  if (newCatalog) assets.SetCurrentCatalog(newCatalog);
  auto download = assets.DownloadDependenciesAsync(AddressablesDownloader::RemoteKeyLabel);
  IProgressBar* bar = m_progressBar ? m_progressBar.get() : nullptr;
  // Lies below the progress values, so a first value of 0 is reported too; after that, just
  // changes are.
  float fed = -1;
  while (!download.IsDone() && !m_cancelled) {
    const float f = download.PercentComplete();
    if (bar && f != fed) bar->Report(f);
    fed = f;
    co_await engine::NextFrame();
    ThrowIfDead(life);
  }
  // Put back before the outcome is judged, so a failed or cancelled download leaves the old
  // catalogue in use. If that was the shipped one, null selects it, as in ResetLocalCatalog.
  // ReloadResources makes the new one current later, after the purge.
  if (newCatalog) assets.SetCurrentCatalog(previous == assets.LocalCatalog() ? nullptr : previous);
  // Asked again after the loop: a download that is done counts as finished even if cancel was
  // pressed at the same time.
  const bool finished = download.IsDone();
  const bool succeeded = finished && download.Status() == engine::AsyncOperationStatus::Succeeded;
  // Status and error text are read before the release, and the release comes before the throws, so
  // both outcomes give the operation back.
  const std::string error = download.OperationException();
  download.Release();
  if (finished && !succeeded) throw std::runtime_error("the asset bundle download failed: " + error);
  if (!finished) throw CancelException("AA");
  if (bar) bar->Next();
  engine::Task<void> notice = DownloadStage().ShowNotice(kCompleteText, kCompleteButton);
  co_await notice;
}

// The catalogue changes between unloading and loading, so the old settings are gone before the
// switch and the new ones are loaded under the new catalogue.
engine::Task<void> DownloadProc::ReloadResources(std::shared_ptr<const engine::Catalog> newCatalog) {
  engine::Task<void> purge = PurgeAllResources();
  co_await purge;
  if (newCatalog) engine::Assets::Get().SetCurrentCatalog(newCatalog);
  engine::Task<void> reload = ReloadSettingFilesAndMasterDatas();
  co_await reload;
  SoundLoader* loader = SoundLoader::TryInstance();
  if (loader && loader->IsLocalSoundFileExist()) {
    engine::Task<void> sounds = loader->LoadAdditionalSoundDatas();
    co_await sounds;
  }
}

engine::Task<void> DownloadProc::PurgeAllResources() {
  IDownloadStage& stage = DownloadStage();
  engine::Task<void> purge = stage.PurgeStageTask();
  co_await purge;
  engine::Task<void> fade = stage.WaitForFadeIn();
  co_await fade;
  // The settings are unloaded after the stage purge and the fade have been awaited, and one frame
  // passes before a caller loads again.
  stage.UnloadSettings();
  co_await engine::NextFrame();
}

engine::Task<void> DownloadProc::ReloadSettingFilesAndMasterDatas() {
  engine::Task<void> settings = DownloadStage().LoadSettings();
  co_await settings;
  engine::Task<void> tables = MstManager::Instance().LoadAllTask();
  co_await tables;
}

engine::Task<void> DownloadProc::ClearCache() {
  const std::shared_ptr<engine::LifeToken> life = Life();
  engine::Task<void> purge = PurgeAllResources();
  co_await purge;
  ThrowIfDead(life);
  auto& assets = engine::Assets::Get();
  if (const auto hashPath = assets.CachedCatalogHashPath(); !hashPath || hashPath->empty()) {
    engine::Log::Warn("ResourceDownloader - ClearCache: cannot find CatalogHashPath");
  } else {
    std::string catalog = hashPath->string();
    // "catalog.hash" gives "catalog.json". A path without ".hash" stays the same, and the second
    // removal below then finds nothing, which is no error.
    if (const auto at = catalog.rfind(".hash"); at != std::string::npos) catalog.replace(at, 5, ".json");
    for (const fs::path& p : {*hashPath, fs::path(catalog)}) {
      std::error_code ec;
      fs::remove(p, ec);
      if (ec) throw std::runtime_error("cannot delete " + p.string() + ": " + ec.message());
    }
  }
  // The bundle cache may not be ready yet, and clearing it waits for that; hence the life check
  // after the wait.
  std::function<bool()> ready = [&assets] { return assets.BundleCacheReady(); };
  co_await engine::WaitUntil(ready);
  ThrowIfDead(life);
  if (!assets.ClearBundleCache()) throw std::runtime_error("the asset bundle cache cannot be cleared");
  // Deleted after the bundle cache was cleared, so a failure up to this point leaves the key and
  // the next run clears again.
  foundation::CryptPlayerPrefs::DeleteKey(kCacheClearedKey);
  RemoveDirectoryRecurse(assets.CacheFolder() / "bundles");
  RemoveCacheFolder();
  // The cached catalogue files are gone by now, so the shipped one is made current before the
  // settings and tables are loaded.
  engine::Task<void> reset = AddressablesDownloader::ResetLocalCatalog();
  co_await reset;
  ThrowIfDead(life);
  engine::Task<void> reload = ReloadSettingFilesAndMasterDatas();
  co_await reload;
}

void DownloadProc::RemoveDirectoryRecurse(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  // A folder that did not exist passes, since remove_all reports no error for it. One that is
  // still there without an error code throws too, with no reason in the text.
  if (ec || fs::exists(path, ec))
    throw std::runtime_error("cannot delete the folder " + path.string() + (ec ? ": " + ec.message() : ""));
}

void DownloadProc::RemoveCacheFolder() {
  const std::vector<fs::path> folders = {ScriptDownloader::ScriptFolder(),
                                         MasterDataSettings::Current().PersistentDataFolder() / MstManager::kFolderName,
                                         engine::Assets::Get().CacheFolder(), FilesDownloader::FilesFolder()};
  // Folders that do not exist are skipped. The first one that cannot be deleted throws, and those
  // after it stay.
  for (const auto& folder : folders) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) RemoveDirectoryRecurse(folder);
  }
}

}  // namespace net
