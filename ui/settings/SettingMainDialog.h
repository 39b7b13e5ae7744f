#pragma once
// The settings menu of the home screen: the own profile, the help page, the account link, the contact to
// support, the coin holdings, the other information, the automatic skip of story talks and four switches
// (notifications, music, sound effects, voices). Buttons open further dialogs; switches take effect at
// once and are stored in the player record. A sub-dialog that fails is logged and the menu goes on.
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "net/NetManager.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace boot {
class IToggleDialog;
}
namespace engine {
class Button;
class Component;
class Toggle;
}  // namespace engine

namespace ui {

// The push-notification subscription and the local notifications the switch turns on and off. Without a
// registered one, a stand-in keeps the subscription in memory.
class INotificationSwitch {
 public:
  virtual ~INotificationSwitch() = default;
  virtual bool IsSubscribe() const = 0;
  // Fails with a readable message when the change cannot be made.
  virtual engine::Task<void> OnToggleSubscribeTask(bool enable) = 0;
  virtual void SetEnableNotifications(bool enable) = 0;
};
INotificationSwitch& NotificationSwitch();

class SettingMainDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "SettingDialog";
  enum SettingButtons {
    ProfileButton = 0,
    HelpButton,
    BackUpButton,
    ContactButton,
    CoinButton,
    OtherButton,
    AutoSkipButton,
    NotificationButton,
    BgmButton,
    SeButton,
    VoiceButton,
  };

  engine::Handle<engine::Button> m_closeButton;
  // Each entry carries a Button or a Toggle, indexed by SettingButtons.
  std::vector<engine::Handle<engine::Component>> m_buttons;
  net::NetManager::ProviderData m_currentProvider;

  std::string TemplateName() const override { return kTemplateName; }

  void OnOpenTrigger();
  engine::Task<void> OpenTask();
  // The scripts open the menu with Show (OpenTask) once the field told them of it.
  const foundation::ScriptBinding& GetBinding() const override;
  engine::Toggle* GetToggle(int index) const;
  bool GetToggleValue(int index) const;
  void SetToggleValue(int index, bool value);
  engine::Task<void> backupTask();
  engine::Task<bool> snsTask(boot::IToggleDialog& dialog, int buttonIndex, int toggleValue);
  engine::Task<void> CheckProviderTask(boot::IToggleDialog& dialog);
  static engine::Task<bool> BrowserOpenTask(net::NetManager::SNSProvider provider);
  engine::Task<bool> autoSkipTask(boot::IToggleDialog& dialog, int buttonIndex, int toggleValue);

  // The prepared contact mail: the "mailto" address with its subject and body, each escaped as a URI
  // component.
  static std::string ContactMail(const std::string& mailto, const std::string& productName,
                                 const std::string& device, const std::string& os, const std::string& userId);
  // Percent-escapes every byte but the unreserved characters (letters, digits, "-", "_", ".", "~").
  static std::string EscapeUriComponent(const std::string& text);

 protected:
  void Start() override;

 private:
  engine::Task<void> Action(int r);
  engine::Task<void> NotificationTask();
  engine::Task<void> ContactTask();
};

}  // namespace ui
