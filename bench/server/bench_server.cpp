// Load run of the local server with its shipped settings, over loopback TLS with keep-alive, from 1,
// 8 and 64 client connections at once, each its own thread: "/user/home" alone, and a mix of what
// the game calls (home, a save upload, the present, friend and purchase lists). Reports requests
// per second, the 99th percentile latency over all clients and how many requests went unanswered;
// and the ping's latency while other clients flood the server with password changes. Only
// 127.0.0.1, a fixed number of requests per client, and the server is started and stopped here,
// so the run ends by itself.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "engine/Log.h"
#include "server/Crypto.h"
#include "server/GameServer.h"

namespace {

struct Target {
  std::unique_ptr<server::GameServer> server;
  std::string token;
  std::string ca;
  int port = 0;
};

Target* g_target = nullptr;

std::unique_ptr<httplib::SSLClient> Connect() {
  auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", g_target->port);
  c->set_ca_cert_path(g_target->ca);
  c->enable_server_certificate_verification(true);
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_connection_timeout(10);
  c->set_read_timeout(10);
  return c;
}

std::string Body(const google::protobuf::Message& m) { return api::Encode(m); }

// Shared by the threads of one run.
struct Run {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  long failed = 0;
  std::unique_ptr<std::barrier<>> done;
};
Run g_run;

// One API call of a load run: its path and its encoded request.
struct Call {
  std::string path;
  std::string body;
};

template <class Req>
Call CallOf(const char* path, Req request) {
  request.mutable_head()->set_version(2);
  return {path, Body(request)};
}

std::vector<Call> HomeCalls() { return {CallOf("/api/user/home", api::UserHomeRequest())}; }

std::vector<Call> MixedCalls() {
  api::UserUpdateRequest update;
  auto* p = update.add_property_list();
  p->set_key("PlayerData");
  p->set_value(R"({"you":"bench","puzzleLevel":12,"hearts":5})");
  api::PresentListRequest presents;
  presents.set_type(api::PRESENT);
  api::FriendListRequest friends;
  friends.set_status(api::FRIEND);
  return {CallOf("/api/user/home", api::UserHomeRequest()), CallOf("/api/user/update", update),
          CallOf("/api/present/list", presents), CallOf("/api/friend/list", friends),
          CallOf("/api/purchase/list", api::PurchaseListRequest())};
}

// Each thread cycles through `calls` on a connection of its own.
void RunLoad(benchmark::State& state, const std::vector<Call>& calls) {
  if (state.thread_index() == 0) {
    g_run.latenciesMs.clear();
    g_run.failed = 0;
    g_run.done = std::make_unique<std::barrier<>>(state.threads());
  }
  auto client = Connect();
  httplib::Headers headers{{"Authorization", "Bearer " + g_target->token}, {"User-Agent", "bench/1 (Linux; bench)"}};
  std::vector<double> latencies;
  latencies.reserve(static_cast<std::size_t>(state.max_iterations));
  long failed = 0;
  std::size_t next = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    const Call& call = calls[next++ % calls.size()];
    auto start = std::chrono::steady_clock::now();
    auto res = client->Post(call.path, headers, call.body, "application/x-protobuf");
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!res || res->status != 200) ++failed;
    else benchmark::DoNotOptimize(res->body.data());
  }
  state.SetItemsProcessed(state.iterations());
  {
    std::lock_guard lock(g_run.mutex);
    g_run.latenciesMs.insert(g_run.latenciesMs.end(), latencies.begin(), latencies.end());
    g_run.failed += failed;
  }
  g_run.done->arrive_and_wait();
  if (state.thread_index() == 0) {
    auto& all = g_run.latenciesMs;
    std::sort(all.begin(), all.end());
    double p99 = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    state.counters["p99_ms"] = p99;
    state.counters["unanswered"] = static_cast<double>(g_run.failed);
  }
}

void BM_UserHome(benchmark::State& state) { RunLoad(state, HomeCalls()); }
BENCHMARK(BM_UserHome)->Iterations(3000)->Threads(1)->UseRealTime();
BENCHMARK(BM_UserHome)->Iterations(1000)->Threads(8)->UseRealTime();
BENCHMARK(BM_UserHome)->Iterations(300)->Threads(64)->UseRealTime();

void BM_MixedLoad(benchmark::State& state) { RunLoad(state, MixedCalls()); }
BENCHMARK(BM_MixedLoad)->Iterations(3000)->Threads(1)->UseRealTime();
BENCHMARK(BM_MixedLoad)->Iterations(1000)->Threads(8)->UseRealTime();
BENCHMARK(BM_MixedLoad)->Iterations(300)->Threads(64)->UseRealTime();

// Ping latency while four other clients keep setting passwords (each hash is a slow PBKDF2).
void BM_PingDuringPasswordFlood(benchmark::State& state) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> flood;
  for (int i = 0; i < 4; ++i)
    flood.emplace_back([&] {
      auto client = Connect();
      httplib::Headers headers{{"Authorization", "Bearer " + g_target->token}};
      api::AccountPropsRequest req;
      req.mutable_head()->set_version(2);
      req.set_prop_type(api::PROPTYPE_PASSWORD);
      req.set_prop_value("bench-password");
      const std::string body = Body(req);
      for (int n = 0; n < 2000 && !stop; ++n) client->Post("/api/account/propsupdate", headers, body, "application/x-protobuf");
    });
  auto client = Connect();
  httplib::Headers headers{{"Authorization", "Bearer " + g_target->token}};
  api::PingRequest ping;
  ping.mutable_head()->set_version(2);
  const std::string body = Body(ping);
  std::vector<double> latencies;
  long failed = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto res = client->Post("/api/account/ping", headers, body, "application/x-protobuf");
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!res || res->status != 200) ++failed;
  }
  stop = true;
  for (auto& t : flood) t.join();
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["unanswered"] = static_cast<double>(failed);
}
BENCHMARK(BM_PingDuringPasswordFlood)->Iterations(500)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleOutput(false);
  engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  auto dir = std::filesystem::temp_directory_path() / ("mt-bench-server-" + server::ToHex(server::RandomBytes(6)));
  server::ServerSettings settings;
  settings.port = 0;
  settings.listen = "127.0.0.1";
  settings.dataDir = dir;
  // Everything else as shipped: the connection limits and keep-alive a player's server runs with.
  Target target;
  target.server = std::make_unique<server::GameServer>(settings);
  target.port = target.server->Start();
  target.ca = target.server->CaFile().string();
  g_target = &target;

  {
    auto client = Connect();
    api::AccountLoginRequest login;
    login.mutable_head()->set_version(2);
    login.set_device_id(server::EncryptId(settings.crypt, "bench-device"));
    auto res = client->Post("/api/account/login", Body(login), "application/x-protobuf");
    if (!res || res->status != 200) return 1;
    target.token = api::Parse<api::AccountLoginResponse>(res->body).head().access_token();
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  target.server.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
