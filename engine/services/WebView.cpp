/*
 * Checks addresses and hands the accepted ones to a view. The recording view appends them to its
 * lists; the desktop view starts a launcher process and returns without waiting for it. Each
 * desktop request first collects launchers that have ended, then validates, then spawns, so
 * m_children holds just the processes not yet collected.
 */
#include "engine/services/WebView.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

extern char** environ;

namespace engine {

bool IsWebPageAddress(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://")) rest = url.substr(8);
  else if (url.starts_with("http://")) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool IsMailAddress(std::string_view url) {
  if (!url.starts_with("mailto:") || url.size() == 7) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool IWebView::OpenMail(const std::string&) {
  Log::Error("web view: this platform has no mail program");
  return false;
}

namespace {
bool AcceptMail(const std::string& url) {
  if (IsMailAddress(url)) return true;
  Log::Error("web view: refused a mail address that is not a plain mailto address");
  return false;
}

bool Accept(const std::string& url) {
  if (IsWebPageAddress(url)) return true;
  // The address may carry tokens: only its scheme goes to the log.
  const auto colon = url.find(':');
  Log::Error("web view: refused an address that is not http or https (scheme \"{}\")",
             colon == std::string::npos ? std::string() : url.substr(0, std::min<std::size_t>(colon, 16)));
  return false;
}
}  // namespace

bool RecordingWebView::Show(const std::string& url, const std::string& title) {
  if (!Accept(url)) return false;
  requests.push_back({url, title});
  return true;
}

bool RecordingWebView::OpenMail(const std::string& mailtoUrl) {
  if (!AcceptMail(mailtoUrl)) return false;
  mails.push_back(mailtoUrl);
  return true;
}

DesktopWebView::~DesktopWebView() { Reap(); }

void DesktopWebView::Reap() {
  // With WNOHANG, waitpid returns 0 for a launcher still running, which keeps its entry. ECHILD
  // means there is no such child left to collect; without that case the entry would stay in the
  // list for good.
  std::erase_if(m_children, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool DesktopWebView::Show(const std::string& url, const std::string& title) {
  (void)title;  // the desktop browser shows the page's own title
  Reap();
  if (!Accept(url)) return false;
  return Launch(url);
}

bool DesktopWebView::OpenMail(const std::string& mailtoUrl) {
  Reap();
  if (!AcceptMail(mailtoUrl)) return false;
  return Launch(mailtoUrl);
}

// True means that the launcher process was started, not that a page or message was opened.
bool DesktopWebView::Launch(const std::string& argument) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The launcher's chatter does not belong in the game's console.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The argv array takes pointers to mutable characters, so both strings are copied into locals
  // that outlive the spawn call.
  std::string prog = program;
  std::string arg = argument;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so the message is built from rc and not from
  // errno.
  if (rc != 0) {
    Log::Error("web view: cannot start {}: {}", program, std::strerror(rc));
    return false;
  }
  // Remembered so that a later Reap can collect it; an ended child nobody waits for remains a
  // zombie.
  m_children.push_back(pid);
  return true;
}

}  // namespace engine
