#pragma once
// Shared fixtures of the foundation tests: an engine stepped by hand, a preference store in a fresh
// temporary folder, a manual UTC clock and a capture of the log lines.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/core/DateTime.h"

namespace test {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetConsoleOutput(false);
    m_id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
      m_lines.push_back({level, text});
    });
  }
  ~LogCapture() { engine::Log::RemoveSink(m_id); }
  std::vector<std::string> Errors() const { return Of(engine::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return Of(engine::LogLevel::Warning); }
  std::vector<std::string> Of(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : m_lines)
      if (l.level == level) out.push_back(l.text);
    return out;
  }
  bool Contains(const std::string& part) const {
    for (auto& l : m_lines)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  int m_id = 0;
  std::vector<engine::LogLine> m_lines;
};

inline std::filesystem::path FreshTempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("mt-found-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A fresh engine, preference store and clock per test. The clock starts at 2025-01-01 00:00:00 UTC
// and moves only through Advance/StepSeconds.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = FreshTempDir("t");
    m_engine = std::make_unique<engine::Engine>();
    m_prefs = m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    m_now = foundation::DateTime::FromCivil(2025, 1, 1, 0, 0, 0, foundation::DateTimeKind::Utc);
    foundation::UtcClock::SetProvider([this] { return m_now; });
  }
  void TearDown() override {
    m_engine->DestroyAll();
    m_engine.reset();
    foundation::UtcClock::SetProvider(nullptr);
    std::filesystem::remove_all(m_dir);
  }

  engine::Engine& eng() { return *m_engine; }
  engine::Prefs& prefs() { return *m_prefs; }
  foundation::DateTime Now() const { return m_now; }
  void SetNow(foundation::DateTime t) { m_now = t; }
  void Advance(double seconds) { m_now = m_now + foundation::TimeSpan::FromSeconds(seconds); }
  // Steps frames of `frameSeconds`, moving the UTC clock along with the loop.
  void StepSeconds(double seconds, double frameSeconds = 0.5) {
    for (double t = 0; t < seconds - 1e-9; t += frameSeconds) {
      Advance(frameSeconds);
      m_engine->Step(frameSeconds);
    }
  }
  const std::filesystem::path& dir() const { return m_dir; }

  LogCapture log;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<engine::Engine> m_engine;
  engine::Prefs* m_prefs = nullptr;
  foundation::DateTime m_now;
};

}  // namespace test
