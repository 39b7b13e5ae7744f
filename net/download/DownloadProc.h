#pragma once
// The download stage's procedure: brings every downloaded piece of data up to date in one run behind a
// three-section progress bar (catalogue files 2, scripts 1, asset bundles 3), then reloads the settings,
// the master data and the additional sounds and goes on to the home scene; on a failure or a cancel it
// shows the matching message, reloads what is on the device and goes back to the title. When the title
// asked for a full cache clear ("CacheCleared" in the encrypted preferences) the run clears every cache
// instead and goes back to the title.
//
// A cancel is looked at between the steps and during the bundle download, so a press while files,
// scripts or master tables are fetched takes effect once that step has ended. A run never ends inside
// the scene without a way out: a failing cache clear, or a failing reload after a failure, is logged,
// shown as the download error, and the scene still goes back to the title.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "engine/assets/Catalog.h"
#include "net/download/DownloadProgress.h"
#include "net/download/DownloadStage.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace net {

// The user cancelled a download run ("cancel" between steps, "AA" during the bundle download).
class CancelException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DownloadProc : public engine::Component {
 public:
  static constexpr const char* kCacheClearedKey = "CacheCleared";
  static constexpr const char* kCompleteText = "ダウンロードが完了しました。";
  static constexpr const char* kCompleteButton = "次へ";

  engine::Handle<engine::Image> m_progressImage;
  engine::Handle<engine::Text> m_progressText;
  engine::Handle<engine::Button> m_cancelButton;

  // Makes the cancel button non-interactive and marks the run cancelled.
  void OnCancel();
  bool IsCancelled() const { return m_cancelled; }
  IProgressBar* progressBar() const { return m_progressBar.get(); }

  // The bytes a download run would fetch: catalogue files, asset bundles, master tables.
  static engine::Task<std::int64_t> GetDownloadSize();
  // The whole run (the stage starts it); ends after the scene trigger was sent.
  engine::Task<void> RunTask();
  engine::Task<void> ClearCache();
  static engine::Task<void> PurgeAllResources();
  engine::Task<void> DownloadResources(std::shared_ptr<const engine::Catalog> newCatalog);
  engine::Task<void> ReloadResources(std::shared_ptr<const engine::Catalog> newCatalog);
  static engine::Task<void> ReloadSettingFilesAndMasterDatas();
  // Deletes a folder with everything in it; a missing folder is no failure, one that stays is (throws).
  static void RemoveDirectoryRecurse(const std::filesystem::path& path);
  // Deletes "js", "master01", the asset system's cache folder and "files" under the persistent data folder.
  static void RemoveCacheFolder();

  // Whether the run has ended (its trigger sent), for tests and the developer console.
  bool IsFinished() const { return m_finished; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> RunSteps();
  void Check() const;

  bool m_cancelled = false;
  bool m_finished = false;
  std::unique_ptr<IProgressBar> m_progressBar;
  engine::Subscription m_cancelSubscription;
  std::unique_ptr<engine::Task<void>> m_run;
};

// The stage service of the current engine, or the headless defaults.
IDownloadStage& DownloadStage();

}  // namespace net
