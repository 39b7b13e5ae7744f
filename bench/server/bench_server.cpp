// Load run of the local server: "/user/home" for one user over loopback TLS with keep-alive, from
// one and from four client connections. Only 127.0.0.1, a fixed number of requests per run, and
// the server is started and stopped here, so the run ends by itself.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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
  return c;
}

std::string Body(const google::protobuf::Message& m) { return api::Encode(m); }

void BM_UserHome(benchmark::State& state) {
  auto client = Connect();
  httplib::Headers headers{{"Authorization", "Bearer " + g_target->token}, {"User-Agent", "bench/1 (Linux; bench)"}};
  api::UserHomeRequest req;
  req.mutable_head()->set_version(2);
  std::string body = Body(req);
  for (auto _ : state) {
    auto res = client->Post("/api/user/home", headers, body, "application/x-protobuf");
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(res->body.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserHome)->Iterations(4000)->Threads(1)->UseRealTime();
BENCHMARK(BM_UserHome)->Iterations(2000)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleOutput(false);
  auto dir = std::filesystem::temp_directory_path() / ("mt-bench-server-" + server::ToHex(server::RandomBytes(6)));
  server::ServerSettings settings;
  settings.port = 0;
  settings.listen = "127.0.0.1";
  settings.dataDir = dir;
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
