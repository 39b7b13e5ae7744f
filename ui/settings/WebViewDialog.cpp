/*
 * Runs a web page dialog from opening to release. OpenTask checks the connection for web
 * addresses, plays the opening, has initWebView lay the browser over the prepared area, waits for
 * the close button and then takes everything down in reverse. The browser exists only between the
 * two animations, so its margins are measured after the opening has finished. Messages from the
 * page come back through the static OnPageMessage.
 */
#include "ui/settings/WebViewDialog.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "engine/services/WebViewObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/shop/ShopServices.h"

namespace ui {

using namespace engine;

std::string WebViewDialog::LoadAddress(const std::string& url) {
  std::string out;
  for (char c : url) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  if (!out.starts_with("http")) out = "file://" + out;
  return out;
}

void WebViewDialog::OnPageMessage(const std::string& message) {
  static constexpr std::string_view head = "openurlhttps://";
  if (!message.starts_with(head)) return;
  // Drops the 7 characters of "openurl" and keeps the scheme; the number has to follow any change
  // to the prefix above.
  const std::string address = message.substr(7);
  auto& e = Engine::Current();
  auto* view = e.GetService<IWebView>();
  if (!view) view = e.SetService<IWebView>(std::make_shared<DesktopWebView>());
  view->Show(address, "");
}

Task<void> WebViewDialog::OpenTask(std::string url, std::string title) {
  // The dialog can be destroyed during any wait below, so this handle is tested after each one
  // before a member is touched.
  Handle<WebViewDialog> self = this;
  // Local pages skip the online check and open without a connection.
  if (url.starts_with("http")) {
    auto online = ShopNet().TurnOnline();
    const bool ok = co_await online;
    if (!ok) {
      // Nothing was shown; the loaded dialog goes rather than staying hidden.
      if (self) DialogTemplates::ReleaseTemplate(this);
      co_return;
    }
    if (!self) co_return;
  }
  m_openUrl = url;
  if (auto* t = m_titleText.Get(); t && !title.empty()) t->SetText(title);
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) co_return;
  initWebView();
  auto close = ChoiceWait::First(this, m_closeButton.Get(), {});
  co_await close;
  if (!self) co_return;
  DestroyWebView();
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

// With an empty address no browser is made, yet OpenTask still shows the dialog and waits for its
// close button.
void WebViewDialog::initWebView() {
  if (m_openUrl.empty()) return;
  auto* area = m_webViewArea.Get();
  if (!area) return;
  if (!m_webViewParent) {
    auto* go = GameObject::Create<RectTransform>("WebBrowser", area);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    m_webViewParent = go;
  }
  GameObject* parent = m_webViewParent.Get();
  auto* view = parent->GetComponent<WebViewObject>();
  if (!view) view = parent->AddComponent<WebViewObject>();
  m_webViewObject = view;
  // The callback captures nothing, so a message that arrives after the dialog is gone touches none
  // of its members.
  view->Init([](const std::string& message) { OnPageMessage(message); }, false, "");

  // Margins in screen pixels between the canvas's rectangle and the area's (screen y grows upwards).
  Canvas* canvas = nullptr;
  for (Transform* t = area->parent(); t && !canvas; t = t->parent()) canvas = t->gameObject()->GetComponent<Canvas>();
  if (canvas) {
    auto* canvasRt = static_cast<RectTransform*>(canvas->transform());
    const Rect c = canvasRt->WorldRect();
    const Rect a = area->WorldRect();
    // With a canvas of 1280 by 720 at the origin and an area of 1060 by 556 at (110, 60), left is
    // 110, bottom 60, right 1280 - 1170 = 110 and top 720 - 616 = 104.
    const int left = static_cast<int>(a.x - c.x);
    const int bottom = static_cast<int>(a.y - c.y);
    const int right = static_cast<int>((c.x + c.width) - (a.x + a.width));
    const int top = static_cast<int>((c.y + c.height) - (a.y + a.height));
    view->SetMargins(left, top, right, bottom);
  }
  view->SetVisibility(true);
  view->LoadURL(LoadAddress(m_openUrl));
}

// Clearing both handles lets a later initWebView build a new browser object; a second call finds
// no parent and changes nothing.
void WebViewDialog::DestroyWebView() {
  if (auto* go = m_webViewParent.Get()) {
    go->SetActive(false);
    Destroy(go);
  }
  m_webViewParent = nullptr;
  m_webViewObject = nullptr;
}

void WebViewDialog::openTest() { OpenTask(m_testUrl, "").Forget(); }

}  // namespace ui
