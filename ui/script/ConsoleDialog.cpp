/*
 * Shows a message console that scripts drive through a binding. Start registers it by name and
 * hides it; Text opens it, applies colours, label and message, and then waits for input and closes
 * it unless told not to wait. Open and Close go through the InOutHelper and mark it pending first
 * when the select dialog is showing. Helper components are looked up on first use and kept.
 */
#include "ui/script/ConsoleDialog.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/UITextProcessor.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/SelectDialog2.h"
#include "ui/script/WaitForInput.h"

namespace ui {

using namespace engine;

// Does nothing when no console is registered.
void CloseConsole() {
  if (auto* console = foundation::ScriptRegistry::Get().GetTarget<ConsoleDialog>()) console->Close();
}

void ConsoleDialog::Start() {
  // A text that is already assigned is kept; otherwise the search includes inactive children.
  if (!m_text) m_text = gameObject()->GetComponentInChildren<foundation::UITextProcessor>(true);
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  gameObject()->SetActive(false);
}

const foundation::ScriptBinding& ConsoleDialog::GetBinding() const {
  using C = ConsoleDialog;
  // Built on the first call and shared by all instances, which is why the accessors take the
  // dialog as an argument. The argument names follow the parameter order of the methods; a script
  // may leave out label and noWait.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("ConsoleDialog")
          .Op("Text", &C::Text, {"msg", {"label", ""}, {"noWait", false}})
          .Op("SetColor", &C::SetColor, {"text", "balloon"})
          .Op("SetRect", &C::SetRect, {"rect"})
          .Op("Open", &C::Open)
          .Op("Close", &C::Close)
          .Property<C, std::string>("LabelMsg", [](C& c) { return c.LabelMsg(); },
                                    [](C& c, std::string v) { c.SetLabelMsg(v); })
          .Property<C, std::string>("TextMsg", [](C& c) { return c.TextMsg(); },
                                    [](C& c, std::string v) { c.SetTextMsg(v); })
          .Property<C, engine::Color>("BalloonColor", [](C& c) { return c.BalloonColor(); },
                                      [](C& c, engine::Color v) { c.SetBalloonColor(v); })
          .Property<C, engine::Color>("TextColor", [](C& c) { return c.TextColor(); },
                                      [](C& c, engine::Color v) { c.SetTextColor(v); });
  return binding;
}

std::string ConsoleDialog::LabelMsg() const { return m_label ? m_label->text() : std::string(); }
void ConsoleDialog::SetLabelMsg(const std::string& label) {
  // An empty label hides the object of m_image, the same image that SetBalloonColor tints.
  if (auto* image = m_image.Get()) image->gameObject()->SetActive(!label.empty());
  if (auto* l = m_label.Get()) l->SetText(label);
}
std::string ConsoleDialog::TextMsg() const { return m_text ? m_text->text() : std::string(); }
void ConsoleDialog::SetTextMsg(const std::string& text) {
  if (auto* t = m_text.Get()) t->SetText(text);
}
Color ConsoleDialog::BalloonColor() const { return m_image ? m_image->color() : Color(); }
void ConsoleDialog::SetBalloonColor(Color color) {
  if (auto* image = m_image.Get()) image->SetColor(color);
}
Color ConsoleDialog::TextColor() const { return m_text ? m_text->TextColor() : Color(); }
void ConsoleDialog::SetTextColor(Color color) {
  if (auto* t = m_text.Get()) t->SetTextColor(color);
}

bool ConsoleDialog::SelectDialogShown() {
  auto* select = foundation::ScriptRegistry::Get().GetTarget<SelectDialog2>();
  return select && select->gameObject()->activeSelf();
}

void ConsoleDialog::Open() {
  if (SelectDialogShown()) InOut()->SetPending(true);
  InOut()->onIn();
}

void ConsoleDialog::Close() {
  // Only an active console plays its way out, but the balloon step below runs either way.
  if (gameObject()->activeSelf()) {
    if (SelectDialogShown()) InOut()->SetPending(true);
    InOut()->onOut(false, {});
  }
  auto& registry = foundation::ScriptRegistry::Get();
  for (const auto& entry : registry.Targets())
    if (auto* balloons = entry.target.As<script::IFloatingBalloons>()) {
      balloons->CloseFloating();
      break;
    }
}

// The strings are taken by value because the coroutine goes on after the caller's arguments may be
// gone.
Task<void> ConsoleDialog::Text(std::string msg, std::string label, bool noWait) {
  // The dialog can be destroyed during the wait; the handle shows that, where a bare this could
  // not.
  Handle<ConsoleDialog> self = this;
  Open();
  // Each message starts from the stored colours, so a colour set through the TextColor or
  // BalloonColor property lasts only until the next Text.
  SetTextColor(m_defaultTextColor);
  SetBalloonColor(m_defaultBalloonColor);
  SetLabelMsg(label);
  SetTextMsg(msg);
  if (noWait) co_return;
  // Without a registered WaitForInput the message stays for one frame before it closes.
  if (WaitForInput* wait = WaitInput()) co_await wait->Wait(0);
  else co_await NextFrame();
  if (self) Close();
}

// Only stores the colours; they appear with the next Text.
void ConsoleDialog::SetColor(Color text, Color balloon) {
  m_defaultTextColor = text;
  m_defaultBalloonColor = balloon;
}

void ConsoleDialog::SetRect(Rect rect) {
  if (auto* rt = rectTransform()) {
    // The position is converted by ConvPosition, while the size is used as given.
    rt->SetAnchoredPosition(UIUtil::ConvPosition(rect.x, rect.y));
    rt->SetSizeDelta({rect.width, rect.height});
  }
}

WaitForInput* ConsoleDialog::WaitInput() {
  // As long as no target is found, each call asks the registry again, so a later registration is
  // picked up.
  if (!m_waitInput) m_waitInput = foundation::ScriptRegistry::Get().GetTarget<WaitForInput>();
  return m_waitInput.Get();
}

InOutHelper* ConsoleDialog::InOut() {
  // The helper is added when missing, so Open and Close use the result without a null check.
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

RectTransform* ConsoleDialog::rectTransform() {
  if (!m_rectTransform) m_rectTransform = gameObject()->GetComponent<RectTransform>();
  return m_rectTransform.Get();
}

}  // namespace ui
