#pragma once
// The embedded web view as a component on a scene object: initialised with the page-message callback,
// placed by margins in screen pixels, shown or hidden, and fed an address. Web pages (http, https) open in
// the desktop browser through the engine's IWebView; the game's own local pages ("file://") are read (at
// most kMaxPageBytes) and their text shown in a text component on the object. A page's messages to the
// game arrive through PostMessageFromPage (the local pages' bridge, and tests).
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {

class Text;

class WebViewObject : public Component {
 public:
  static constexpr std::size_t kMaxPageBytes = 256 * 1024;
  using MessageCallback = std::function<void(const std::string&)>;

  void Init(MessageCallback onMessage, bool transparent = false, const std::string& userAgent = {});
  void SetMargins(int left, int top, int right, int bottom);
  void SetVisibility(bool visible);
  void LoadURL(const std::string& url);
  // A message of the shown page to the game.
  void PostMessageFromPage(const std::string& message);

  bool IsInitialized() const { return static_cast<bool>(m_onMessage); }
  bool IsVisible() const { return m_visible; }
  const std::string& LoadedUrl() const { return m_url; }
  // The text of the local page shown, empty for a web page or a page that could not be read.
  const std::string& PageText() const { return m_pageText; }
  int MarginLeft() const { return m_left; }
  int MarginTop() const { return m_top; }
  int MarginRight() const { return m_right; }
  int MarginBottom() const { return m_bottom; }

 private:
  void ShowLocalPage(const std::string& path);
  MessageCallback m_onMessage;
  std::string m_url;
  std::string m_pageText;
  Handle<Text> m_text;
  bool m_visible = false;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

// The text of an HTML page for the stand-in: tags dropped, entities for &, <, >, " and blanks decoded,
// runs of blank lines joined.
std::string PageTextOf(const std::string& html);

}  // namespace engine
