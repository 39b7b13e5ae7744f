#pragma once
// The settings' notification switch over the game's local notifications. A desktop has no push service, so
// the subscription is a flag of this run; switching notifications off or on reaches the local reminders.
#include "ui/settings/SettingMainDialog.h"

namespace services {

class NotificationSwitch : public ui::INotificationSwitch {
 public:
  bool IsSubscribe() const override { return m_subscribed; }
  engine::Task<void> OnToggleSubscribeTask(bool enable) override;
  void SetEnableNotifications(bool enable) override;

 private:
  bool m_subscribed = true;
};

}  // namespace services
