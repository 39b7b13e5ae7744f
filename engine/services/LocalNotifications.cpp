/*
 * Keeps channels and scheduled notifications in memory and rewrites the whole JSON file after each
 * change. The mutating methods change their list first and then call Write, which takes its
 * content from ScheduleText.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

void FileLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  // An id names one channel: registering it again replaces the old entry and moves it to the end
  // of the list.
  auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
  m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(), same), m_channels.end());
  m_channels.push_back(channel);
  Write();
}

int FileLocalNotifications::Schedule(const LocalNotificationRequest& request) {
  // Ids count up from 1 and cancelling does not reset them: after 1 and 2 are cancelled, the next
  // is 3.
  const int id = m_nextId++;
  m_scheduled.push_back({id, request});
  Write();
  return id;
}

void FileLocalNotifications::CancelAllScheduled() {
  m_scheduled.clear();
  Write();
}

void FileLocalNotifications::CancelAll() {
  // No notification is ever shown here, so the scheduled ones are all there is to cancel.
  m_scheduled.clear();
  Write();
}

std::string FileLocalNotifications::ScheduleText() const {
  nlohmann::json channels = nlohmann::json::array();
  for (const auto& c : m_channels)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description},
                        {"importance", c.importance}, {"showBadge", c.showBadge}});
  nlohmann::json scheduled = nlohmann::json::array();
  for (const auto& s : m_scheduled)
    scheduled.push_back({{"id", s.id}, {"channel", s.request.channelId}, {"fireTime", s.request.fireTime},
                         {"title", s.request.title}, {"text", s.request.text}, {"smallIcon", s.request.smallIcon},
                         {"largeIcon", s.request.largeIcon}, {"autoCancel", s.request.autoCancel}});
  return nlohmann::json{{"channels", channels}, {"scheduled", scheduled}}.dump(2) + "\n";
}

void FileLocalNotifications::Write() const {
  if (m_file.empty()) return;
  std::error_code ec;
  if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
  // A failed write is only logged. The lists stay as they are, and the next change writes them in
  // full again.
  if (!Files::WriteFileAtomic(m_file, ScheduleText())) Log::Warn("notifications: cannot write {}", m_file.string());
}

}  // namespace engine
