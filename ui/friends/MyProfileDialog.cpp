#include "ui/friends/MyProfileDialog.h"

#include "boot/BootScreens.h"
#include "engine/GameObject.h"
#include "engine/services/Clipboard.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/shop/UserIconDialog.h"

namespace ui {

using namespace engine;

const foundation::ScriptBinding& MyProfileDialog::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("MyProfileDialog").Op("UserNameChanged", &MyProfileDialog::UserNameChanged);
  return binding;
}

void MyProfileDialog::UserNameChanged() {
  if (auto* tab = dynamic_cast<MyProfileBasicTab*>((*this)[TabCategory::BasicView])) tab->UserNameChanged();
}

void MyProfileBasicTab::UserNameChanged() {
  if (m_nameChangeRunning) m_nameChangeRunning->signalled = true;
}

Task<void> MyProfileBasicTab::nameChangeTask() {
  Handle<MyProfileBasicTab> self = this;
  auto change = std::make_shared<PendingNameChange>();
  m_nameChangeRunning = change;
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"ChangeUserName\")");
  auto called = [change] { return change->signalled; };
  try {
    auto wait = WaitUntil(called, gameObject()->GetCancellationTokenOnDestroy());
    co_await wait;
  } catch (const OperationCanceledException&) {
    co_return;  // the page went; nothing is left waiting
  }
  if (!self) co_return;
  updateDisplayItems();
  if (m_nameChangeRunning == change) m_nameChangeRunning.reset();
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
      Transform* parent = gameObject()->transform()->parent();
      while (parent && parent->parent()) parent = parent->parent();
      auto load = DialogTemplates::LoadTemplate<UserIconDialog>(UserIconDialog::kTemplateName, parent);
      UserIconDialog* icons = co_await load;
      auto chosen = icons->Select(app->UserIcon());
      const std::string key = co_await chosen;
      if (!self) co_return;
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
  if (auto* toggle = m_ctrlButtons[0]->GetComponent<Toggle>())
    toggle->SetIsOnWithoutNotify(app ? !app->DiscloseBirthDate() : false);
}

Task<void> MyProfileDetailTab::UpdateTask(int index) {
  if (index != 0 || m_ctrlButtons.empty() || !m_ctrlButtons[0]) co_return;
  auto* toggle = m_ctrlButtons[0]->GetComponent<Toggle>();
  auto* app = foundation::AppData::Instance();
  if (!toggle || !app) co_return;
  app->SetDiscloseBirthDate(!toggle->isOn());
  auto message =
      boot::ScreensOrHeadless().OpenTask(app->DiscloseBirthDate() ? "friend_disclose_birthday" : "friend_undisclose_birthday", {});
  co_await message;
}

}  // namespace ui
