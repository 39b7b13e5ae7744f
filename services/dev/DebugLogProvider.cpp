/*
 * Buffers log messages with a type and a time and notifies subscribers. The constructor hooks into
 * the engine's log, whose lines reach HandleLog, which appends an entry and then raises the
 * handlers. Entries and handlers have separate locks, and the provider holds neither while
 * handlers run.
 */
#include "services/dev/DebugLogProvider.h"

#include <chrono>

#include "engine/Log.h"

namespace services {

DebugLogProvider& DebugLogProvider::Instance() {
  static DebugLogProvider* m_instance = new DebugLogProvider();  // lives until the process ends
  return *m_instance;
}

DebugLogProvider::DebugLogProvider() {
  m_sinkId = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
    const LogType type = level == engine::LogLevel::Error     ? LogType::Error
                         : level == engine::LogLevel::Warning ? LogType::Warning
                                                              : LogType::Log;
    // The sink receives no stack trace, so entries that come this way carry an empty one.
    HandleLog(text, "", type);
  });
}

DebugLogProvider::~DebugLogProvider() { engine::Log::RemoveSink(m_sinkId); }

// The first call fixes the zero point; the steady clock keeps the times unaffected by changes to
// the system time.
double DebugLogProvider::RealtimeSinceStartup() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string DebugLogProvider::StripStackTrace(std::string trace, const std::vector<std::string>& wrappers) {
  // Passes repeat until one drops nothing, so the order of the prefixes does not matter: with
  // {"B", "A"}, "A1\nB1\nmain" loses A1 in the first pass and B1 in the second, leaving "main".
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (const auto& prefix : wrappers) {
      if (trace.rfind(prefix, 0) != 0) continue;
      const auto lineEnd = trace.find('\n');
      if (lineEnd == std::string::npos) continue;
      trace.erase(0, lineEnd + 1);
      dropped = true;
    }
  }
  return trace;
}

void DebugLogProvider::HandleLog(const std::string& message, const std::string& stackTrace, LogType type) {
  {
    std::lock_guard lock(m_lock);
    LogEntry entry{message, m_wrappers ? StripStackTrace(stackTrace, *m_wrappers) : stackTrace, type,
                   static_cast<float>(RealtimeSinceStartup() - m_startupTime)};
    m_logEntries.push_back(std::move(entry));
  }
  // Raised after the lock is released: the mutex is not recursive, so a handler calling Count or
  // GetLogEntries would otherwise deadlock.
  RaiseOnAddLog();
}

std::vector<DebugLogProvider::LogEntry> DebugLogProvider::GetLogEntries() const {
  std::lock_guard lock(m_lock);
  return m_logEntries;
}

std::size_t DebugLogProvider::Count() const {
  std::lock_guard lock(m_lock);
  return m_logEntries.size();
}

void DebugLogProvider::Clear() {
  {
    std::lock_guard lock(m_lock);
    m_logEntries.clear();
    // Entries added after a clear count their time from it.
    m_startupTime = RealtimeSinceStartup();
  }
  RaiseOnAddLog();
}

void DebugLogProvider::SignalLog() { RaiseOnAddLog(); }

// An empty optional turns stripping off. Entries already buffered keep their traces as they are.
void DebugLogProvider::Wrappers(std::optional<std::vector<std::string>> prefixes) {
  std::lock_guard lock(m_lock);
  m_wrappers = std::move(prefixes);
}

int DebugLogProvider::AddOnAddLog(std::function<void()> handler) {
  std::lock_guard lock(m_handlersLock);
  m_onAddLog.emplace_back(m_nextHandlerId, std::move(handler));
  return m_nextHandlerId++;
}

void DebugLogProvider::RemoveOnAddLog(int id) {
  std::lock_guard lock(m_handlersLock);
  std::erase_if(m_onAddLog, [id](const auto& h) { return h.first == id; });
}

void DebugLogProvider::RaiseOnAddLog() {
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(m_handlersLock);
    // The copy lets a handler add or remove handlers, which takes this same lock.
    for (const auto& h : m_onAddLog) handlers.push_back(h.second);
  }
  for (auto& h : handlers) h();
}

}  // namespace services
