#pragma once
// A real server on a free loopback port with a fresh data folder and a hand-driven clock, and a
// TLS client that trusts only the CA the server made.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "server/GameServer.h"

namespace server::test {

struct Answer {
  int status = 0;
  std::string body;
};

// A plain TCP connection to 127.0.0.1:port, from `fromAddress` (another loopback address) when
// given; -1 when it cannot connect. The caller closes it.
int ConnectTcp(int port, const char* fromAddress = nullptr);

// A TLS connection of its own, for what the HTTP client will not send: chunks at will, a trickle,
// a body that goes on while the answer is read. Every wait is bounded.
class RawTls {
 public:
  explicit RawTls(int port, const char* fromAddress = nullptr);
  ~RawTls();
  RawTls(const RawTls&) = delete;
  RawTls& operator=(const RawTls&) = delete;

  bool Connected() const { return m_ssl != nullptr; }
  // False once the server has closed the connection (or the send timed out).
  bool Send(std::string_view bytes);
  // Whatever arrives within `timeoutMs`, up to and including `until` when it comes.
  std::string ReadUntil(std::string_view until, int timeoutMs);
  // True when the server ends the connection within `timeoutMs`.
  bool ClosedWithin(int timeoutMs);

 private:
  int m_fd = -1;
  void* m_ctx = nullptr;
  struct ssl_st* m_ssl = nullptr;
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the server; tests that need other settings change m_settings first and call it again.
  void StartServer();
  void StopServer();

  // Posts raw bytes to "/api" + path.
  Answer PostRaw(const std::string& path, const std::string& body, const std::string& token = "",
                 const std::string& contentType = "application/x-protobuf", const std::string& host = "localhost");

  // Posts a request (its head filled as the client does) and decodes the answer; fails the test
  // unless the HTTP status is 200.
  template <class Resp, class Req>
  Resp Post(const std::string& path, Req request, const std::string& token = "") {
    FillHead(request.mutable_head());
    Answer a = PostRaw(path, api::Encode(request), token);
    EXPECT_EQ(a.status, 200) << path;
    return api::Parse<Resp>(a.body);
  }

  // Logs a device in and answers the token; the answer itself goes to `out` when given.
  std::string Login(const std::string& deviceId, api::AccountLoginResponse* out = nullptr);
  std::string Debug(const std::string& token, const std::string& command);

  static void FillHead(api::CommonRequest* head);
  std::string Device(const std::string& id) const { return EncryptId(m_settings.crypt, id); }
  void AdvanceDays(int days) { m_now += static_cast<std::int64_t>(days) * 24 * 3600; }

  std::filesystem::path m_dir;
  ServerSettings m_settings;
  std::unique_ptr<GameServer> m_server;
  std::unique_ptr<httplib::SSLClient> m_client;
  std::atomic<std::int64_t> m_now{1'750'000'000};
};

}  // namespace server::test
