/*
 * Lets the player pick one of several characters and returns its index in kKindNames. OpenTask
 * sets which buttons react, plays the in-transition, hands over to buttonTask for the choice, then
 * plays the out-transition and releases the dialog.
 */
#include "ui/settings/CharaSelectDialog.h"

#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"

namespace ui {

using namespace engine;

// Compares exactly, case included: "Tavi" gives 2, "tavi" gives -1.
int CharaSelectDialog::KindOf(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i)
    if (name == kKindNames[i]) return i;
  return -1;
}

const foundation::ScriptBinding& CharaSelectDialog::GetBinding() const {
  using D = CharaSelectDialog;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("CharaSelectDialog")
                                                       .Op("OpenTask", &D::OpenTask)
                                                       .Op("buttonTask", &D::buttonTask)
                                                       .Op("Close", &D::Close);
  return binding;
}

Task<int> CharaSelectDialog::OpenTask() {
  Handle<CharaSelectDialog> self = this;
  // All buttons go off first, so one left on by an earlier opening does not stay on for a
  // character the player lacks.
  for (auto& b : m_chooseButton)
    if (b) b->SetInteractable(false);
  if (auto* app = foundation::AppData::Instance())
    for (const auto& name : app->Actors()) {
      const int kind = KindOf(name);
      // A name that is no kind, or a kind without a button, is passed over.
      if (kind >= 0 && kind < static_cast<int>(m_chooseButton.size()) && m_chooseButton[kind])
        m_chooseButton[kind]->SetInteractable(true);
    }
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) co_return -1;
  auto wait = buttonTask();
  const int index = co_await wait;
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
  co_return index;
}

Task<int> CharaSelectDialog::buttonTask() {
  std::vector<ChoiceWait::Wait> waits;
  // Empty slots still add a wait, which keeps the answer equal to the kind: the wait at place 3
  // stands for kind 3.
  for (auto& b : m_chooseButton) waits.push_back(ChoiceWait::Click(b.Get()));
  auto first = ChoiceWait::First(this, m_closeButton.Get(), std::move(waits));
  const int r = co_await first;
  if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return r;
}

void CharaSelectDialog::Close() { InOut()->onOut(false); }

}  // namespace ui
