#pragma once
// A local stand-in for the device's in-app browser tab in which a player logs in at a social provider.
// The game opens the server's provider log-in page in it and, once the player is back, asks the server
// whom the device now belongs to. Locally nobody types a password: the stand-in notes the page and hands
// it to a sign-in hook (a test, or the developer tools, standing in for the player at the provider's
// page). Only http and https addresses are opened.
#include <functional>
#include <string>
#include <vector>

#include "engine/Task.h"

namespace engine {

class ISocialLogin {
 public:
  virtual ~ISocialLogin() = default;
  // Opens the log-in page under a browser name; false (logged) for a refused address.
  virtual bool Open(const std::string& url, const std::string& browserName) = 0;
};

class LocalSocialLogin : public ISocialLogin {
 public:
  struct Page {
    std::string url;
    std::string browserName;
  };
  bool Open(const std::string& url, const std::string& browserName) override;
  // What the player does at the provider once the page is open (run as a task, not awaited by Open).
  std::function<Task<void>(Page)> signIn;
  std::vector<Page> opened;
};

// The current engine's social login, a LocalSocialLogin made on first use.
ISocialLogin& SocialLogin();

}  // namespace engine
