#pragma once
// The one log of the process. Lines go to every sink: standard error by default, and a ring buffer that the
// in-game console reads. Callers never pass secrets (tokens, keys, device ids) to it.
#include <fmt/format.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  template <typename... Args>
  static void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, const std::string& text);

  // Lines below this level are dropped (the ring buffer included).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  // Standard error output on or off (tests keep it quiet).
  static void SetConsoleOutput(bool on);

  // Adds a sink; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // The last lines written, oldest first (at most RingCapacity).
  static std::vector<LogLine> RecentLines();
  static void ClearRecent();
  static constexpr std::size_t RingCapacity = 512;

  // Counts per level since start or the last ResetCounts; tests use them to assert "logged an error".
  static int CountOf(LogLevel level);
  static void ResetCounts();
};

const char* ToString(LogLevel level);

}  // namespace engine
