#include "engine/services/WebViewObject.h"

#include <fstream>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

std::string PageTextOf(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    if (c == '<') {
      // Block ends become line ends.
      const std::string_view rest = std::string_view(html).substr(i + 1, 4);
      // Prefix tests on the characters after '<': "</p>", "<br/>" and "</h2>" each give a line
      // end. The match is case-sensitive, and other tags vanish without leaving a space.
      if (rest.starts_with("/p") || rest.starts_with("br") || rest.starts_with("/h") || rest.starts_with("/li"))
        out += '\n';
      inTag = true;
      continue;
    }
    if (c == '&') {
      static const std::pair<const char*, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}};
      bool done = false;
      for (const auto& [name, ch] : entities)
        if (html.compare(i, std::char_traits<char>::length(name), name) == 0) {
          out += ch;
          // Stops on the entity's last character, since the loop's ++i takes the final step:
          // "&lt;" has 4 characters, so i moves by 3 here. An unknown entity falls through and is
          // copied as it stands.
          i += std::char_traits<char>::length(name) - 1;
          done = true;
          break;
        }
      if (done) continue;
    }
    out += c;
  }
  // Trim each line and drop repeated blank lines.
  std::string joined;
  std::size_t start = 0;
  // Starting as true makes blank lines at the top of the page count as repeats, so they are
  // dropped.
  bool lastBlank = true;
  // The bound is inclusive so that text after the last line end, possibly empty, is still handled;
  // substr accepts a start equal to the size.
  while (start <= out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    const auto b = line.find_first_not_of(" \t\r");
    const auto e = line.find_last_not_of(" \t\r");
    line = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
    if (!line.empty() || !lastBlank) joined += line + '\n';
    lastBlank = line.empty();
    start = end + 1;
  }
  while (!joined.empty() && joined.back() == '\n') joined.pop_back();
  return joined;
}

void WebViewObject::Init(MessageCallback onMessage, bool, const std::string&) {
  // An empty callback becomes one that does nothing, so IsInitialized reports true after Init in
  // either case.
  m_onMessage = onMessage ? std::move(onMessage) : [](const std::string&) {};
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
  m_left = left;
  m_top = top;
  m_right = right;
  m_bottom = bottom;
}

void WebViewObject::SetVisibility(bool visible) {
  m_visible = visible;
  if (auto* t = m_text.Get()) t->gameObject()->SetActive(visible);
}

void WebViewObject::LoadURL(const std::string& url) {
  m_url = url;
  m_pageText.clear();
  if (url.starts_with("file://")) {
    ShowLocalPage(url.substr(7));
    return;
  }
  auto& e = Engine::Current();
  auto* view = e.GetService<IWebView>();
  if (!view) view = e.SetService<IWebView>(std::make_shared<DesktopWebView>());
  view->Show(url, "");
}

void WebViewObject::ShowLocalPage(const std::string& path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Decodes "%20" to the byte 0x20. A '%' without two hex digits after it is kept literally,
    // which also keeps stoi from throwing.
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  std::ifstream in(decoded, std::ios::binary);
  if (!in) {
    Log::Warn("web view: the local page {} cannot be read", decoded);
    return;
  }
  std::string html(kMaxPageBytes, '\0');
  in.read(html.data(), static_cast<std::streamsize>(html.size()));
  // A page shorter than the buffer ends the read early; gcount gives the bytes really read, and
  // the zero padding is cut off. A longer page is truncated at kMaxPageBytes.
  html.resize(static_cast<std::size_t>(in.gcount()));
  m_pageText = PageTextOf(html);
  if (!m_text) {
    auto* go = GameObject::Create<RectTransform>("PageText", transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-32, -32});
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetAlignment(TextAnchor::UpperLeft);
    t->SetColor(Color(0.15f, 0.15f, 0.2f, 1));
    t->SetRaycastTarget(false);
    m_text = t;
  }
  m_text->SetText(m_pageText);
  // Applies the remembered flag, because SetVisibility may have run before the text object
  // existed.
  m_text->gameObject()->SetActive(m_visible);
}

void WebViewObject::PostMessageFromPage(const std::string& message) {
  if (m_onMessage) m_onMessage(message);
}

}  // namespace engine
