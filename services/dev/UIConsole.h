#pragma once
// The latest engine log messages in a list on the developer canvas, one row per message with an icon for
// its kind, read from the log provider. The rows are made once and refilled whenever the log changes, at
// most once a frame: the provider's handler, on whatever thread logged, only sets the refill flag.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace services {

class DebugLogProvider;

class UIConsoleEntry : public engine::Component {
 public:
  engine::Handle<engine::Image> m_icon;
  engine::Handle<engine::Text> m_text;
  engine::RectTransform* Rect();
  // The icon's tint: the kind of the message (the developer canvas's icons are tinted squares here).
  void Icon(engine::Color tint);
  void Text(const std::string& text);
  // A row: the icon at the left and the text beside it.
  static UIConsoleEntry* Make(engine::Transform* parent);
};

class UIConsole : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> m_content;
  engine::Handle<UIConsoleEntry> m_templateEntry;
  int m_maxEntries = 100;
  engine::Color m_infoIcon{0.85f, 0.85f, 0.85f, 1};
  engine::Color m_warnIcon{0.95f, 0.8f, 0.2f, 1};
  engine::Color m_errorIcon{0.9f, 0.25f, 0.2f, 1};
  int m_maxLines = 5;
  std::vector<engine::Handle<UIConsoleEntry>> m_entryPool;

  // Empties the provider's buffer; the list is empty from the next frame.
  void Clear();
  DebugLogProvider& LogProvider();
  // The first `maxLines` lines of `text`; a longer text is cut after its maxLines-th line break, which stays.
  static std::string HeadLines(const std::string& text, int maxLines);
  // Refills done so far (tests).
  int RefillCount() const { return m_refills; }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  UIConsoleEntry* NewRow();
  void Refill();
  DebugLogProvider* m_logProvider = nullptr;
  int m_handlerId = 0;
  std::shared_ptr<std::atomic<bool>> m_requestReflesh = std::make_shared<std::atomic<bool>>(false);
  int m_refills = 0;
};

}  // namespace services
