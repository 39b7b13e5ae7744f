#pragma once
// A local stand-in for the device's notification service: channels, notifications scheduled at a local
// date and time, and cancelling. The schedule is written to a JSON file after every change (written aside
// and renamed, so a reader never sees half of it), which the developer tools list. Nothing is shown.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // the default importance
  bool showBadge = true;
};

struct LocalNotificationRequest {
  std::string channelId;
  std::string title;
  std::string text;
  std::string fireTime;  // local date and time, "yyyy-MM-ddTHH:mm:ss"
  std::string smallIcon;
  std::string largeIcon;
  bool autoCancel = true;  // removed when tapped
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // The id the service gives the notification.
  virtual int Schedule(const LocalNotificationRequest& request) = 0;
  // Cancels every notification not shown yet.
  virtual void CancelAllScheduled() = 0;
  // Cancels every notification of the app, shown or scheduled.
  virtual void CancelAll() = 0;
};

class FileLocalNotifications : public ILocalNotifications {
 public:
  struct Scheduled {
    int id = 0;
    LocalNotificationRequest request;
  };
  // Empty `file`: the schedule is kept in memory only.
  explicit FileLocalNotifications(std::filesystem::path file = {}) : m_file(std::move(file)) {}
  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const LocalNotificationRequest& request) override;
  void CancelAllScheduled() override;
  void CancelAll() override;

  const std::vector<NotificationChannel>& Channels() const { return m_channels; }
  // The notifications scheduled and not cancelled, in scheduling order.
  const std::vector<Scheduled>& Pending() const { return m_scheduled; }
  const std::filesystem::path& File() const { return m_file; }
  // The schedule file's text as the developer tools list it.
  std::string ScheduleText() const;

 private:
  void Write() const;
  std::filesystem::path m_file;
  std::vector<NotificationChannel> m_channels;
  std::vector<Scheduled> m_scheduled;
  int m_nextId = 1;
};

}  // namespace engine
