/*
 * Draws the log as a stack of pooled rows, where a row's active state doubles as its in-use mark.
 * Start builds the pool; Start, OnEnable and the log handler raise one shared flag, which Update
 * takes down before Refill hides the rows and hands them out again. The flag sits behind a shared
 * pointer because the handler and a delayed task hold it as well as the console.
 */
#include "services/dev/UIConsole.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/dev/DebugLogProvider.h"
#include "ui/dialogs/DialogBuilder.h"

namespace services {

engine::RectTransform* UIConsoleEntry::Rect() { return static_cast<engine::RectTransform*>(transform()); }

void UIConsoleEntry::Icon(engine::Color tint) {
  if (auto* icon = m_icon.Get()) icon->SetColor(tint);
}

void UIConsoleEntry::Text(const std::string& text) {
  if (auto* t = m_text.Get()) t->SetText(text);
}

UIConsoleEntry* UIConsoleEntry::Make(engine::Transform* parent) {
  using namespace ui::DialogBuilder;
  auto* row = NewRect("Entry", parent, {0, 1}, {1, 1}, {}, {0, 28});
  auto* entry = row->gameObject()->AddComponent<UIConsoleEntry>();
  auto* iconRect = NewRect("Icon", row, {0, 0.5f}, {0, 0.5f}, {14, 0}, {20, 20});
  entry->m_icon = AddPanel(iconRect, engine::Color::white());
  auto* textRect = NewRect("Text", row, {0, 0}, {1, 1}, {16, 0}, {-32, 0});
  entry->m_text = AddText(textRect, "", 14, engine::TextAnchor::UpperLeft);
  return entry;
}

DebugLogProvider& UIConsole::LogProvider() {
  if (!m_logProvider) {
    m_logProvider = &DebugLogProvider::Instance();
    // The handler captures its own copy of the pointer and not `this`, so a message logged while
    // the console goes away touches only the flag. The cached provider pointer keeps this
    // registration to one per console.
    auto flag = m_requestReflesh;
    m_handlerId = m_logProvider->AddOnAddLog([flag] { flag->store(true); });
  }
  return *m_logProvider;
}

void UIConsole::Clear() { LogProvider().Clear(); }

// With maxLines 2, "a\nb\nc" gives "a\nb\n", while "a\nb" comes back unchanged. A text without a
// line break is returned whole, whatever maxLines is.
std::string UIConsole::HeadLines(const std::string& text, int maxLines) {
  if (text.find('\n') == std::string::npos) return text;
  std::string out;
  std::size_t at = 0;
  for (int i = 0; i < maxLines; ++i) {
    const std::size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, lineEnd + 1 - at);
    at = lineEnd + 1;
  }
  return out;
}

UIConsoleEntry* UIConsole::NewRow() {
  engine::Transform* parent = m_content ? static_cast<engine::Transform*>(m_content.Get()) : transform();
  UIConsoleEntry* row = UIConsoleEntry::Make(parent);
  row->gameObject()->SetActive(true);
  m_entryPool.push_back(row);
  return row;
}

void UIConsole::Start() {
  if (auto* t = m_templateEntry.Get()) t->gameObject()->SetActive(false);
  for (int i = 0; i < m_maxEntries; ++i) NewRow();
  m_requestReflesh->store(true);
  (void)LogProvider();
}

void UIConsole::OnEnable() {
  m_requestReflesh->store(true);
  // Once more a moment later, for what the first frames logged.
  auto flag = m_requestReflesh;
  // Flag and token are passed as parameters because the coroutine's frame keeps those; captures
  // would die with the temporary lambda at its first suspension.
  [](std::shared_ptr<std::atomic<bool>> f, engine::CancellationToken alive) -> engine::Task<void> {
    co_await engine::DelayUnscaled(0.5, alive);
    f->store(true);
  }(flag, GetCancellationTokenOnDestroy()).Forget();
}

void UIConsole::Update() {
  // The flag is lowered before the refill, so a message that arrives during it raises the flag
  // again and is drawn on the next frame.
  if (!m_requestReflesh->exchange(false)) return;
  Refill();
}

void UIConsole::OnDestroy() {
  // The provider outlives the console: its handler goes with it.
  if (m_logProvider) m_logProvider->RemoveOnAddLog(m_handlerId);
}

void UIConsole::Refill() {
  ++m_refills;
  for (auto& row : m_entryPool)
    if (auto* r = row.Get()) r->gameObject()->SetActive(false);
  const auto entries = LogProvider().GetLogEntries();
  const std::size_t keep = static_cast<std::size_t>(std::max(0, m_maxEntries));
  // The newest entries win: with 130 entries and a limit of 100, the first 30 are skipped.
  const std::size_t skip = entries.size() > keep ? entries.size() - keep : 0;
  float top = 0;
  for (std::size_t i = skip; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    UIConsoleEntry* row = nullptr;
    for (auto& r : m_entryPool)
      if (r && !r->gameObject()->activeSelf()) {
        row = r.Get();
        break;
      }
    // The pool grows here if no hidden row is left, for instance when m_maxEntries was raised
    // after Start.
    if (!row) row = NewRow();
    std::string text;
    switch (entry.m_type) {
      case LogType::Warning:
        row->Icon(m_warnIcon);
        text = entry.m_log;
        break;
      case LogType::Log:
        row->Icon(m_infoIcon);
        text = entry.m_log;
        break;
      default:
        row->Icon(m_errorIcon);
        // Message and stack trace share the m_maxLines limit, so a long message leaves less of the
        // trace.
        text = entry.m_log + "\n" + entry.m_stackTrace;
        break;
    }
    const std::string head = HeadLines(text, m_maxLines);
    row->Text(head);
    // Rows stand from the top of the list down, each as high as its lines.
    const auto lines = static_cast<float>(std::count(head.begin(), head.end(), '\n') + 1);
    auto* rect = row->Rect();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    // One line makes a row 24 high and starts the next one 26 further down, a gap of 2. A cut text
    // keeps its last line break and so counts one line more: six lines, 114 high, at a limit of 5.
    rect->SetSizeDelta({0, 18 * lines + 6});
    rect->SetAnchoredPosition({0, -top});
    top += 18 * lines + 8;
    row->gameObject()->SetActive(true);
  }
}

}  // namespace services
