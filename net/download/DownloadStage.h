#pragma once
// What the download procedure needs of the layers above it: the stage it runs in (ready report, release
// of its instances, fades, the scene triggers), the settings assets, the dialogs and the progress bar the
// screen shows. The scene flow implements it and registers it as an engine service; without one the
// procedure runs headless against these defaults, which do nothing and answer at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/download/DownloadProgress.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace net {

class IDownloadStage {
 public:
  virtual ~IDownloadStage() = default;
  // The stage reports itself ready to the scene flow.
  virtual void SendInitialized() {}
  // The puzzle's sprite pool is emptied before pictures may be replaced.
  virtual void ClearSpritePool() {}
  // Releases the current stage's instances.
  virtual engine::Task<void> PurgeStageTask() { return engine::CompletedTask(); }
  // Ends when no fade-in runs any more.
  virtual engine::Task<void> WaitForFadeIn() { return engine::CompletedTask(); }
  // Drops and reloads the settings assets.
  virtual void UnloadSettings() {}
  virtual engine::Task<void> LoadSettings() { return engine::CompletedTask(); }
  // The standard message dialog of a master-data message id ("download_err", "download_cancel") with its
  // format values.
  virtual engine::Task<void> ShowMessage(std::string messageId, std::vector<std::string> values) {
    (void)messageId;
    (void)values;
    return engine::CompletedTask();
  }
  // The generic dialog with one text and one button.
  virtual engine::Task<void> ShowNotice(std::string text, std::string button) {
    (void)text;
    (void)button;
    return engine::CompletedTask();
  }
  // A sectioned progress bar over the screen's image and text; null: the run reports to no bar.
  virtual std::unique_ptr<IProgressBar> MakeProgressBar(engine::Image* image, engine::Text* text,
                                                        std::vector<float> weights) {
    (void)image;
    (void)text;
    (void)weights;
    return nullptr;
  }
  // "ToHome" or "ToTitle".
  virtual void SendTrigger(std::string trigger) { (void)trigger; }
};

}  // namespace net
