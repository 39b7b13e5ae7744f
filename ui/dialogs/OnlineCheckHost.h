#pragma once
// What the online checks (net::NetUtil) need of the screens: message dialogs of the master data's
// message table, the script and download state, the download question, the scene triggers and the
// store page. Registered once as the engine's IOnlineCheckHost; each part degrades as noted when the
// part of the game behind it is not there.
//   - a message key the table lacks shows the key itself with one "OK" button (logged);
//   - the dialog template is "Message/<category>" when one is registered, else this host's own;
//   - the scene triggers go to the scene flow's download stage service (none: logged and dropped);
//   - the download question is the title's when one is plugged in, else the same "download_check"
//     dialog with the size text the title forms.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/NetUtil.h"

namespace ui {

class OnlineCheckHost : public net::IOnlineCheckHost {
 public:
  static constexpr const char* kMessageTemplate = "UI/MessageDialog";

  net::NetworkReachability InternetReachability() const override;
  engine::Task<int> ShowMessage(std::string key, std::vector<std::string> arguments) override;
  engine::Task<bool> AlreadyExtractScripts() override;
  bool IsUpdatable() const override;
  engine::Task<std::int64_t> GetDownloadSize() override;
  engine::Task<bool> ConfirmDownload(std::int64_t size) override;
  void SendTrigger(std::string trigger) override;
  void OpenURL(std::string url) override;
  std::string StorePageUrl() const override;

  // The title's download confirmation, when the start-up has one.
  std::function<engine::Task<bool>(std::int64_t)> confirmDownload;

  // "約12メガバイト", "約0.5メガバイト", "約2.3キロバイト", "80バイト".
  static std::string DownloadSizeText(std::int64_t bytes);
  // Registers the host (and its dialog template) with the current engine unless one is registered.
  static OnlineCheckHost* RegisterService();
};

}  // namespace ui
