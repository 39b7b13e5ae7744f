// Raw request bytes to the game server on the real road: a server on a loopback port with small
// limits (a short request deadline, a small body budget, a static folder to ask ranges of), and a TLS
// connection per input that sends the bytes, in one piece or two, then closes its side and reads the
// answer to the end. The framing, the byte budget, the deadlines, the HTTP layer's request parser and
// the ranges all meet the input. Every connection ends (no hang), nothing crashes or reports, and the
// server still answers a well-formed request afterwards.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "server/GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<server::GameServer> server;
  SSL_CTX* ctx = nullptr;
  SSL_SESSION* session = nullptr;
  int port = 0;
  long inputs = 0;

  Fixture() {
    engine::Log::SetConsoleOutput(false);
    dir = std::filesystem::temp_directory_path() / ("mt-fuzz-http-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "files" / "sub");
    std::ofstream(dir / "files" / "a.txt") << "0123456789abcdef";
    std::ofstream(dir / "files" / "sub" / "b.json") << R"({"x":1})";
    server::ServerSettings settings;
    settings.port = 0;
    settings.dataDir = dir / "data";
    settings.filesDir = dir / "files";
    settings.threads = 2;
    settings.maxBodyBytes = 4096;
    settings.requestTimeoutMs = 300;
    settings.keepAliveTimeoutMs = 300;
    settings.stallGraceMs = 100;
    server = std::make_unique<server::GameServer>(settings);
    port = server->Start();
    ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) std::abort();
  }

  ~Fixture() {
    server.reset();
    if (session) SSL_SESSION_free(session);
    SSL_CTX_free(ctx);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Sends `parts` on a connection of its own, closes the sending side and reads until the server
  // ends the connection; the answer's bytes, or nothing when it could not connect.
  std::string Exchange(std::string_view first, std::string_view second) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // The parts and the close go out at once, not after the server's delayed acknowledgement.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    std::string answer;
    SSL* ssl = nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && (ssl = SSL_new(ctx)) &&
        SSL_set_fd(ssl, fd) == 1 && (!session || SSL_set_session(ssl, session) == 1) && SSL_connect(ssl) == 1) {
      for (std::string_view part : {first, second})
        if (!part.empty()) SSL_write(ssl, part.data(), static_cast<int>(part.size()));
      SSL_shutdown(ssl);
      // The server's deadlines end every connection; this bound only catches one that does not.
      const auto until = Clock::now() + std::chrono::seconds(4);
      char buffer[16 * 1024];
      for (;;) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        if (answer.size() < (1u << 20)) answer.append(buffer, static_cast<std::size_t>(n));
        if (Clock::now() > until) std::abort();
      }
      // A resumed session skips the certificate's signature, most of a handshake's time.
      if (SSL_SESSION* latest = SSL_get1_session(ssl); latest && SSL_SESSION_is_resumable(latest)) {
        if (session) SSL_SESSION_free(session);
        session = latest;
      } else if (latest) {
        SSL_SESSION_free(latest);
      }
    }
    if (ssl) SSL_free(ssl);
    ::close(fd);
    return answer;
  }
};

constexpr std::string_view kProbe = "GET /files/a.txt HTTP/1.1\r\nHost: x\r\nRange: bytes=2-3\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  // The first byte splits the rest in two writes (0: one write).
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  const std::string answer = fixture.Exchange(bytes.substr(0, split), bytes.substr(split));
  // Each request takes a dozen bytes and gets an answer of a few hundred at most (the files are
  // small): more than that is an answer multiplied by what was asked.
  if (answer.size() > 4096 + bytes.size() * 128) std::abort();
  if (++fixture.inputs % 64 == 0) {
    const std::string probe = fixture.Exchange(kProbe, {});
    if (!probe.starts_with("HTTP/1.1 206") || !probe.ends_with("23")) std::abort();
  }
  return 0;
}
