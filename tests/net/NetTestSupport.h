#pragma once
// Shared fixture of the client tests: a fresh engine with its preferences in a temporary folder, test
// certificates, the local HTTPS test server, the connection settings pointed at it, recording fakes of
// the running indicator, wallet, static host and store, and the network manager on a scene object.
// Transfers need real time to pass, so Await steps the engine with short real pauses, bounded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestStepping.h"
#include "TestServer.h"
#include "TestTls.h"
#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "net/NetCollaborators.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"

namespace test {

inline std::filesystem::path FreshTempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("mt-net-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}


class RecordingIndicator : public net::IRunningIndicator {
 public:
  void Show() override { events.push_back(+1); }
  void Hide() override { events.push_back(-1); }
  int Depth() const {
    int d = 0;
    for (int e : events) d += e;
    return d;
  }
  std::vector<int> events;
};

class RecordingWallet : public net::IWalletSetup {
 public:
  void Setup(const std::vector<api::Purchase>& purchases) override { setups.push_back(purchases); }
  std::vector<std::vector<api::Purchase>> setups;
};

class RecordingStaticHost : public net::IStaticHostConfig {
 public:
  void SetOverwriteHost(const std::string& host) override { hosts.push_back(host); }
  std::vector<std::string> hosts;
};

class RecordingStore : public net::IPurchaseManager {
 public:
  void Init() override { ++inits; }
  engine::Task<std::vector<std::string>> SetupItems() override {
    calls.push_back("SetupItems");
    co_return pending;
  }
  engine::Task<std::vector<std::string>> Purchase(std::string productId) override {
    calls.push_back("Purchase:" + productId);
    co_return std::vector<std::string>{productId};
  }
  int inits = 0;
  std::vector<std::string> pending;
  std::vector<std::string> calls;
};

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetConsoleOutput(false);
    m_id = engine::Log::AddSink([this](engine::LogLevel, const std::string& text) { lines.push_back(text); });
  }
  ~LogCapture() { engine::Log::RemoveSink(m_id); }
  bool Contains(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int m_id = 0;
};

// An answer body: the common part with `code`, `token` and `message`, plus whatever `fill` adds.
template <class Response>
std::string AnswerBody(int code = 0, const std::string& token = "", const std::string& message = "",
                       const std::function<void(Response&)>& fill = {}) {
  Response r;
  r.mutable_head()->set_code(code);
  r.mutable_head()->set_access_token(token);
  r.mutable_head()->set_message(message);
  if (fill) fill(r);
  return api::Encode(r);
}

// Rethrows a task's failure; a task that succeeded throws std::logic_error instead, so an
// EXPECT_THROW of the expected failure reports it rather than crashing.
inline void Rethrow(const std::exception_ptr& failure) {
  if (!failure) throw std::logic_error("the task succeeded");
  std::rethrow_exception(failure);
}

class NetFixture : public ::testing::Test {
 protected:
  static constexpr const char* kDeviceId = "device-7f3a";

  void SetUp() override {
    m_dir = FreshTempDir("t");
    certs = MakeTestCertificates(m_dir / "tls");
    server = std::make_unique<TestServer>(certs);
    m_engine = std::make_unique<engine::Engine>();
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    net::NetSettings s;
    s.apiServer = server->BaseUrl();
    s.staticServer = server->BaseUrl();
    s.caFile = certs.caFile.string();
    s.packageName = "game.local.matchtale";
    s.versionCode = 7;
    s.deviceModel = "TestModel";
    s.osDescription = "TestOS 1.0";
    s.deviceId = kDeviceId;
    settings = m_engine->SetService(std::make_shared<net::NetSettings>(s));
    {
      auto fake = std::make_shared<RecordingIndicator>();
      indicator = fake.get();
      m_engine->SetService<net::IRunningIndicator>(fake);
    }
    {
      auto fake = std::make_shared<RecordingWallet>();
      wallet = fake.get();
      m_engine->SetService<net::IWalletSetup>(fake);
    }
    {
      auto fake = std::make_shared<RecordingStaticHost>();
      staticHost = fake.get();
      m_engine->SetService<net::IStaticHostConfig>(fake);
    }
    {
      auto fake = std::make_shared<RecordingStore>();
      store = fake.get();
      m_engine->SetService<net::IPurchaseManager>(fake);
    }
    nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
    // Standard answers every login needs after its own exchange.
    server->Answer("/api/account/masterdata", AnswerBody<api::MasterDataResponse>());
    server->Answer("/api/purchase/archive", AnswerBody<api::PurchaseArchiveResponse>());
  }

  void TearDown() override {
    m_engine->DestroyAll();
    m_engine.reset();
    server.reset();
    std::filesystem::remove_all(m_dir);
  }

  engine::Engine& eng() { return *m_engine; }

  // Steps until the task completes (failing the test when it does not) and answers its result.
  template <class T>
  decltype(auto) Await(engine::Task<T>& task) {
    EXPECT_TRUE(StepUntilDone(*m_engine, task)) << "the task did not complete";
    return task.GetResult();
  }
  // Runs the task to its end and answers the exception it failed with (null when it succeeded).
  template <class T>
  std::exception_ptr FailureOf(engine::Task<T> task) {
    EXPECT_TRUE(StepUntilDone(*m_engine, task)) << "the task did not complete";
    try {
      task.GetResult();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  TestCertificates certs;
  std::unique_ptr<TestServer> server;
  net::NetSettings* settings = nullptr;
  RecordingIndicator* indicator = nullptr;
  RecordingWallet* wallet = nullptr;
  RecordingStaticHost* staticHost = nullptr;
  RecordingStore* store = nullptr;
  net::NetManager* nm = nullptr;
  LogCapture log;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace test
