/*
 * Registers a default for each platform service nobody has supplied, then builds the scene object
 * that carries the reporting, notification and debug components. Each default is looked up by its
 * interface first, so a service registered earlier stays in place. Install the defaults before
 * events are reported, because the analytics component looks up its backend at each send.
 */
#include "services/GameServices.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/services/Adverts.h"
#include "engine/services/AnalyticsBackend.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/Store.h"
#include "services/analytics/Analytics.h"
#include "services/dev/DebugService.h"
#include "services/notifications/LocalNotification.h"
#include "services/notifications/NotificationSwitch.h"

namespace services {

void InstallPlatformStandIns(const std::filesystem::path& dataFolder) {
  auto& e = engine::Engine::Current();
  if (!e.GetService<engine::IAnalyticsBackend>()) {
    // One object answers both interfaces, so analytics and attribution events share a file; it is
    // registered under its own class as well.
    auto events = std::make_shared<engine::JsonLinesAnalytics>(dataFolder / "analytics.jsonl");
    e.SetService(events);
    e.SetService<engine::IAnalyticsBackend>(events);
    e.SetService<engine::IAttributionBackend>(events);
  }
  // The store and the advertising service, as a phone's would be there before the game asks for them.
  if (!e.GetService<engine::Store>()) e.SetService(std::make_shared<engine::Store>());
  if (!e.GetService<engine::Adverts>()) e.SetService(std::make_shared<engine::Adverts>());
  if (!e.GetService<engine::ILocalNotifications>()) {
    auto notifications = std::make_shared<engine::FileLocalNotifications>(dataFolder / "notifications.json");
    e.SetService(notifications);
    e.SetService<engine::ILocalNotifications>(notifications);
  }
}

engine::GameObject* CreateServiceObjects() {
  auto* go = engine::GameObject::Create("Services");
  go->AddComponent<Analytics>();
  go->AddComponent<LocalNotification>();
  auto& e = engine::Engine::Current();
  if (!e.GetService<ui::INotificationSwitch>()) e.SetService<ui::INotificationSwitch>(std::make_shared<NotificationSwitch>());
  // A debug service that already exists is kept, so this object may come without one.
  if (!DebugService::TryInstance()) go->AddComponent<DebugService>();
  return go;
}

}  // namespace services
