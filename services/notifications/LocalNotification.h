#pragma once
// Reminders through the device's notification service: long-time-no-see reminders at 19:00 on the day a
// span after the latest refresh, and dated reminders by id that move to their next yearly occurrence once
// passed. The scripts hand in the texts and times (target "LocalNotification"); every change is followed,
// after 3 quiet seconds, by one refresh that cancels what is scheduled and registers every reminder again.
// While the switch is on an hourly refresh runs too; the engine's notification stand-in keeps the schedule.
//
// While notifications are switched off a refresh registers nothing: the switch means no reminders, so
// the refresh after a change, on coming back to the foreground or by RefleshMessages only cancels.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Cancellation.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace services {

class LocalNotification : public foundation::SingletonBehaviour<LocalNotification>, public foundation::IScriptTarget {
 public:
  static constexpr const char* ChannelId = "game_local";
  static constexpr const char* SmallIconName = "icon_0";
  static constexpr double ThrottleSeconds = 3;
  static constexpr double RefreshIntervalSeconds = 3600;

  struct NotificationMessage {
    foundation::DateTime m_fireTime;  // dated reminders: fixed when set up (local time)
    std::string m_title;
    std::string m_message;
    std::string m_largeIconName;
  };

  bool SetEnableNotifications(bool enable);
  // False when already enabled; otherwise starts the hourly refresh.
  bool EnableNotifications();
  // False when not enabled; otherwise ends the hourly refresh and cancels every notification of the app.
  bool DisableNotifications();
  bool IsEnabled() const { return m_cancellationTokenSource != nullptr; }

  void SetupLongTimeNoSeeNotification(foundation::TimeSpan timeSpan, const std::string& title,
                                      const std::string& message, const std::string& largeIconName);
  void SetupScheduledNotification(const std::string& id, foundation::DateTime fireTime, const std::string& title,
                                  const std::string& message, const std::string& largeIconName);
  void RefleshMessages() { UpdateNotifications(); }
  void SaveMessages() {}
  void UpdateNotifications();
  // The id the device answered.
  int RegisterLocalNotification(foundation::DateTime fireTime, const NotificationMessage& message);
  // `base`'s month, day and time of day in `year`; 29 February of a common year becomes 1 March.
  static foundation::DateTime GetYearDateTime(int year, foundation::DateTime base);
  // The engine reports the end of a pause: the game is in the foreground again.
  void OnApplicationPause(bool paused);

  // Refreshes run so far (tests and the developer tools).
  int RefreshCount() const { return m_refreshCount; }
  const std::map<std::string, NotificationMessage>& ScheduledMessages() const { return m_scheduledMessages; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task<void> StartupTask(engine::CancellationToken alive);
  engine::Task<void> HourlyRefresh(engine::CancellationToken token);
  void SignalChange();

  std::unique_ptr<engine::CancellationTokenSource> m_cancellationTokenSource;
  std::recursive_mutex m_lockObject;
  std::map<std::string, NotificationMessage> m_scheduledMessages;
  std::map<foundation::TimeSpan, NotificationMessage> m_longTimeNoSeeMessages;
  engine::Subject<engine::Unit> m_initializeTimerSubject;
  engine::Subject<engine::Unit> m_throttled;
  engine::Subscription m_changeSubscription;
  bool m_changePending = false;
  double m_lastChange = 0;  // unscaled seconds
  bool m_firstFired = false;
  int m_refreshCount = 0;
};

}  // namespace services
