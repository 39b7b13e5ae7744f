#pragma once
// The scene flow's side of the download procedure and of the online checks: the stage it runs in (ready
// report, purge, fades, triggers, settings reload) and the dialogs and questions the checks put to the
// player. Registered by the start-up unless another implementation is registered already.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/NetUtil.h"
#include "net/download/DownloadStage.h"

namespace boot {

class BootDownloadStage : public net::IDownloadStage {
 public:
  void SendInitialized() override;
  engine::Task<void> PurgeStageTask() override;
  engine::Task<void> WaitForFadeIn() override;
  void UnloadSettings() override;
  engine::Task<void> LoadSettings() override;
  engine::Task<void> ShowMessage(std::string messageId) override;
  engine::Task<void> ShowNotice(std::string text, std::string button) override;
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image* image, engine::Text* text,
                                                     std::vector<float> weights) override;
  void SendTrigger(std::string trigger) override;
};

class BootOnlineCheckHost : public net::IOnlineCheckHost {
 public:
  // The device's network state; the desktop always has one (tests switch it off).
  net::NetworkReachability reachability = net::NetworkReachability::ReachableViaLocalAreaNetwork;

  net::NetworkReachability InternetReachability() const override { return reachability; }
  engine::Task<int> ShowMessage(std::string key, std::vector<std::string> arguments) override;
  engine::Task<bool> AlreadyExtractScripts() override;
  bool IsUpdatable() const override;
  engine::Task<std::int64_t> GetDownloadSize() override;
  engine::Task<bool> ConfirmDownload(std::int64_t size) override;
  void SendTrigger(std::string trigger) override;
  void OpenURL(std::string url) override;
  std::string StorePageUrl() const override { return "https://127.0.0.1/store/matchtale"; }
};

// Registers both unless the engine has such services already.
void RegisterStageServices();

}  // namespace boot
