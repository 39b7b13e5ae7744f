#pragma once
// The scene flow's side of the download procedure: the stage it runs in (ready report, purge, fades,
// triggers, settings reload) and its dialogs. The online checks reach the scene triggers through it too.
// Registered by the start-up unless another implementation is registered already.
#include <memory>
#include <string>
#include <vector>

#include "net/download/DownloadStage.h"

namespace boot {

class BootDownloadStage : public net::IDownloadStage {
 public:
  void SendInitialized() override;
  engine::Task<void> PurgeStageTask() override;
  engine::Task<void> WaitForFadeIn() override;
  void UnloadSettings() override;
  engine::Task<void> LoadSettings() override;
  engine::Task<void> ShowMessage(std::string messageId, std::vector<std::string> values) override;
  engine::Task<void> ShowNotice(std::string text, std::string button) override;
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image* image, engine::Text* text,
                                                     std::vector<float> weights) override;
  void SendTrigger(std::string trigger) override;
};

// Registers the stage service unless the engine has one already.
void RegisterStageServices();

}  // namespace boot
