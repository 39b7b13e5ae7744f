#pragma once
// Opening an address in the device's in-app browser tab instead of the game's own web view (the title's
// provider login, the settings' account link, which reach it through foundation::IWebBrowser): here the
// engine's stand-in for that tab (engine::ISocialLogin). Nobody waits for the tab to close: the callers go
// on shortly after opening it. WVDebug logs for the web-view bridge. UserReportingEnabler lets a developer
// file a report through a reporting form (locally, one that writes the recent log to a file).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
}

namespace services {

class iWebBrowser {
 public:
  // Opens `url` without waiting for the browser. A failure (no web view, an address it refuses) passes to
  // the caller.
  static void Open(const std::string& name, const std::string& url);
};

// Serves foundation::IWebBrowser through iWebBrowser for the current engine, unless one is there already.
void InstallWebBrowserBridge();

class WVDebug {
 public:
  static void Log(const std::string& msg);
  template <class... Args>
  static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
    Log(fmt::format(format, std::forward<Args>(args)...));
  }
};

// The platform's user-reporting form, as far as the button relies on it.
class IUserReportingForm {
 public:
  virtual ~IUserReportingForm() = default;
  virtual bool IsInitializing() const = 0;
  virtual bool HasOpenReport() const = 0;
  virtual bool IsSilent() const = 0;
  virtual bool IsCreatingReport() const = 0;
  virtual void CreateUserReport() = 0;
};

// The local stand-in of the form: a report is the recent log written to "user-reports/report-N.txt" in
// `folder` (the next free N), made at once; the form is never busy.
class FileUserReportingForm : public IUserReportingForm {
 public:
  explicit FileUserReportingForm(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  bool IsInitializing() const override { return false; }
  bool HasOpenReport() const override { return false; }
  bool IsSilent() const override { return true; }
  bool IsCreatingReport() const override { return false; }
  void CreateUserReport() override;
  // The last report written; empty before the first or when it could not be written.
  const std::filesystem::path& LastReport() const { return m_last; }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_last;
};

class UserReportingEnabler : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_userReportingRoot;
  std::shared_ptr<IUserReportingForm> m_userReportingScript;
  // Starts the reporting routine and does not wait for it.
  void OnClickButton();
  // Not initialising, and a report open only in silent mode (none open: none being made).
  bool IsIdle() const;

 private:
  engine::Task<void> ReportRoutine();
};

}  // namespace services
