#pragma once
// The online checks every online feature runs first: can the game talk to its server now, and if not,
// what does the player see? A check looks at the device's network state, pings the server or logs in
// again, optionally asks whether new data must be downloaded first, shows the matching message dialog
// and keeps the game-wide offline flag that the uploads consult.
//   ConfirmOnline  (title, field)            a failure switches to offline mode, its dialog shown once
//   MustOnline     (shop, presents, friends) a failure refuses; offline mode changes only on success
//   TurnOnline     (backup, pages, adverts)  a plain check with an offline message
// What the checks need of the screens above (dialogs, the download question, scene triggers, the
// platform's reachability) comes through IOnlineCheckHost, registered by the program.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "foundation/core/Singleton.h"
#include "net/NetCollaborators.h"

namespace net {

class NetException;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class IOnlineCheckHost {
 public:
  virtual ~IOnlineCheckHost() = default;
  virtual NetworkReachability InternetReachability() const = 0;
  // The message dialog of a master-data message key with its format arguments; answers the choice.
  virtual engine::Task<int> ShowMessage(std::string key, std::vector<std::string> arguments) = 0;
  // Whether the script archive has been extracted already.
  virtual engine::Task<bool> AlreadyExtractScripts() = 0;
  virtual bool IsUpdatable() const = 0;
  // The bytes a download run would fetch.
  virtual engine::Task<std::int64_t> GetDownloadSize() = 0;
  // The title's download confirmation for that many bytes.
  virtual engine::Task<bool> ConfirmDownload(std::int64_t size) = 0;
  virtual void SendTrigger(std::string trigger) = 0;
  virtual void OpenURL(std::string url) = 0;
  // The application's store page address (build configuration).
  virtual std::string StorePageUrl() const = 0;
};

class NetUtil : public foundation::Singleton<NetUtil> {
 public:
  NetUtil();

  bool IsOfflineMode = false;
  bool WasLogin = false;

  NetworkReachability InternetReachability() const;
  bool IsOnline() const { return InternetReachability() != NetworkReachability::NotReachable; }

  // Whether the game is logged in after the check; fails with code -1 when the device has no network,
  // and passes on the ping's and the login's failures.
  engine::Task<bool> CheckOnline();
  engine::Task<bool> ConfirmOnline(bool withDLcheck);
  engine::Task<bool> MustOnline();
  engine::Task<bool> TurnOnline();
  engine::Task<void> NetErrorDialog(std::exception_ptr ex, bool toOffline);
  // True when the game has left for the title or the download scene, so the caller must stop.
  static engine::Task<bool> checkDownloadTask();

  static std::string netErrorMessage(const NetException& nex);
  static std::string offlineDialogKey(int errCode);
  static std::string errorDialogKey(int errCode);
  void toAppStore();

  // Seconds a check waits after sending the game to the title or the download scene.
  static constexpr double kLeaveWaitSeconds = 5;

 private:
  static IOnlineCheckHost* Host();
};

}  // namespace net
