/*
 * Checks a log-in address, records the page and starts the sign-in hook, if one is set, without
 * waiting for it.
 */
#include "engine/services/SocialLogin.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"

namespace engine {

bool LocalSocialLogin::Open(const std::string& url, const std::string& browserName) {
  if (!IsWebPageAddress(url)) {
    Log::Warn("SocialLogin: refused a page that is no web address");
    return false;
  }
  opened.push_back({url, browserName});
  // The hook takes its Page by value, so a later Open that grows the vector does not disturb a
  // running task.
  if (signIn) signIn(opened.back()).Forget();
  return true;
}

ISocialLogin& SocialLogin() {
  Engine& e = Engine::Current();
  if (auto* login = e.GetService<ISocialLogin>()) return *login;
  return *e.SetService<ISocialLogin>(std::make_shared<LocalSocialLogin>());
}

}  // namespace engine
