#pragma once
// The console of the story scene: a text window with an optional speaker label, for lines not shown in a
// speech balloon. It is one of the two text displays of the script bridge (the speech balloon is the
// other) and registers as "text" when it first runs, then hides until used. Its Text waits for a tap
// through the registered WaitForInput; its Close also closes the floating speech balloons.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "script/TextDisplay.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace foundation {
class UITextProcessor;
}

namespace ui {

class InOutHelper;
class WaitForInput;

class ConsoleDialog : public engine::Component, public foundation::IScriptTarget, public script::IBalloon {
 public:
  static constexpr const char* TargetName = "text";

  std::string LabelMsg() const override;
  // Shows the label's backing image exactly when the label is not empty.
  void SetLabelMsg(const std::string& label) override;
  std::string TextMsg() const override;
  void SetTextMsg(const std::string& text) override;
  engine::Color BalloonColor() const override;
  void SetBalloonColor(engine::Color color) override;
  engine::Color TextColor() const override;
  void SetTextColor(engine::Color color) override;
  // Transitions play silently while the select dialog is shown.
  void Open() override;
  void Close() override;

  // Opens with the default colours, shows the line and, unless noWait, waits for a tap and closes.
  engine::Task<void> Text(std::string msg, std::string label = "", bool noWait = false);
  void SetColor(engine::Color text, engine::Color balloon);
  // (x, y) on the 16:9 reference screen, scaled to this one; size as given.
  void SetRect(engine::Rect rect);

  WaitForInput* WaitInput();
  InOutHelper* InOut();
  engine::RectTransform* rectTransform();

  const foundation::ScriptBinding& GetBinding() const override;

  engine::Handle<engine::Text> m_label;
  engine::Handle<foundation::UITextProcessor> m_text;
  engine::Handle<engine::Image> m_image;
  engine::Color m_defaultTextColor{0, 0, 0, 1};
  engine::Color m_defaultBalloonColor{1, 1, 1, 1};

 protected:
  void Start() override;

 private:
  // True while the select dialog is registered and shown.
  static bool SelectDialogShown();

  engine::Handle<engine::RectTransform> m_rectTransform;
  engine::Handle<InOutHelper> m_inout;
  engine::Handle<WaitForInput> m_waitInput;
};

// Closes the registered console, when there is one (the choice dialogs do when they close).
void CloseConsole();

}  // namespace ui
