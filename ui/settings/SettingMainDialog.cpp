/*
 * Runs the settings menu: OpenTask waits for a button or toggle, hands its index to Action, and
 * returns to the menu when that has finished, until the close button ends the loop. Action opens
 * sub-dialogs, stores sound and notification switches in AppData, or starts the contact and
 * account-link flows. The link flow keeps the known account in m_currentProvider: backupTask reads
 * it, snsTask compares the player's choice with it, and CheckProviderTask brings it up to date
 * after the browser was opened.
 */
#include "ui/settings/SettingMainDialog.h"

#include <sys/utsname.h>

#include <fmt/format.h>

#include <memory>
#include <stdexcept>

#include "boot/BootScreens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/SocialLogin.h"
#include "engine/services/WebView.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Services.h"
#include "net/masterdata/MstSettings.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ScriptTargets.h"
#include "ui/friends/MyProfileDialog.h"
#include "ui/settings/SNSProviderUtil.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/shop/ShopDialogs.h"
#include "ui/shop/ShopServices.h"

namespace ui {

using namespace engine;
using Provider = net::NetManager::SNSProvider;

namespace {

class MemoryNotificationSwitch : public INotificationSwitch {
 public:
  bool subscribed = true;
  bool IsSubscribe() const override { return subscribed; }
  Task<void> OnToggleSubscribeTask(bool enable) override {
    // The change takes effect one frame later, so callers see a real suspension, during which
    // NotificationTask keeps its toggle locked.
    auto awaited = NextFrame();
    co_await awaited;
    subscribed = enable;
  }
  void SetEnableNotifications(bool) override {}
};

// Passes on the message box's answer; snsTask reads 0 or less as a refusal.
Task<int> Message(std::string key, std::vector<std::string> values = {}) {
  auto open = boot::ScreensOrHeadless().OpenTask(std::move(key), std::move(values));
  co_return co_await open;
}

foundation::AppData* App() { return foundation::AppData::Instance(); }

// The desktop view is registered on first use, so later calls get the same one.
IWebView& SystemBrowser() {
  auto& e = Engine::Current();
  auto* view = e.GetService<IWebView>();
  return view ? *view : *e.SetService<IWebView>(std::make_shared<DesktopWebView>());
}

}  // namespace

// The fallback must be registered and not made per call, since its subscribed flag has to last
// from one toggle to the next.
INotificationSwitch& NotificationSwitch() {
  auto& e = Engine::Current();
  if (auto* s = e.GetService<INotificationSwitch>()) return *s;
  return *e.SetService<INotificationSwitch>(std::make_shared<MemoryNotificationSwitch>());
}

void SettingMainDialog::Start() {
  if (auto* app = App()) {
    // This toggle is the reverse of the others: on means notifications are off. NotificationTask
    // negates it in the same way.
    SetToggleValue(NotificationButton, !app->IsNotificationsEnable());
    SetToggleValue(BgmButton, app->IsBgmVolumeEnable());
    SetToggleValue(SeButton, app->IsSeVolumeEnable());
    SetToggleValue(VoiceButton, app->IsMimletSeVolumeEnable());
  }
  // Scripts find the menu under "SettingDialog", the word OnOpenTrigger sends, and not under the
  // name of its binding.
  ScriptTargets::AddTarget(this, "SettingDialog");
  gameObject()->SetActive(false);
}

const foundation::ScriptBinding& SettingMainDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("SettingMainDialog")
                                                       .Op("Show", &SettingMainDialog::OpenTask)
                                                       .Op("OnOpenTrigger", &SettingMainDialog::OnOpenTrigger);
  return binding;
}

void SettingMainDialog::OnOpenTrigger() {
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"SettingDialog\")");
}

// Null for an index out of range, an empty slot or a button that is no Toggle; GetToggleValue then
// answers false and SetToggleValue does nothing.
Toggle* SettingMainDialog::GetToggle(int index) const {
  if (index < 0 || index >= static_cast<int>(m_buttons.size()) || !m_buttons[index]) return nullptr;
  return m_buttons[index]->gameObject()->GetComponent<Toggle>();
}

bool SettingMainDialog::GetToggleValue(int index) const {
  auto* t = GetToggle(index);
  return t && t->isOn();
}

