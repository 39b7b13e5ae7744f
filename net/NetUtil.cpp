/*
 * Runs the online checks as coroutines around one shared core: CheckOnline either answers the
 * login state or throws, and its three callers turn that into a dialog and a change of
 * IsOfflineMode. Failures travel as exceptions, including a declined download, and NetErrorDialog
 * maps their codes to message keys. The constructor publishes the flag as an engine service, so
 * other code reads it without knowing this singleton. Dialogs, triggers and download questions
 * need a registered host; without one Host throws.
 */
#include "net/NetUtil.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/FailureReason.h"
#include "net/NetException.h"
#include "net/NetManager.h"

namespace net {
namespace {

// The offline flag as the network manager and the uploads see it.
class OfflineStateView : public IOfflineState {
 public:
  bool IsOfflineMode() const override { return NetUtil::Instance().IsOfflineMode; }
};

}  // namespace

NetUtil::NetUtil() {
  // A service that is already registered stays in place. Without a current engine nothing is
  // registered, and the constructor doesn't run again to make up for it.
  if (engine::Engine::HasCurrent() && !engine::Engine::Current().GetService<IOfflineState>())
    engine::Engine::Current().SetService<IOfflineState>(std::make_shared<OfflineStateView>());
}

IOnlineCheckHost* NetUtil::Host() {
  IOnlineCheckHost* host =
      engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<IOnlineCheckHost>() : nullptr;
  if (!host) throw std::logic_error("the online checks have no host");
  return host;
}

NetworkReachability NetUtil::InternetReachability() const { return Host()->InternetReachability(); }

engine::Task<bool> NetUtil::CheckOnline() {
  if (!IsOnline()) throw NetException(-1, "ネットワーク接続がありません。");
  NetManager* nm = NetManager::Instance();
  if (!nm) throw OfflineException("the network manager is not running");
  // An existing session is only pinged; otherwise a login is attempted. The ping's own result is
  // dropped, because the login state read afterwards is the answer.
  if (nm->IsLogin()) {
    engine::Task<bool> ping = nm->Ping();
    co_await ping;
  } else {
    engine::Task<void> login = nm->DoLogin(false);
    co_await login;
  }
  co_return nm->IsLogin();
}

engine::Task<bool> NetUtil::ConfirmOnline(bool withDLcheck) {
  bool online = false;
  std::exception_ptr failure;
  try {
    engine::Task<bool> check = CheckOnline();
    online = co_await check;
    if (online && withDLcheck) {
      engine::Task<bool> download = checkDownloadTask();
      // Leaving for another scene counts as not online but stores no failure, so no error dialog
      // appears, though offline mode is still switched on below.
      if (co_await download) online = false;
    }
  } catch (const engine::OperationCanceledException&) {
    // Cancellation must pass through before the catch-all, or a cancelled check would show an
    // error dialog and switch the game offline.
    throw;
  } catch (...) {
    // A coroutine can't co_await inside a catch handler, so the exception is kept and its dialog
    // is shown after the try block.
    failure = std::current_exception();
    online = false;
  }
  if (online) {
    IsOfflineMode = false;
    co_return true;
  }
  // The game is offline already, so the player isn't told again.
  if (IsOfflineMode) co_return false;
  if (failure) {
    engine::Task<void> dialog = NetErrorDialog(failure, true);
    co_await dialog;
  }
  // Set only after the dialog has finished; if the dialog throws, the flag keeps its old value.
  IsOfflineMode = true;
  co_return false;
}

engine::Task<bool> NetUtil::MustOnline() {
  bool online = false;
  std::exception_ptr failure;
  try {
    engine::Task<bool> check = CheckOnline();
    online = co_await check;
    if (online) {
      engine::Task<bool> download = checkDownloadTask();
      if (co_await download) online = false;
    }
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
    online = false;
  }
  if (online) {
    IsOfflineMode = false;
    co_return true;
  }
  if (failure) {
    engine::Task<void> dialog = NetErrorDialog(failure, false);
    co_await dialog;
  }
  // IsOfflineMode is left as it was, so a refused feature doesn't push an online game into offline
  // mode.
  co_return false;
}

engine::Task<bool> NetUtil::TurnOnline() {
  bool online = false;
  std::exception_ptr failure;
  try {
    engine::Task<bool> check = CheckOnline();
    online = co_await check;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
    online = false;
  }
  if (online) {
    IsOfflineMode = false;
    co_return true;
  }
  if (failure) {
    engine::Task<void> dialog = NetErrorDialog(failure, false);
    co_await dialog;
  } else {
    // Reached when the check ended without an exception but the game still isn't logged in, so
    // there is no error text to pass.
    engine::Task<int> dialog = Host()->ShowMessage("net_offLine01", {});
    co_await dialog;
  }
  co_return false;
}

// Unextracted scripts are handled first and send the game to the title before any update question
// is asked. The wait after each trigger delays the return to the caller.
engine::Task<bool> NetUtil::checkDownloadTask() {
  IOnlineCheckHost* host = Host();
  engine::Task<bool> extractedCheck = host->AlreadyExtractScripts();
  const bool extracted = co_await extractedCheck;
  if (!extracted) {
    engine::Task<int> dialog = host->ShowMessage("net_err_new_arrival", {});
    co_await dialog;
    host->SendTrigger("ToTitle");
    co_await engine::Delay(kLeaveWaitSeconds);
    co_return true;
  }
  if (!host->IsUpdatable()) co_return false;
  engine::Task<std::int64_t> sizeQuery = host->GetDownloadSize();
  const std::int64_t size = co_await sizeQuery;
  if (size == 0) co_return false;
  engine::Task<bool> confirm = host->ConfirmDownload(size);
  // Declining is a failure, not a false result: the caller catches code -2, and ConfirmOnline then
  // shows net_OfflineMode_DownloadSkip.
  if (!co_await confirm) throw NetException(-2, "データが更新されていません。");
  host->SendTrigger("ToDownload");
  co_await engine::Delay(kLeaveWaitSeconds);
  co_return true;
}

std::string NetUtil::netErrorMessage(const NetException& nex) {
  switch (nex.Code()) {
    case -1:
    case -2:
    case 1201:
    case 1202: return nex.what();
    // The server's own text is for the log; the player reads the code.
    default: return FailureReason(nex);
  }
}

std::string NetUtil::offlineDialogKey(int errCode) {
  switch (errCode) {
    case -1: return "net_OfflineMode_NotReachable";
    case -2: return "net_OfflineMode_DownloadSkip";
    case 1201: return "net_OfflineMode_UnderMaintenance";
    case 1202: return "net_OfflineMode_DifferentVersion";
    default: return "net_OfflineMode_NetworkError";
  }
}

std::string NetUtil::errorDialogKey(int errCode) {
  switch (errCode) {
    case -1:
    case -2: return "net_offLine01";
    case 1201: return "net_err_UnderMaintenance";
    case 1202: return "net_err_DifferentVersion";
    default: return "net_err_xxxx";
  }
}

engine::Task<void> NetUtil::NetErrorDialog(std::exception_ptr ex, bool toOffline) {
  if (!ex) co_return;
  // Stays 0 for anything but a NetException, which selects the default message key in both tables.
  int code = 0;
  std::string text;
  try {
    // Rethrowing is how the stored exception gets sorted by type. An empty pointer has already
    // returned above, as it must not be rethrown.
    std::rethrow_exception(ex);
  } catch (const NetException& e) {
    code = e.Code();
    text = netErrorMessage(e);
    engine::Log::Warn("NetUtil: the server answered {}: {}", code, e.what());
  } catch (const std::exception& e) {
    text = FailureReason(e);
    engine::Log::Warn("NetUtil: the connection failed: {}", e.what());
  } catch (...) {
    text = FailureReason(std::current_exception());
  }
  const std::string key = toOffline ? offlineDialogKey(code) : errorDialogKey(code);
  std::vector<std::string> arguments{text};
  engine::Task<int> dialog = Host()->ShowMessage(key, std::move(arguments));
  const int choice = co_await dialog;
  // Choice 1 leads to the store page only for code 1202, whichever of the two dialog keys was
  // used.
  if (code == 1202 && choice == 1) toAppStore();
}

void NetUtil::toAppStore() {
  IOnlineCheckHost* host = Host();
  const std::string url = host->StorePageUrl();
  if (url.empty()) {
    engine::Log::Warn("NetUtil: no store page is configured");
    return;
  }
  host->OpenURL(url);
}

}  // namespace net
