#pragma once
// Local stand-ins for the platform's analytics service (standard and custom events with their data) and
// attribution service (events by token, with callback parameters and revenue). Both append one JSON object
// per line to a file, so a developer reads what a run reported; a real backend would send the events.
//
//   {"service": "analytics", "event": "level_start", "custom": false, "parameters": {"index": 3}, "data": {...}}
//   {"service": "attribution", "token": "k2mq7x", "parameters": {"PublicID": "..."}, "revenue": 120, "currency": "JPY"}
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class IAnalyticsBackend {
 public:
  virtual ~IAnalyticsBackend() = default;
  // A standard event by its name with its parameters, or (custom) an event of the game's own name; `data`
  // is the event's data object. 0 when accepted.
  virtual int SendEvent(const std::string& name, bool custom, const nlohmann::json& parameters,
                        const nlohmann::json& data) = 0;
};

struct AttributionEvent {
  std::string token;
  std::map<std::string, std::string> callbackParameters;
  std::optional<double> revenue;
  std::string currency;
};

class IAttributionBackend {
 public:
  virtual ~IAttributionBackend() = default;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
};

// Appends to `file` (made with its folder on the first event; empty: the lines are only kept in memory).
// A line that cannot be written is logged once and kept in memory.
class JsonLinesAnalytics : public IAnalyticsBackend, public IAttributionBackend {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file = {}) : m_file(std::move(file)) {}
  int SendEvent(const std::string& name, bool custom, const nlohmann::json& parameters,
                const nlohmann::json& data) override;
  void TrackEvent(const AttributionEvent& event) override;
  // Every line reported so far, oldest first.
  std::vector<nlohmann::json> Lines() const;

 private:
  void Append(nlohmann::json line);
  std::filesystem::path m_file;
  mutable std::mutex m_mutex;
  std::vector<nlohmann::json> m_lines;
  bool m_warned = false;
};

}  // namespace engine
