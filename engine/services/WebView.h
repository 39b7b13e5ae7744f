#pragma once
// A local stand-in for the platform's web view. Asked to show a page, the desktop one opens it in the
// desktop browser (the program "xdg-open" with the address as its only argument, never through a shell);
// the recording one only notes the request, for headless runs and tests. Only http and https addresses
// are shown; anything else is refused and logged.
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace engine {

struct WebViewRequest {
  std::string url;
  std::string title;
};

class IWebView {
 public:
  virtual ~IWebView() = default;
  // False (logged) when the address is refused or the page cannot be opened.
  virtual bool Show(const std::string& url, const std::string& title) = 0;
  // Hands a prepared "mailto:" message to the mail program; false (logged) when refused or not possible.
  virtual bool OpenMail(const std::string& mailtoUrl);
};

// A "mailto:" address with no blanks or control characters (the rest is percent-escaped).
bool IsMailAddress(std::string_view url);

// An absolute http or https address with a host and no blanks or control characters.
bool IsWebPageAddress(std::string_view url);

class RecordingWebView : public IWebView {
 public:
  bool Show(const std::string& url, const std::string& title) override;
  bool OpenMail(const std::string& mailtoUrl) override;
  std::vector<WebViewRequest> requests;  // the accepted ones, in order
  std::vector<std::string> mails;        // the accepted mail addresses, in order
};

class DesktopWebView : public IWebView {
 public:
  ~DesktopWebView() override;
  bool Show(const std::string& url, const std::string& title) override;
  bool OpenMail(const std::string& mailtoUrl) override;
  // The launcher, found on the PATH; it gets the address as its single argument.
  std::string program = "xdg-open";
  // Launchers started and not yet reaped.
  std::size_t PendingLaunches() const { return m_children.size(); }
  // Collects launchers that have ended (none waits).
  void Reap();

 private:
  bool Launch(const std::string& argument);
  std::vector<pid_t> m_children;
};

}  // namespace engine