void SettingMainDialog::SetToggleValue(int index, bool value) {
  // Set without notification, so filling in a stored state does not count as a change made by the
  // player.
  if (auto* t = GetToggle(index)) t->SetIsOnWithoutNotify(value);
}

Task<void> SettingMainDialog::OpenTask() {
  Handle<SettingMainDialog> self = this;
  auto in = InOut()->onInTask();
  co_await in;
  for (;;) {
    if (!self) co_return;
    std::vector<ChoiceWait::Wait> waits;
    // Runs parallel to waits and holds the m_buttons index of each. Slots that are empty or
    // neither button nor toggle add no wait, so the two numberings drift apart: with slot 0 empty
    // and 1 and 2 usable, actions is {1, 2} and answer 0 means Action(1).
    std::vector<int> actions;
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
      Component* c = m_buttons[i].Get();
      if (!c) continue;
      if (auto* b = c->gameObject()->GetComponent<Button>()) waits.push_back(ChoiceWait::Click(b));
      else if (auto* t = c->gameObject()->GetComponent<Toggle>()) waits.push_back(ChoiceWait::Change(t));
      else continue;
      actions.push_back(i);
    }
    auto first = ChoiceWait::First(this, m_closeButton.Get(), std::move(waits));
    const int w = co_await first;
    if (!self) co_return;
    if (w < 0) break;
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    try {
      auto action = Action(actions[w]);
      co_await action;
    } catch (const OperationCanceledException&) {
      // A cancelled sub-dialog brings the player back to the menu; the cancellation passes on only
      // when the menu itself is gone.
      if (!self) throw;
    } catch (const std::exception& e) {
      // A sub-dialog that fails leaves the menu usable.
      Log::Error("SettingMainDialog: {}", e.what());
    }
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

// Takes an index into m_buttons, not the answer of the wait. Errors are left to OpenTask, which
// logs them and keeps the menu open.
Task<void> SettingMainDialog::Action(int r) {
  auto* app = App();
  switch (r) {
    case ProfileButton: {
      auto open = MyProfileDialog::OpenOwnTask(DialogParent());
      co_await open;
      break;
    }
    case HelpButton: {
      auto page = OpenWebViewPage("Help");
      co_await page;
      break;
    }
    case BackUpButton: {
      auto backup = backupTask();
      co_await backup;
      break;
    }
    case ContactButton: {
      auto contact = ContactTask();
      co_await contact;
      break;
    }
    case CoinButton: {
      auto load = DialogTemplates::LoadTemplate<SettingCoinDialog>(SettingCoinDialog::kTemplateName, DialogParent());
      SettingCoinDialog* coins = co_await load;
      auto open = coins->Open();
      co_await open;
      break;
    }
    case OtherButton: {
      auto load = DialogTemplates::LoadTemplate<SettingOtherDialog>(SettingOtherDialog::kTemplateName, DialogParent());
      SettingOtherDialog* other = co_await load;
      auto open = other->Open();
      co_await open;
      break;
    }
    case AutoSkipButton: {
      // Turns the stored choice into a one-box mask: AutoSkip 2 gives 4, and 0 or no AppData gives
      // 1. The clamp to 30 keeps the shift within a positive int.
      const int first = 1 << std::clamp(app ? app->AutoSkip() : 0, 0, 30);
      Handle<SettingMainDialog> self = this;
      auto ask = boot::ScreensOrHeadless().ToggleTask(
          "autoskip_dialog", first,
          [self](boot::IToggleDialog& d, int button, int mask) -> Task<bool> {
            // The handler can run after the menu was destroyed, so it holds a handle and answers
            // true, as for a closed dialog.
            if (!self) co_return true;
            auto awaited = self->autoSkipTask(d, button, mask);
            co_return co_await awaited;
          },
          {});
      co_await ask;
      break;
    }
    case NotificationButton: {
      auto n = NotificationTask();
      co_await n;
      break;
    }
    case BgmButton:
    case SeButton:
    case VoiceButton: {
      // The player's tap has already flipped the toggle, so this is the new state.
      const bool enable = GetToggleValue(r);
      // The channel is the offset from BgmButton, 0 for BGM itself, so the enum order of the three
      // toggles matters.
      if (auto* sound = DialogSound::Get()) sound->SetVolumeEnable(r - BgmButton, enable);
      if (app) {
        if (r == BgmButton) app->SetIsBgmVolumeEnable(enable);
        else if (r == SeButton) app->SetIsSeVolumeEnable(enable);
        else app->SetIsMimletSeVolumeEnable(enable);
      }
      break;
    }
    default: break;
  }
}

// Brings the notification service in line with a toggle the player has just flipped, and stores
// the result only once the service has accepted it.
Task<void> SettingMainDialog::NotificationTask() {
  Toggle* t = GetToggle(NotificationButton);
  if (!t) co_return;
  Handle<Toggle> toggle = t;
  // On means off here: a toggle just switched on gives isEnable = false.
  const bool isEnable = !t->isOn();
  INotificationSwitch& service = NotificationSwitch();
  // The service is already in the wanted state, so only the stored setting is brought in line.
  if (service.IsSubscribe() == isEnable) {
    Log::Warn("Already toggled.");
    if (auto* app = App()) app->SetIsNotificationsEnable(isEnable);
    co_return;
  }
  // Locked for the length of the change, so that a second flip cannot start while the first is
  // pending.
  t->SetInteractable(false);
  // Carries the error text out of the handler, because co_await is not allowed inside a catch
  // block.
  std::string failure;
  try {
    auto change = service.OnToggleSubscribeTask(isEnable);
    co_await change;
    service.SetEnableNotifications(isEnable);
    if (auto* app = App()) app->SetIsNotificationsEnable(isEnable);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    auto shown = Message("net_err_xxxx", {failure});
    co_await shown;
    // The earlier toggle state equals isEnable: a toggle flipped from off to on gave isEnable =
    // false, so setting false turns it off again.
    if (toggle) toggle->SetIsOnWithoutNotify(isEnable);  // back to where it was
  }
  if (toggle) toggle->SetInteractable(true);
}

// Escapes byte by byte, so a UTF-8 character becomes several groups: "「" gives "%E3%80%8C", a line
// break "%0A". The unsigned char keeps bytes above 127 positive for std::isalnum and the two-digit
// hex.
std::string SettingMainDialog::EscapeUriComponent(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// The mailto part goes in unescaped and "?subject=" follows it, so it must not carry a query of
// its own.
std::string SettingMainDialog::ContactMail(const std::string& mailto, const std::string& productName,
                                           const std::string& device, const std::string& os,
                                           const std::string& userId) {
  const std::string subject = "「" + productName + "」についての問い合わせ";
  std::string rule;
  // The dash is a multi-byte character, so the line is built from strings; std::string(20, c)
  // repeats only a single char.
  for (int i = 0; i < 20; ++i) rule += "－";
  // The leading line break leaves room for the player's own text above the note and the device
  // data.
  const std::string body = "\n※ここより下の情報は書き換えないでください。\n" + rule + "\nDevice:" + device +
                           "\nOS    :" + os + "\nUserID:" + userId + "\n";
  return mailto + "?subject=" + EscapeUriComponent(subject) + "&body=" + EscapeUriComponent(body);
}

Task<void> SettingMainDialog::ContactTask() {
  auto* params = foundation::GameParameter::Instance();
  if (!params) throw std::runtime_error("no game parameters");
  const auto [address, title] = params->GetWebViewInfo("Contact");
  // The prefix of the configured address picks the way: "http" also covers "https", "mailto"
  // writes a mail, and anything else does nothing.
  if (address.starts_with("http")) {
    SystemBrowser().Show(address, title);
  } else if (address.starts_with("mailto")) {
    utsname u{};
    std::string device = "desktop", os = "Linux";
    // If uname fails, the defaults "desktop" and "Linux" go into the mail.
    if (::uname(&u) == 0) {
      device = u.machine;
      os = std::string(u.sysname) + " " + u.release;
    }
    SystemBrowser().OpenMail(ContactMail(address, "Matchtale", device, os, net::NetManager::PublicId()));
  }
  // Nothing above awaits, so this statement is what makes the function a coroutine.
  co_return;
}

// Stores the highest ticked box of 0 to 3, the reverse of the mask Action builds: mask 6 (boxes 1
// and 2) gives 2, and no box gives 0. True is answered only for a negative button, the close; each
// other change is stored at once.
Task<bool> SettingMainDialog::autoSkipTask(boot::IToggleDialog&, int buttonIndex, int toggleValue) {
  if (buttonIndex < 0) co_return true;
  int a = 0;
  for (int i = 3; i >= 0; --i)
    if (toggleValue & (1 << i)) {
      a = i;
      break;
    }
  if (auto* app = App()) app->SetAutoSkip(a);
  co_return false;
}

Task<void> SettingMainDialog::backupTask() {
  Handle<SettingMainDialog> self = this;
  // A missing setting counts as off; the player then gets the message kept with it and the flow
  // ends.
  if (!net::MstSettings::GetValue<bool>("BackUpEnable", false)) {
    auto shown = Message(net::MstSettings::GetMessage("BackUpEnable").value_or(""));
    co_await shown;
    co_return;
  }
  auto online = ShopNet().TurnOnline();
  if (!co_await online) co_return;
  if (!self) co_return;
  int first = 0;
  try {
    auto read = ShopNet().GetCurrentProvider();
    m_currentProvider = co_await read;
    first = SNSProviderUtil::ProviderToToggle(m_currentProvider.provider);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception&) {
    if (!self) co_return;
    // m_currentProvider is a member and may hold the provider of an earlier opening; after a
    // failed read snsTask would compare with that old one.
    m_currentProvider.provider = Provider::NONE;
    first = 0;
  }
  auto ask = boot::ScreensOrHeadless().ToggleTask(
      "backup_select", first,
      [self](boot::IToggleDialog& d, int button, int mask) -> Task<bool> {
        if (!self) co_return true;
        auto awaited = self->snsTask(d, button, mask);
        co_return co_await awaited;
      },
      {});
  co_await ask;
}

// Handles a change of the boxes. An unchanged provider does nothing; otherwise the provider's page
// is opened and the account read again. True is answered only for a negative button.
Task<bool> SettingMainDialog::snsTask(boot::IToggleDialog& dialog, int buttonIndex, int toggleValue) {
  if (buttonIndex < 0) co_return true;
  Provider p = SNSProviderUtil::ToggleToProvider(toggleValue);
  const Provider c = m_currentProvider.provider;
  if (p == c) co_return false;
  if (p == Provider::NONE) {
    // Clearing the box of the linked provider opens that same provider's page: with LINE linked,
    // mask 0 gives NONE and p becomes LINE again.
    p = c;
  } else if (c != Provider::NONE) {
    auto ask = Message("backup_other");
    // On a refusal the box goes back to the linked provider: with LINE linked and Facebook ticked,
    // the mask returns from 2 to 1.
    if (co_await ask <= 0) {
      dialog.SetToggleValue(SNSProviderUtil::ProviderToToggle(c));
      co_return false;
    }
  }
  // The boxes stay empty while the outcome is open; CheckProviderTask then ticks the one that is
  // really linked.
  dialog.SetToggleValue(0);
  auto open = BrowserOpenTask(p);
  if (co_await open) {
    auto check = CheckProviderTask(dialog);
    co_await check;
  }
  co_return false;
}

// True says only that a page was opened, not that a login succeeded; CheckProviderTask finds that
// out. An empty address opens nothing and gives false.
Task<bool> SettingMainDialog::BrowserOpenTask(Provider provider) {
  const std::string address = ShopNet().GetAddAuthUrl(provider);
  if (address.empty()) co_return false;
  SocialLogin().Open(address, "_iWebBrowser");
  auto awaited = DelayUnscaled(0.5);
  co_await awaited;
  co_return true;
}

Task<void> SettingMainDialog::CheckProviderTask(boot::IToggleDialog& dialog) {
  net::NetManager::ProviderData n;
  try {
    auto read = ShopNet().GetCurrentProvider();
    n = co_await read;
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    Log::Error("SettingMainDialog: {}", e.what());
    n = {};
  }
  // The id is compared too, so a change to another account at the same provider is also announced,
  // as "backup_comp".
  if (n.provider != m_currentProvider.provider || n.id != m_currentProvider.id) {
    auto told = Message(n.provider == Provider::NONE ? "backup_remove" : "backup_comp");
    co_await told;
  }
  // Kept for the next change of the boxes, which snsTask compares with this state.
  m_currentProvider = n;
  dialog.SetToggleValue(SNSProviderUtil::ProviderToToggle(n.provider));
}

}  // namespace ui
