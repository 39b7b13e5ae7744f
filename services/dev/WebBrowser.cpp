/*
 * Passes page addresses to the engine's browser service, writes the recent log to numbered report
 * files and runs the reporting button's routine. Requests made through the foundation's interface
 * cross a small bridge to the same static function, which turns a refusal into an exception. The
 * button's routine shows a root object, waits for the form to be idle, asks for a report, waits
 * again and hides the root.
 */
#include "services/dev/WebBrowser.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/SocialLogin.h"
#include "foundation/appstate/Services.h"

namespace services {

void iWebBrowser::Open(const std::string& name, const std::string& url) {
  if (!engine::Engine::HasCurrent()) throw std::runtime_error("iWebBrowser: there is no browser to open a page");
  // The address may carry the player's token: it is named in no message.
  if (!engine::SocialLogin().Open(url, name)) throw std::runtime_error("iWebBrowser: the browser refused the page");
}

namespace {
class WebBrowserBridge : public foundation::IWebBrowser {
 public:
  void Open(const std::string& name, const std::string& url) override { iWebBrowser::Open(name, url); }
};
}  // namespace

void InstallWebBrowserBridge() {
  auto& e = engine::Engine::Current();
  // A second call for the same engine finds the first bridge and changes nothing.
  if (!e.GetService<foundation::IWebBrowser>()) e.SetService<foundation::IWebBrowser>(std::make_shared<WebBrowserBridge>());
}

void WVDebug::Log(const std::string& msg) { engine::Log::Info("{}", msg); }

void FileUserReportingForm::CreateUserReport() {
  const std::filesystem::path folder = m_folder / "user-reports";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file;
  // Takes the lowest unused number: with report-1.txt and report-3.txt present, the loop stops at
  // report-2.txt.
  for (int n = 1; n < 10000; ++n) {
    file = folder / fmt::format("report-{}.txt", n);
    if (!std::filesystem::exists(file, ec)) break;
  }
  std::string text;
  for (const auto& line : engine::Log::RecentLines()) text += line.text + "\n";
  if (!engine::Files::WriteFileAtomic(file, text)) {
    engine::Log::Error("user report: {} cannot be written", file.string());
    // Without this, a failed write would leave LastReport naming the report before it.
    m_last.clear();
    return;
  }
  m_last = file;
  engine::Log::Info("user report written to {}", file.string());
}

bool UserReportingEnabler::IsIdle() const {
  const auto* form = m_userReportingScript.get();
  // With no form set both waits of the routine pass, so the root is shown for about a frame and
  // hidden again.
  if (!form) return true;
  if (form->IsInitializing()) return false;
  return form->HasOpenReport() ? form->IsSilent() : !form->IsCreatingReport();
}

void UserReportingEnabler::OnClickButton() { ReportRoutine().Forget(); }

engine::Task<void> UserReportingEnabler::ReportRoutine() {
  auto alive = GetCancellationTokenOnDestroy();
  if (auto* root = m_userReportingRoot.Get()) root->SetActive(true);
  co_await engine::WaitUntil([this] { return IsIdle(); }, alive);
  if (m_userReportingScript) m_userReportingScript->CreateUserReport();
  // Gives a form that starts its work later a frame to turn busy; checked at once, it could still
  // look idle and the root would be hidden too early.
  co_await engine::NextFrame(alive);
  co_await engine::WaitUntil([this] { return IsIdle(); }, alive);
  if (auto* root = m_userReportingRoot.Get()) root->SetActive(false);
}

}  // namespace services
