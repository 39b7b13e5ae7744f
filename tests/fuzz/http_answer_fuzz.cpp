// The client's handling of the game server's answers, on the real road: a plain-HTTP server on a
// loopback port answers every request with the fuzz input (status and body), and the network manager
// runs one of its operations against it, the first byte picking which. Whatever arrives, the operation
// ends with a result or an exception: no crash, no hang, no sanitizer report.
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"

namespace {

// Answers every request with the bytes of the current input.
struct AnswerServer {
  httplib::Server http;
  std::thread thread;
  std::mutex mutex;
  int status = 200;
  std::string body;
  int port = 0;

  AnswerServer() {
    auto answer = [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      res.status = status;
      res.set_content(body, "application/x-protobuf");
    };
    http.Post(R"(/.*)", answer);
    http.Get(R"(/.*)", answer);
    port = http.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::yield();
  }
  void Set(int s, std::string b) {
    std::lock_guard lock(mutex);
    status = s;
    body = std::move(b);
  }
};

template <class T>
void Run(engine::Engine& engine, engine::Task<T>& task) {
  for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
    engine.Step(1.0 / 60.0);
    if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  if (!task.IsCompleted()) std::abort();  // an answer left the operation hanging
  try {
    (void)task.GetResult();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static AnswerServer* server = [] {
    engine::Log::SetConsoleOutput(false);
    return new AnswerServer();  // lives for the whole run
  }();
  if (size < 2) return 0;
  const int statuses[] = {200, 200, 200, 200, 400, 404, 500, 503};
  server->Set(statuses[data[1] % 8], std::string(reinterpret_cast<const char*>(data + 2), size - 2));

  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mt-fuzz-answer-" + std::to_string(::getpid()));
  engine::Engine engine;
  engine.SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
  engine::Files::SetDataFolder(dir / "device");
  net::NetSettings settings;
  settings.apiServer = settings.staticServer = fmt::format("http://127.0.0.1:{}", server->port);
  settings.deviceModel = "FuzzModel";
  settings.osDescription = "FuzzOS";
  settings.deviceId = "device-fuzz";
  engine.SetService(std::make_shared<net::NetSettings>(settings));
  auto* nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
  nm->Init();
  switch (data[0] % 12) {
    case 0: { auto t = nm->DoLogin(false); Run(engine, t); break; }
    case 1: { auto t = nm->Ping(); Run(engine, t); break; }
    case 2: { auto t = nm->CheckDeviceConnected(); Run(engine, t); break; }
    case 3: { auto t = nm->CheckInformation(true); Run(engine, t); break; }
    case 4: { auto t = nm->RecvSaveData(); Run(engine, t); break; }
    case 5: { auto t = nm->GetPresentList(net::NetManager::PresentBoxType{}); Run(engine, t); break; }
    case 6: { auto t = nm->SearchFriendRandom(); Run(engine, t); break; }
    case 7: { auto t = nm->GetFriendList(api::FriendStatus{}); Run(engine, t); break; }
    case 8: { auto t = nm->SetFriendStatus(1, api::FriendStatus{}); Run(engine, t); break; }
    case 9: { auto t = nm->GetProductList(api::PurchaseListRequest::Age{}); Run(engine, t); break; }
    case 10: { auto t = nm->SendDebugCommand("status"); Run(engine, t); break; }
    default: { auto t = nm->GetText(settings.staticServer + "/files/catalog.json"); Run(engine, t); break; }
  }
  engine.DestroyAll();
  return 0;
}
