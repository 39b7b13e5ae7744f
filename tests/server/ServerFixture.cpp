/*
 * Runs a GameServer for a test and reaches it in two ways: an HTTPS client for ordinary calls and
 * RawTls for control over single bytes. SetUp chooses the folder and settings, and StartServer
 * then builds the server and the client that trusts its CA. Typed calls pass through Post to
 * PostRaw, so they need a started server. The server takes its time from m_now, which a test can
 * move.
 */
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>

#include "engine/Log.h"
#include "server/Crypto.h"

namespace server::test {

int ConnectTcp(int port, const char* fromAddress) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Five seconds bound each read and write on this socket, so a silent server cannot hang a test.
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  if (fromAddress) {
    ::inet_pton(AF_INET, fromAddress, &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
  }
  // The struct that held the source address now becomes the destination, so both port and address
  // are set after the bind.
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

RawTls::RawTls(int port, const char* fromAddress) {
  // A failure leaves the object half-built but destructible. Without a socket nothing else is
  // made; after a failed handshake m_ssl stays null, which makes Connected false, and the
  // destructor still frees the context and the socket.
  m_fd = ConnectTcp(port, fromAddress);
  if (m_fd < 0) return;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  m_ctx = ctx;
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, m_fd);
  if (SSL_connect(ssl) != 1) {
    SSL_free(ssl);
    return;
  }
  m_ssl = ssl;
}

RawTls::~RawTls() {
  if (m_ssl) SSL_free(m_ssl);
  if (m_ctx) SSL_CTX_free(static_cast<SSL_CTX*>(m_ctx));
  // SSL_set_fd does not hand over the descriptor, so freeing the SSL object leaves the socket open
  // and it is closed here.
  if (m_fd >= 0) ::close(m_fd);
}

bool RawTls::Send(std::string_view bytes) {
  if (!m_ssl) return false;
  while (!bytes.empty()) {
    int n = SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()));
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RawTls::ReadUntil(std::string_view until, int timeoutMs) {
  std::string got;
  if (!m_ssl) return got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The search covers everything received so far, so a marker split over two reads is still found.
  // Bytes that came in the same read after the marker stay in the result.
  while (got.find(until) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling then could
    // wait out the limit with data at hand. A record of 6000 bytes, for example, leaves 1904
    // pending after a read of 4096.
    if (SSL_pending(m_ssl) == 0) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    }
    char buffer[4096];
    int n = SSL_read(m_ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Data that arrives in the meantime is read and dropped. A connection that was never made counts
// as closed.
bool RawTls::ClosedWithin(int timeoutMs) {
  if (!m_ssl) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    // Without blocking: what arrives may be TLS records that carry no data (session tickets).
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    const int n = SSL_read(m_ssl, buffer, sizeof buffer);
    const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, n);
    ::fcntl(m_fd, F_SETFL, flags);
    // WANT_READ and WANT_WRITE only mean that no application data is ready yet, so the loop goes
    // on; any other error counts as the end of the connection.
    if (error != SSL_ERROR_NONE && error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return true;
  }
}

void ServerFixture::SetUp() {
  engine::Log::SetConsoleOutput(getenv("MT_TEST_LOG") != nullptr);
  // The random part, 12 hex digits, keeps test runs at the same time out of each other's folders.
  m_dir = std::filesystem::temp_directory_path() / ("mt-server-test-" + ToHex(RandomBytes(6)));
  // Port 0 lets the system pick a free port; Start returns the one it got.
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
  // The old server is gone before the new one opens the same data folder. The folder is not
  // cleared, so a test can restart the server on its existing data.
  StopServer();
  m_server = std::make_unique<GameServer>(m_settings);
  // Server threads may read the clock while a test moves it, which is why m_now is atomic. The
  // lambda holds `this`, so the server must not outlive the fixture.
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
  // The client goes first, so its keep-alive connection is closed before the server shuts down.
  m_client.reset();
  m_server.reset();
}

Answer ServerFixture::PostRaw(const std::string& path, const std::string& body, const std::string& token,
                              const std::string& contentType, const std::string& host) {
  httplib::Headers headers{{"User-Agent", "tests/1 (Linux; test)"}, {"Host", host + ":" + std::to_string(m_server->Port())}};
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto res = m_client->Post(("/api" + path).c_str(), headers, body, contentType.c_str());
  // Status -1 marks a call that got no HTTP answer; the body then holds the name of the transport
  // error.
  if (!res) return {-1, httplib::to_string(res.error())};
  return {res->status, res->body};
}

void ServerFixture::FillHead(api::CommonRequest* head) {
  // Equals the start value of m_now but is fixed: AdvanceDays moves the server's clock, not the
  // time the client reports.
  head->mutable_current_time()->set_seconds(1'750'000'000);
  head->set_version(2);
  head->set_platform(api::CommonRequest::GOOGLE);
  head->set_environment("test-device Linux");
}

std::string ServerFixture::Login(const std::string& deviceId, api::AccountLoginResponse* out) {
  api::AccountLoginRequest req;
  // The id is encrypted with m_settings.crypt, so a test that changes those settings must restart
  // the server before it logs in.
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
