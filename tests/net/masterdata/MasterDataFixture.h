#pragma once
// Shared set-up of the master-data tests: an engine stepped by hand with a seeded random source, a fixed
// UTC clock, fresh cache and built-in folders, the fifteen tables registered, a fake transport standing
// in for the network manager, and tables written from a few lines of text in the stored form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/core/DateTime.h"
#include "net/masterdata/FileStreamExtensions.h"
#include "net/masterdata/MasterDataSettings.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstPack.h"
#include "net/masterdata/MstTransport.h"
#include "net/masterdata/Setup.h"

namespace mdtest {

namespace fs = std::filesystem;

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetConsoleOutput(false);
    m_id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
      if (level >= engine::LogLevel::Warning) m_lines.push_back({level, text});
    });
  }
  ~LogCapture() { engine::Log::RemoveSink(m_id); }
  int Count(engine::LogLevel level) const {
    int n = 0;
    for (auto& l : m_lines) n += l.level == level;
    return n;
  }
  bool Contains(const std::string& part) const {
    for (auto& l : m_lines)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  const std::vector<engine::LogLine>& Lines() const { return m_lines; }

 private:
  int m_id = 0;
  std::vector<engine::LogLine> m_lines;
};

// The network manager's part: a listed table and the bodies served by address.
class FakeTransport : public net::IMstTransport {
 public:
  std::map<std::string, net::MstHash> table;
  std::map<std::string, std::string> bodies;  // by url; a missing url fails the transfer
  std::vector<std::string> fetched;

  std::map<std::string, net::MstHash> MasterdataHash() const override { return table; }
  engine::Task<std::string> GetData(std::string url) override {
    fetched.push_back(url);
    co_await engine::NextFrame();
    auto it = bodies.find(url);
    if (it == bodies.end()) throw std::runtime_error("HTTP 404 for " + url);
    co_return it->second;
  }
};

inline net::DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return net::DateTime::FromCivil(y, mo, d, h, mi, s, foundation::DateTimeKind::Utc);
}

// A whole-year validity in the stored text form.
inline constexpr const char* kAlways = R"("StartDate":"2000-01-01T00:00:00Z","EndDate":"2100-01-01T00:00:00Z")";

class MasterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    m_root = fs::temp_directory_path() / ("mt-mst-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "assets" / "master01");
    MakeEngine();
    foundation::UtcClock::SetProvider([this] { return m_now; });
  }
  void TearDown() override {
    foundation::UtcClock::SetProvider(nullptr);
    m_engine.reset();
    fs::remove_all(m_root);
  }

  // A new run of the game: fresh singletons over the same folders.
  void MakeEngine() {
    m_engine.reset();
    m_engine = std::make_unique<engine::Engine>();
    m_engine->random.InitState(1234);
    net::MasterDataSettings settings;
    settings.streamingAssetsFolder = m_root / "assets";
    settings.persistentDataFolder = m_root / "data";
    m_engine->SetService(std::make_shared<net::MasterDataSettings>(settings));
    m_fake = std::make_shared<FakeTransport>();
    m_engine->SetService<net::IMstTransport>(m_fake);
    net::Setup::Init();
  }

  net::MstManager& Manager() { return net::MstManager::Instance(); }

  // Table text from record lines of the form  key:{...}  (the key is quoted here).
  static std::string Table(const std::vector<std::pair<std::string, std::string>>& records) {
    return net::WriteTableLines(records);
  }
  static std::string Stored(const std::string& text) {
    const net::MasterDataSettings defaults;
    return *net::EncryptTable(text, defaults.cryptoKey, defaults.cryptoIv);
  }
  fs::path BuiltIn(const std::string& type) const { return m_root / "assets" / "master01" / (type + ".json"); }
  fs::path Cache(const std::string& type) const { return m_root / "data" / "master01" / (type + ".json"); }
  void WriteBuiltIn(const std::string& type, const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteFileAtomic(BuiltIn(type), Stored(text)));
  }
  // Every table built in: one item per call's text, the others with no records.
  void WriteAllBuiltIn(const std::string& itemText) {
    for (auto* pkg : Manager().Packages()) {
      std::string type(pkg->ImportType());
      WriteBuiltIn(type, type == "MstItem" ? itemText : "{\n}\n");
    }
  }

  // Runs a task to its end by stepping frames (a worker's digest may take a few).
  template <class T>
  T Run(engine::Task<T> task) {
    m_engine->StepUntil([&] { return task.IsCompleted(); }, 1'000'000);
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
  }
  // The failure message of a task that must fail.
  std::string RunFailing(engine::Task<void> task) {
    m_engine->StepUntil([&] { return task.IsCompleted(); }, 1'000'000);
    if (!task.IsCompleted()) return "(not completed)";
    try {
      task.GetResult();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  }

  fs::path m_root;
  std::unique_ptr<engine::Engine> m_engine;
  net::DateTime m_now = Utc(2025, 1, 1);
  std::shared_ptr<FakeTransport> m_fake;
  FakeTransport& Fake() { return *m_fake; }
};

inline std::string ItemLine(const std::string& id, const std::string& name) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","category":"Coin",)" + kAlways + "}";
}

}  // namespace mdtest
