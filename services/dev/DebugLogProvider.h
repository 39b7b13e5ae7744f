#pragma once
// The process-wide buffer of every message written to the engine's log since its first use (or the last
// clear), which the in-game console shows. Messages arrive on whatever thread logged them; the entries are
// appended under the provider's lock and read as a copy taken under the same lock, so a reader on the main
// thread never sees the list change under it. OnAddLog handlers run on the logging thread and must only
// set flags.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class LogType { Error, Assert, Warning, Log, Exception };

class DebugLogProvider {
 public:
  struct LogEntry {
    std::string m_log;
    std::string m_stackTrace;
    LogType m_type = LogType::Log;
    float m_timestamp = 0;  // seconds of real time since m_startupTime
  };

  // Made on first use; from then on every log line is buffered.
  static DebugLogProvider& Instance();
  ~DebugLogProvider();

  // A copy of the entries, oldest first.
  std::vector<LogEntry> GetLogEntries() const;
  std::size_t Count() const;
  void Clear();
  void SignalLog();
  // Line prefixes of logging wrappers stripped from the start of stack traces.
  void Wrappers(std::optional<std::vector<std::string>> prefixes);
  // Returns an id for RemoveOnAddLog.
  int AddOnAddLog(std::function<void()> handler);
  void RemoveOnAddLog(int id);

  // The message handler (the engine's log sink calls it; tests hand in stack traces through it).
  void HandleLog(const std::string& message, const std::string& stackTrace, LogType type);
  // `trace` without the leading lines that begin with a wrapper prefix (a trace without a line break stays).
  static std::string StripStackTrace(std::string trace, const std::vector<std::string>& wrappers);

 private:
  DebugLogProvider();
  void RaiseOnAddLog();
  static double RealtimeSinceStartup();

  mutable std::mutex m_lock;
  double m_startupTime = 0;
  std::optional<std::vector<std::string>> m_wrappers;
  std::vector<LogEntry> m_logEntries;
  std::mutex m_handlersLock;
  std::vector<std::pair<int, std::function<void()>>> m_onAddLog;
  int m_nextHandlerId = 1;
  int m_sinkId = 0;
};

}  // namespace services
