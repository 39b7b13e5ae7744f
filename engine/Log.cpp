/*
 * Filters each line by level, counts it, keeps it in a bounded ring and hands it to the sinks. All
 * of this shares one state object behind one mutex, which each access takes for itself. The mutex
 * is not recursive, so code holding it must not call back into Log.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  // Guards every field below.
  std::mutex mutex;
  LogLevel minimum = LogLevel::Debug;
  bool console = true;
  int nextSinkId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  std::deque<LogLine> ring;
  // Indexed by the numeric value of LogLevel, 0 to 3.
  int counts[4] = {0, 0, 0, 0};
};

LogState& State() {
  // Built on the first call, so logging already works from another file's static initialiser.
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, const std::string& text) {
  auto& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    // Tested before counting, so a dropped line does not show in CountOf either.
    if (level < s.minimum) return;
    s.counts[static_cast<int>(level)]++;
    s.ring.push_back({level, text});
    while (s.ring.size() > RingCapacity) s.ring.pop_front();
    if (s.console) std::fprintf(stderr, "[%s] %s\n", ToString(level), text.c_str());
    // Works on copies, so a sink removed by another thread meanwhile may still receive this one
    // line.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Outside the lock, so a sink may log or remove itself.
  for (auto& sink : sinks) sink(level, text);
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

LogLevel Log::MinimumLevel() {
  std::lock_guard lock(State().mutex);
  return State().minimum;
}

void Log::SetConsoleOutput(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Ids count up and are not reused after a removal, so a stale id cannot remove a newer sink.
  int id = State().nextSinkId++;
  State().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](auto& p) { return p.first == id; });
}

std::vector<LogLine> Log::RecentLines() {
  std::lock_guard lock(State().mutex);
  return {State().ring.begin(), State().ring.end()};
}

void Log::ClearRecent() {
  std::lock_guard lock(State().mutex);
  State().ring.clear();
}

int Log::CountOf(LogLevel level) {
  std::lock_guard lock(State().mutex);
  return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts() {
  std::lock_guard lock(State().mutex);
  for (auto& c : State().counts) c = 0;
}

}  // namespace engine
