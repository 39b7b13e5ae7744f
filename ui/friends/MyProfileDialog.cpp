/*
 * Runs the player's own profile on top of the button loop in ProfileDialog::OpenTask. The loop
 * hands the number of a pressed control to the active tab's UpdateTask, which changes the app data
 * and redraws the page from it. The nickname change is a handshake: nameChangeTask sends a trigger
 * over the script bridge and waits on a shared flag, which UserNameChanged sets when it is called
 * through the binding. Both tabs do nothing on a press while no AppData exists.
 */
#include "ui/friends/MyProfileDialog.h"

#include "boot/BootScreens.h"
#include "engine/GameObject.h"
#include "engine/services/Clipboard.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/shop/UserIconDialog.h"

namespace ui {

using namespace engine;

namespace {
Task<void> Until(std::function<bool()> done, CancellationToken token) { co_await WaitUntil(std::move(done), token); }
}  // namespace

const foundation::ScriptBinding& MyProfileDialog::GetBinding() const {
  // Built on the first call and shared by all instances, so the reference returned stays valid.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("MyProfileDialog").Op("UserNameChanged", &MyProfileDialog::UserNameChanged);
  return binding;
}

Task<void> MyProfileDialog::OpenOwnTask(Transform* parent) {
  auto load = DialogTemplates::LoadTemplate<MyProfileDialog>(kTemplateName, parent);
  MyProfileDialog* profile = co_await load;
  // Must come before OpenTask, which hands the record to the tabs as it starts. The pointer is
  // borrowed from the app data, so later changes there show on the next redraw.
  if (auto* app = foundation::AppData::Instance()) profile->SetAccountData(&app->playerData());
  auto open = profile->OpenTask();
  co_await open;
}

void MyProfileDialog::UserNameChanged() {
  if (auto* tab = dynamic_cast<MyProfileBasicTab*>((*this)[TabCategory::BasicView])) tab->UserNameChanged();
}

void MyProfileBasicTab::UserNameChanged() {
  // Raises the flag and no more; nameChangeTask wakes on it and does the clearing and redrawing
  // itself.
  if (m_nameChangeRunning) m_nameChangeRunning->signalled = true;
}

Task<void> MyProfileBasicTab::nameChangeTask() {
  Handle<MyProfileBasicTab> self = this;
  // Shared with the waiting predicate, so the flag outlives this tab if the page is destroyed
  // during the wait.
  auto change = std::make_shared<PendingNameChange>();
  // Stored before the trigger is sent, so that an answer arriving during Send already finds a flag
  // to raise.
  m_nameChangeRunning = change;
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"ChangeUserName\")");
  // The scripts may never call back: the profile's own close (button, shield, back key) still ends it.
  Handle<ProfileDialog> dialog = dynamic_cast<ProfileDialog*>(ParentComponent.Get());
  ButtonCycle<bool> cycle;
  // The first wait to finish decides the result: false for the scripts' answer or the page's
  // destruction, true for a close by the player.
  cycle.Add(Until([change] { return change->signalled; }, cycle.Token()), false);
  if (dialog && dialog->Shield()) cycle.Add(dialog->Shield()->OnCloseClickAsync(dialog->m_closeButton.Get(), cycle.Token()), true);
  auto destroyed = gameObject()->GetCancellationTokenOnDestroy();
  cycle.Add(Until([destroyed] { return destroyed.IsCancellationRequested(); }, cycle.Token()), false);
  auto run = cycle.Run({false, 0});
  const bool closed = (co_await run).first;
  if (!self) co_return;  // the page went; nothing is left waiting
  // Clears the member only if it still holds this change; one started later keeps its own flag.
  if (m_nameChangeRunning == change) m_nameChangeRunning.reset();
  if (closed) {
    // Closes nothing here: it leaves a mark that OpenTask reads once this action returns.
    if (dialog) dialog->RequestClose();
    co_return;
  }
  updateDisplayItems();
}

Task<void> MyProfileBasicTab::UpdateTask(int index) {
  Handle<MyProfileBasicTab> self = this;
  auto* app = foundation::AppData::Instance();
  if (!app) co_return;
  switch (index) {
    case NameChange: {
      auto change = nameChangeTask();
      co_await change;
      break;
    }
    case IconChange: {
      // Climbs to the topmost transform, so the icon dialog is placed under the root and not
      // inside this page.
      Transform* parent = gameObject()->transform()->parent();
      while (parent && parent->parent()) parent = parent->parent();
      auto load = DialogTemplates::LoadTemplate<UserIconDialog>(UserIconDialog::kTemplateName, parent);
      UserIconDialog* icons = co_await load;
      auto chosen = icons->Select(app->UserIcon());
      const std::string key = co_await chosen;
      if (!self) co_return;
      // An empty key or the icon already in use writes nothing and skips the redraw.
      if (!key.empty() && key != app->UserIcon()) {
        app->SetUserIcon(key);
        updateDisplayItems();
      }
      break;
    }
    case CopyID: {
      if (app->PublicId().empty()) break;
      Clipboard::SetText(app->PublicId());
      auto message = boot::ScreensOrHeadless().OpenTask("copy_user_id", {});
      co_await message;
      break;
    }
    default:
      break;
  }
}

void MyProfileDetailTab::UpdateText() {
  ProfileDetailTab::UpdateText();
  if (m_ctrlButtons.empty() || !m_ctrlButtons[0]) return;
  auto* app = foundation::AppData::Instance();
  // The toggle shows the opposite of the setting: on means the birthday is hidden. Setting it
  // without notification keeps a redraw from passing for a change by the player.
  if (auto* toggle = m_ctrlButtons[0]->GetComponent<Toggle>())
    toggle->SetIsOnWithoutNotify(app ? !app->DiscloseBirthDate() : false);
}

Task<void> MyProfileDetailTab::UpdateTask(int index) {
  if (index != 0 || m_ctrlButtons.empty() || !m_ctrlButtons[0]) co_return;
  auto* toggle = m_ctrlButtons[0]->GetComponent<Toggle>();
  auto* app = foundation::AppData::Instance();
  if (!toggle || !app) co_return;
  // The toggle has already flipped when this runs. Switched on, isOn() is true, the setting
  // becomes false and the message is "friend_undisclose_birthday".
  app->SetDiscloseBirthDate(!toggle->isOn());
  auto message =
      boot::ScreensOrHeadless().OpenTask(app->DiscloseBirthDate() ? "friend_disclose_birthday" : "friend_undisclose_birthday", {});
  co_await message;
}

}  // namespace ui
