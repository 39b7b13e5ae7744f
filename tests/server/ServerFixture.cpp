#include "ServerFixture.h"

#include <cstdlib>

#include "engine/Log.h"
#include "server/Crypto.h"

namespace server::test {

void ServerFixture::SetUp() {
  engine::Log::SetConsoleOutput(getenv("MT_TEST_LOG") != nullptr);
  m_dir = std::filesystem::temp_directory_path() / ("mt-server-test-" + ToHex(RandomBytes(6)));
  m_settings.port = 0;
  m_settings.threads = 4;
  m_settings.dataDir = m_dir / "data";
  m_settings.debugCommands = true;
  StartServer();
}

void ServerFixture::TearDown() {
  StopServer();
  std::error_code ec;
  std::filesystem::remove_all(m_dir, ec);
}

void ServerFixture::StartServer() {
  StopServer();
  m_server = std::make_unique<GameServer>(m_settings);
  m_server->SetClock([this] { return m_now.load(); });
  int port = m_server->Start();
  m_client = std::make_unique<httplib::SSLClient>("localhost", port);
  m_client->set_ca_cert_path(m_server->CaFile().string());
  m_client->enable_server_certificate_verification(true);
  m_client->set_connection_timeout(5);
  m_client->set_tcp_nodelay(true);
  m_client->set_keep_alive(true);
  m_client->set_read_timeout(15);
}

void ServerFixture::StopServer() {
  m_client.reset();
  m_server.reset();
}

Answer ServerFixture::PostRaw(const std::string& path, const std::string& body, const std::string& token,
                              const std::string& contentType, const std::string& host) {
  httplib::Headers headers{{"User-Agent", "tests/1 (Linux; test)"}, {"Host", host + ":" + std::to_string(m_server->Port())}};
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto res = m_client->Post(("/api" + path).c_str(), headers, body, contentType.c_str());
  if (!res) return {-1, httplib::to_string(res.error())};
  return {res->status, res->body};
}

void ServerFixture::FillHead(api::CommonRequest* head) {
  head->mutable_current_time()->set_seconds(1'750'000'000);
  head->set_version(2);
  head->set_platform(api::CommonRequest::GOOGLE);
  head->set_environment("test-device Linux");
}

std::string ServerFixture::Login(const std::string& deviceId, api::AccountLoginResponse* out) {
  api::AccountLoginRequest req;
  req.set_device_id(Device(deviceId));
  auto resp = Post<api::AccountLoginResponse>("/account/login", req);
  EXPECT_EQ(resp.head().code(), 0) << resp.head().message();
  if (out) *out = resp;
  return resp.head().access_token();
}

std::string ServerFixture::Debug(const std::string& token, const std::string& command) {
  api::DebugCommandRequest req;
  req.set_command(command);
  auto resp = Post<api::DebugCommandResponse>("/debug/command", req, token);
  EXPECT_EQ(resp.head().code(), 0) << command << ": " << resp.head().message();
  return resp.response();
}

}  // namespace server::test
