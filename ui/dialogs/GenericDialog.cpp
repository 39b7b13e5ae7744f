/*
 * Runs a message box as a chain of tasks: ShowTask fills the slots and waits for the
 * in-transition, SelectTask races a closing wait against one wait per active choice slot, and
 * HideTask plays the out-transition. OpenMultifunctionTask joins the three, and OpenTask and Open
 * are shorter ways into it. The dialog can be destroyed during a wait, so those three steps test a
 * handle to it before going on. The cancellation source in m_cancelTokenSource lets
 * CancelSelectTask end a running choice from outside.
 */
#include "ui/dialogs/GenericDialog.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

namespace {

// The first text component strictly below a slot (its label).
Text* LabelOf(Component* slot) {
  for (auto* t : slot->gameObject()->GetComponentsInChildren<Text>(true))
    if (t->gameObject() != slot->gameObject()) return t;
  return nullptr;
}

Toggle* ToggleOf(Component* slot) { return slot->gameObject()->GetComponent<Toggle>(); }
Button* ButtonOf(Component* slot) { return slot->gameObject()->GetComponent<Button>(); }

// Drops the result of the change, so that check boxes fit into the same list of waits as buttons.
Task<void> ToggleChanged(Toggle* toggle, CancellationToken ct) {
  auto changed = toggle->OnValueChangedAsync(ct);
  co_await changed;
}

}  // namespace

void GenericDialog::Awake() {
  m_hasToggleGroup = gameObject()->GetComponentInChildren<ToggleGroup>(false) != nullptr;
  m_toggleValue = 0;
}

// Bits are counted over active check boxes alone; buttons and hidden slots take none. With a
// button, then check boxes on, off and on, the bits are 1, 0 and 4, so the mask is 5.
int GenericDialog::ReadToggleMask() const {
  int mask = 0, bit = 0;
  for (auto& h : m_buttons) {
    Component* slot = h.Get();
    if (!slot || !slot->gameObject()->activeSelf()) continue;
    Toggle* t = ToggleOf(slot);
    if (!t) continue;
    if (t->isOn()) mask |= 1 << bit;
    ++bit;
  }
  return mask;
}

// Numbers the check boxes as ReadToggleMask does: 5 switches on the first and third active ones
// and clears the rest. The slots must already be shown or hidden as wanted, since that decides
// which box a bit belongs to.
void GenericDialog::SetToggleValue(int value) {
  int bit = 0;
  for (auto& h : m_buttons) {
    Component* slot = h.Get();
    if (!slot || !slot->gameObject()->activeSelf()) continue;
    Toggle* t = ToggleOf(slot);
    if (!t) continue;
    t->SetIsOn((value >> bit & 1) != 0);
    ++bit;
  }
  m_toggleValue = value;
}

Task<void> GenericDialog::ShowTask(std::vector<std::string> messages, std::vector<std::string> buttonTexts,
                                   bool closeButton) {
  Handle<GenericDialog> self = this;
  for (std::size_t i = 0; i < m_texts.size(); ++i) {
    Component* slot = m_texts[i].Get();
    if (!slot) continue;
    // A slot without a message is emptied, so no text of an earlier use stays visible.
    std::string message = i < messages.size() ? messages[i] : "";
    // The processor lays the text out (line breaks, ruby) and writes the text beside it.
    if (auto* processor = slot->gameObject()->GetComponent<foundation::UITextProcessor>())
      processor->SetText(std::move(message));
    else if (auto* t = slot->gameObject()->GetComponent<Text>())
      t->SetText(std::move(message));
  }
  if (auto* close = m_closeButton.Get()) close->gameObject()->SetActive(closeButton);
  for (std::size_t i = 0; i < buttonTexts.size(); ++i) {
    if (i >= m_buttons.size()) throw std::out_of_range("GenericDialog: more button labels than slots");
    Component* slot = m_buttons[i].Get();
    if (!slot) continue;
    // An empty label hides its slot but still uses up a position, so later labels keep their own
    // slots.
    slot->gameObject()->SetActive(!buttonTexts[i].empty());
    if (auto* label = LabelOf(slot)) label->SetText(buttonTexts[i]);
  }
  for (std::size_t i = buttonTexts.size(); i < m_buttons.size(); ++i)
    if (auto* slot = m_buttons[i].Get()) slot->gameObject()->SetActive(false);
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) throw OperationCanceledException();
}

