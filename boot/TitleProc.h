#pragma once
// The title stage's procedure: it removes stale data of older versions, asks for agreement to the terms
// of use when the master data's terms version is newer than the agreed one, extracts the story scripts
// behind a loading bar, and waits for the player: a tap logs in, reconciles the save data with the server,
// asks to download pending data with its size and moves on to the download or home stage; the cloud button
// restores an account through a social login; the trash button refreshes all downloaded data; the back
// key offers to quit. ConfirmDownload is also used by the online checks.
//
// A terms dialog that fails does not count as agreement: the agreed version stays, and the dialog comes
// again at the next start.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "net/NetManager.h"
#include "net/download/DownloadProgress.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace boot {

class IToggleDialog;

class TitleProc : public engine::Component {
 public:
  static constexpr const char* kCacheClearedKey = "CacheCleared";
  static constexpr const char* kDefaultTermsVersion = "0.0.1";
  static constexpr const char* kStaleDataText =
      "端末内に不要なデータがあります。\nそれらを削除しデータをリフレッシュします。";
  static constexpr const char* kSaveDataFormat = "コイン{0}枚 パズルレベル{1}";

  engine::Handle<engine::GameObject> m_touchStartObj;
  engine::Handle<engine::Button> m_fullScreenButton, m_cloudButton, m_trashButton;
  engine::Handle<engine::GameObject> m_loadingObj;
  engine::Handle<engine::Image> m_progressBar;
  engine::Handle<engine::Text> m_progressText;
  bool m_restoreMode = false;
  std::unique_ptr<net::IProgressBar> m_loadingBar;
  net::NetManager::ProviderData m_OrgProvider, m_SNSProvider;

  // The pending download's size as the dialog states it ("約3メガバイト", "102バイト").
  static std::string DownloadSizeText(std::int64_t downloadSize);
  // Whether a save-data download brought anything the account's uploads stored.
  static bool HoldsSaveData(const std::map<std::string, std::string>& texts);
  static engine::Task<bool> ConfirmDownload(std::int64_t downloadSize);
  // Whether the terms must be shown: the agreed version (empty: "0.0.0") older than the current one.
  // Throws std::invalid_argument for a version part that is no decimal number.
  static bool TermsOutdated(std::string_view agreed, std::string_view current);
  // The current terms version: the master setting "TermsVersion" when set, "0.0.1" otherwise.
  static std::string CurrentTermsVersion();
  static engine::Task<void> termsTask();
  // The title music: once the sound is set up, the main theme in its title arrangement (the label then
  // switched to the field's, which the theme takes up when it is played next).
  static engine::Task<void> PlayBgm(engine::CancellationToken token = {});
  bool existOldAssetTask() const;
  engine::Task<void> loadingTask();
  engine::Task<void> touchStartTask();
  engine::Task<bool> ScreenTouchTask();
  engine::Task<bool> loginTask();
  engine::Task<void> showTitleButtons();
  engine::Task<void> hideTitleButtons();
  void showLoadingBar(int sectionCount);
  engine::Task<void> hideLoadingBar();
  void BackKeySetActive(bool active);

  // Account restore through a social login.
  engine::Task<bool> oauthConnectTask();
  engine::Task<bool> snsTask(IToggleDialog& dialog, int buttonIndex, int toggleValue);
  static engine::Task<bool> BrowserOpenTask(net::NetManager::SNSProvider provider);
  engine::Task<bool> CheckProviderChanged();
  static net::NetManager::SNSProvider ToggleToProvider(int toggleValue);

  // Whether the title waits for the player's tap (the prompt is shown), for tests and the headless player.
  bool IsWaitingForPlayer() const { return m_waiting; }
  bool HasLeft() const { return m_left; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task<void> StartSequence();
  // One event of the waiting loop (0 tap, 1 restore, 2 refresh, 3 back key); true when the title was left.
  engine::Task<bool> HandleEvent(int event);
  void SendTrigger(const std::string& trigger);

  bool m_waiting = false;
  bool m_left = false;
};

}  // namespace boot
