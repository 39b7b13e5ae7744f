/*
 * Turns analytics and attribution events into JSON objects that both end in Append, which writes
 * to the file and keeps a copy in memory under one mutex.
 */
#include "engine/services/AnalyticsBackend.h"

#include <fstream>

#include "engine/Log.h"

namespace engine {

int JsonLinesAnalytics::SendEvent(const std::string& name, bool custom, const nlohmann::json& parameters,
                                  const nlohmann::json& data) {
  nlohmann::json line = {{"service", "analytics"}, {"event", name}, {"custom", custom}};
  if (!parameters.empty()) line["parameters"] = parameters;
  line["data"] = data;
  Append(std::move(line));
  return 0;
}

void JsonLinesAnalytics::TrackEvent(const AttributionEvent& event) {
  nlohmann::json line = {{"service", "attribution"}, {"token", event.token}};
  if (!event.callbackParameters.empty()) line["parameters"] = event.callbackParameters;
  // Tests whether a revenue was given, not its amount: a revenue of 0 is written with its
  // currency, while a currency without revenue is left out.
  if (event.revenue) {
    line["revenue"] = *event.revenue;
    line["currency"] = event.currency;
  }
  Append(std::move(line));
}

std::vector<nlohmann::json> JsonLinesAnalytics::Lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

void JsonLinesAnalytics::Append(nlohmann::json line) {
  std::lock_guard lock(m_mutex);
  if (!m_file.empty()) {
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed stream below.
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    std::ofstream out(m_file, std::ios::app);
    out << line.dump() << '\n';
    if (!out && !m_warned) {
      m_warned = true;
      Log::Warn("analytics: cannot append to {}", m_file.string());
    }
  }
  // Kept even when the file failed, so Lines() has what the file lacks.
  m_lines.push_back(std::move(line));
}

}  // namespace engine
