/*
 * Helpers that look up optional engine services and fall back when one is absent: the start-up
 * wait then ends at once, and the page counts as not opened.
 */
#include "foundation/appstate/Services.h"

#include <exception>

#include "engine/Log.h"

namespace foundation {

engine::Task<void> WaitForStartup(engine::CancellationToken token) {
  // The lookup sits inside the condition, so each check sees the service registered at that
  // moment.
  std::function<bool()> initialized = [] {
    auto* status = FindService<IStartupStatus>();
    return !status || status->IsInitialized();
  };
  co_await engine::WaitUntil(initialized, token);
}

bool OpenInAppBrowser(const std::string& url, const std::string& caller) {
  auto* browser = FindService<IWebBrowser>();
  if (!browser) {
    engine::Log::Error("{}: there is no in-app browser for the page", caller);
    return false;
  }
  try {
    browser->Open("_iWebBrowser", url);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("{}: {}", caller, e.what());
    return false;
  }
}

}  // namespace foundation