Task<int> GenericDialog::SelectTask(CancellationToken ct) {
  Handle<GenericDialog> self = this;
  auto source = std::make_shared<CancellationTokenSource>();
  m_cancelTokenSource = source;
  // The callbacks hold the source weakly, so a registration does not keep it alive and does
  // nothing once it is gone.
  std::weak_ptr<CancellationTokenSource> weak = source;
  auto cancel = [weak] { if (auto s = weak.lock()) s->Cancel(); };
  // The waits end with the dialog and with the caller.
  CancellationRegistration onDialogGone = gameObject()->GetCancellationTokenOnDestroy().Register(cancel);
  CancellationRegistration onCallerGone = ct.Register(cancel);
  const CancellationToken token = source->Token();

  std::vector<Task<void>> waits;
  try {
    // The closing wait must come first: its index 0 becomes the answer -1 below, and the choices
    // follow from index 1.
    waits.push_back(Shield()->OnCloseClickAsync(m_closeButton.Get(), token));
    for (auto& h : m_buttons) {
      Component* slot = h.Get();
      if (!slot || !slot->gameObject()->activeSelf()) continue;
      if (auto* b = ButtonOf(slot)) waits.push_back(b->OnClickAsync(token));
      else if (auto* t = ToggleOf(slot)) waits.push_back(ToggleChanged(t, token));
    }
  } catch (...) {
    // Ends the waits already started when a later one fails to start.
    source->Cancel();
    if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
    throw;
  }
  auto any = UIUtil::WhenAnySucceeded(std::move(waits));
  int w = co_await any;
  // A cancelled wait counts as closing. With labels ("", "OK") the list holds the closing wait and
  // OK, so OK gives w = 1 and the answer 0, while closing gives w = 0 and -1.
  if (w < 0 || token.IsCancellationRequested()) w = 0;
  const int r = w - 1;
  // Ends the waits that lost the race, so they do not linger on the buttons.
  source->Cancel();
  // Tested before any member is read, because the dialog may be gone; a caller's cancellation
  // fails here instead of answering -1.
  if (!self || ct.IsCancellationRequested()) throw OperationCanceledException();
  // Cleared only if it is still this call's source, so a selection begun meanwhile keeps its own.
  if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
  if (r >= 0) {
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    // Read only after a real choice; closing leaves the previously stored mask in place.
    m_toggleValue = ReadToggleMask();
  }
  co_return r;
}

void GenericDialog::CancelSelectTask() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

Task<void> GenericDialog::HideTask() {
  Handle<GenericDialog> self = this;
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (!self) throw OperationCanceledException();
}

Task<int> GenericDialog::OpenMultifunctionTask(std::vector<std::string> messages,
                                               std::vector<std::string> buttonTexts, bool closeButton,
                                               CancellationToken ct) {
  Handle<GenericDialog> self = this;
  auto show = ShowTask(std::move(messages), std::move(buttonTexts), closeButton);
  co_await show;
  int r = -1;
  bool callerGone = false;
  try {
    auto select = SelectTask(ct);
    r = co_await select;
  } catch (const OperationCanceledException&) {
    callerGone = true;
  }
  if (callerGone) {
    // The caller is gone: put the dialog away without waiting for it, then end the caller's task.
    if (self) self->InOut()->onOut(false);
    throw OperationCanceledException();
  }
  // Closing with -1 comes through here too, so the caller gets the answer only after the
  // out-transition has ended.
  auto hide = HideTask();
  co_await hide;
  co_return r;
}

Task<int> GenericDialog::OpenTask(std::string message, std::vector<std::string> buttonTexts, CancellationToken ct) {
  std::vector<std::string> messages{std::move(message)};
  auto open = OpenMultifunctionTask(std::move(messages), std::move(buttonTexts), true, ct);
  co_return co_await open;
}

Task<void> GenericDialog::Open(std::string message, std::vector<std::string> buttonTexts) {
  auto open = OpenTask(std::move(message), std::move(buttonTexts));
  co_await open;
}

}  // namespace ui
