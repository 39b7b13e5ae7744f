#pragma once
// One web page inside the game: a shielded dialog with a title and a rectangle over which the embedded
// web view is laid. Callers take address and title from the game parameters' web-view entries, load the
// dialog ("WebViewDialog", or "WebViewSettingDialog" from the menus) and await OpenTask; the dialog
// releases itself when closed, and also when the online check of a web address fails.
#include <string>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class WebViewObject;
}  // namespace engine

namespace ui {

class WebViewDialog : public ShieldedDialog {
 public:
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::RectTransform> m_webViewArea;
  engine::Handle<engine::Text> m_titleText;
  engine::Handle<engine::GameObject> m_webViewParent;
  engine::Handle<engine::WebViewObject> m_webViewObject;
  std::string m_openUrl;
  std::string m_testUrl;

  engine::Task<void> OpenTask(std::string url, std::string title);
  // The scripts' form; runs OpenTask to its end.
  engine::Task<void> Open(std::string url, std::string title) {
    auto awaited = OpenTask(std::move(url), std::move(title));
    co_await awaited;
  }
  void initWebView();
  void DestroyWebView();
  void openTest();

  // The page-message rule: "openurlhttps://..." opens the address from "https://" on in the system browser.
  static void OnPageMessage(const std::string& message);
  // The address loaded for `url`: blanks as "%20", "file://" before anything not beginning with "http".
  static std::string LoadAddress(const std::string& url);
};

}  // namespace ui
