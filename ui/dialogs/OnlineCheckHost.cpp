/*
 * Answers the online checks' questions by passing them to the master data, the download code, the
 * dialogs and the engine's services. ShowMessage is the centre of the dialog side: it turns a
 * message key into lines and buttons, picks a template and waits for the player's choice, and
 * ConfirmDownload builds on it. RegisterService must run before the engine can hand this host out,
 * and it also supplies the fallback dialog template.
 */
#include "ui/dialogs/OnlineCheckHost.h"

#include "boot/TitleProc.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/core/CompositeFormat.h"
#include "net/NetSettings.h"
#include "net/download/DownloadProc.h"
#include "net/download/DownloadStage.h"
#include "net/download/ScriptDownloader.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui {
namespace {

// These limits both cut the messages in ShowMessage and set the slots of the template made in
// RegisterService, so the two must change together.
constexpr int kMessageLines = 3;
constexpr int kButtons = 3;

// Only the first argument is put into the format. With no arguments the text is returned
// untouched, placeholders included.
std::string Fill(const std::string& format, const std::vector<std::string>& arguments) {
  return arguments.empty() ? format : foundation::FormatComposite(format, arguments.front());
}

// A category "Error" gives "Message/Error" if the engine has that template; an empty category or
// an unregistered name falls back to kMessageTemplate.
std::string TemplateFor(const std::string& category) {
  const std::string named = "Message/" + category;
  return !category.empty() && engine::Engine::Current().HasTemplate(named) ? named : OnlineCheckHost::kMessageTemplate;
}

}  // namespace

// The desktop has no carrier or radio state to ask: the connection is taken to be there, and the ping
// or the login of the check finds out when the server cannot be reached.
net::NetworkReachability OnlineCheckHost::InternetReachability() const {
  return net::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Key and arguments are taken by value because the coroutine outlives the call that started it.
// The result is whatever number the dialog's task ends with.
engine::Task<int> OnlineCheckHost::ShowMessage(std::string key, std::vector<std::string> arguments) {
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
  bool closeButton = false;
  std::string category;
  if (auto message = net::MstManager::Instance().GetOne<net::MstMessage>(key)) {
    for (const auto& line : message->message) lines.push_back(Fill(line, arguments));
    for (const auto& button : message->button) buttons.push_back(Fill(button, arguments));
    closeButton = message->closeButton;
    category = message->category;
  } else {
    // The key comes first and the arguments follow it as lines, so after the cut to three lines
    // below, at most two arguments are seen.
    engine::Log::Warn("OnlineCheckHost: no message \"{}\" in the message table", key);
    lines.push_back(key);
    for (const auto& a : arguments) lines.push_back(a);
    buttons.push_back("OK");
  }
  if (lines.size() > kMessageLines) lines.resize(kMessageLines);
  if (buttons.size() > kButtons) buttons.resize(kButtons);
  // Without a system canvas the dialog is loaded with no parent.
  engine::GameObject* canvas = ShieldScreen::systemCanvas();
  auto dialog = co_await DialogTemplates::LoadOwned<GenericDialog>(TemplateFor(category),
                                                                    canvas ? canvas->transform() : nullptr);
  co_return co_await dialog->OpenMultifunctionTask(lines, buttons, closeButton);
}

engine::Task<bool> OnlineCheckHost::AlreadyExtractScripts() { return net::ScriptDownloader::AlreadyExtractTask(); }

// Without app data the answer is false, so no update is offered on its account.
bool OnlineCheckHost::IsUpdatable() const {
  foundation::AppData* app = foundation::AppData::Instance();
  return app && app->IsUpdatable();
}

engine::Task<std::int64_t> OnlineCheckHost::GetDownloadSize() { return net::DownloadProc::GetDownloadSize(); }

std::string OnlineCheckHost::DownloadSizeText(std::int64_t bytes) { return boot::TitleProc::DownloadSizeText(bytes); }

// A plugged-in question takes precedence and its answer is returned as it is. Otherwise the
// message dialog is shown, with the size text as its single argument.
engine::Task<bool> OnlineCheckHost::ConfirmDownload(std::int64_t size) {
  if (confirmDownload) {
    engine::Task<bool> asked = confirmDownload(size);
    co_return co_await asked;
  }
  engine::Task<int> dialog = ShowMessage("download_check", {DownloadSizeText(size)});
  // The wait binds tighter than the comparison: the dialog's result is awaited first, and only
  // result 1 counts as consent.
  co_return co_await dialog == 1;
}

void OnlineCheckHost::SendTrigger(std::string trigger) {
  // The stage is looked up on each call, so a trigger goes to the one registered at that moment.
  if (auto* stage = engine::Engine::Current().GetService<net::IDownloadStage>()) {
    stage->SendTrigger(std::move(trigger));
    return;
  }
  engine::Log::Warn("OnlineCheckHost: no scene flow takes the trigger \"{}\"", trigger);
}

void OnlineCheckHost::OpenURL(std::string url) {
  auto& e = engine::Engine::Current();
  auto* view = e.GetService<engine::IWebView>();
  // The desktop view is created on first need and registered, so later calls find the same one; a
  // view installed earlier is kept.
  if (!view) view = e.SetService<engine::IWebView>(std::make_shared<engine::DesktopWebView>());
  view->Show(url, "");
}

// Finds the page entry named "GooglePlay" and puts the package name into its URL. Without network
// settings the default package name is used; without parameters or such an entry the result is
// empty.
std::string OnlineCheckHost::StorePageUrl() const {
  auto* params = foundation::GameParameter::TryInstance();
  if (!params) return {};
  for (const auto& page : params->WebViewURLs) {
    if (page.name != "GooglePlay") continue;
    auto* settings = engine::Engine::Current().GetService<net::NetSettings>();
    return foundation::FormatComposite(page.URL, settings ? settings->packageName : net::NetSettings{}.packageName);
  }
  return {};
}

OnlineCheckHost* OnlineCheckHost::RegisterService() {
  auto& e = engine::Engine::Current();
  // Calling again returns the host already there. A registered service of another class fails the
  // cast and is replaced below.
  if (auto* existing = dynamic_cast<OnlineCheckHost*>(e.GetService<net::IOnlineCheckHost>())) return existing;
  // A template already registered under this name is left alone, so a custom one survives.
  if (!e.HasTemplate(kMessageTemplate)) {
    DialogBuilder::DialogLayout layout;
    layout.messageSlots = kMessageLines;
    layout.buttonSlots = kButtons;
    DialogBuilder::RegisterGenericDialogTemplate(kMessageTemplate, layout);
  }
  auto host = std::make_shared<OnlineCheckHost>();
  e.SetService<net::IOnlineCheckHost>(host);
  // The caller gets a plain pointer and no ownership; the engine's registration keeps the host
  // alive.
  return host.get();
}

}  // namespace ui
