/*
 * Keeps the subscription as a flag in memory and forwards the enable choice to the local
 * notifications, dropping it when that singleton is absent.
 */
#include "services/notifications/NotificationSwitch.h"

#include "services/notifications/LocalNotification.h"

namespace services {

engine::Task<void> NotificationSwitch::OnToggleSubscribeTask(bool enable) {
  m_subscribed = enable;
  co_return;
}

void NotificationSwitch::SetEnableNotifications(bool enable) {
  if (auto* notifications = LocalNotification::TryInstance()) notifications->SetEnableNotifications(enable);
}

}  // namespace services
