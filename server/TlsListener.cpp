#include "server/TlsListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/err.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"

namespace server {
namespace {

using Clock = TlsListener::Clock;

// How often the listener looks for stalled connections while it waits for new ones, and while
// newcomers wait for a slot.
constexpr int kSweepMs = 250;
constexpr int kFullSweepMs = 50;

// What the HTTP layer, on a connection's thread, tells that connection.
struct ConnectionSignals {
  bool closeAfter = false;
  bool headReceived = false;
  std::atomic<Clock::rep>* waitingSince = nullptr;
};
thread_local ConnectionSignals* t_signals = nullptr;

std::string AddressOf(const sockaddr_storage& a, int* port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    if (port) *port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    if (port) *port = ntohs(v6.sin6_port);
  }
  return text;
}

// Waits for `events` on `fd` until `deadline`; false when it passed or the socket failed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
}

// One TLS connection as the HTTP layer's stream: reads end at the request's deadline and budget.
class TlsStream final : public httplib::Stream {
 public:
  TlsStream(SSL* ssl, int fd, const ConnectionLimits& limits) : m_ssl(ssl), m_fd(fd), m_limits(limits) {}

  void StartRequest(Clock::time_point deadline) {
    m_deadline = deadline;
    m_budget = m_limits.requestByteBudget;
  }

  // Bytes already taken from TLS and not yet handed out (the HTTP layer reads its lines a byte at
  // a time; each of those would be a call into TLS otherwise).
  bool HasBuffered() const { return m_pos < m_len || SSL_pending(m_ssl) > 0; }

  // What is read next may depend on what was written (an interim "100 Continue"): written first.
  bool is_readable() const override {
    return HasBuffered() || (Flush() && WaitFor(m_fd, POLLIN, m_deadline));
  }
  bool is_writable() const override {
    return WaitFor(m_fd, POLLOUT, Clock::now() + std::chrono::milliseconds(m_limits.writeTimeoutMs));
  }

  ssize_t read(char* ptr, size_t size) override {
    if (m_budget == 0 || !Flush()) return -1;
    size = std::min(size, m_budget);
    if (m_pos == m_len) {
      ssize_t n = ReadTls(m_buffer, sizeof m_buffer);
      if (n <= 0) return n;
      m_pos = 0;
      m_len = static_cast<size_t>(n);
    }
    size_t n = std::min(size, m_len - m_pos);
    std::memcpy(ptr, m_buffer + m_pos, n);
    m_pos += n;
    m_budget -= n;
    return static_cast<ssize_t>(n);
  }

  // An answer's head and body go out as one TLS record when they fit: half the records and the
  // system calls of writing each part.
  ssize_t write(const char* ptr, size_t size) override {
    if (m_out.size() + size <= kOutBuffer) {
      m_out.append(ptr, size);
      return static_cast<ssize_t>(size);
    }
    if (!Flush() || WriteTls(ptr, size) < 0) return -1;
    return static_cast<ssize_t>(size);
  }

  // Sends what write() kept; false when the client takes it no more.
  bool Flush() const {
    if (m_out.empty()) return true;
    const bool ok = WriteTls(m_out.data(), m_out.size()) >= 0;
    m_out.clear();
    return ok;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    port = 0;
    ip = ::getpeername(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 ? AddressOf(a, &port) : std::string();
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    port = 0;
    ip = ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 ? AddressOf(a, &port) : std::string();
  }
  socket_t socket() const override { return m_fd; }

 private:
  ssize_t WriteTls(const char* ptr, size_t size) const {
    size_t sent = 0;
    while (sent < size) {
      int n = SSL_write(m_ssl, ptr + sent, static_cast<int>(std::min<size_t>(size - sent, INT32_MAX)));
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      int e = SSL_get_error(m_ssl, n);
      auto deadline = Clock::now() + std::chrono::milliseconds(m_limits.writeTimeoutMs);
      if (e == SSL_ERROR_WANT_WRITE && WaitFor(m_fd, POLLOUT, deadline)) continue;
      if (e == SSL_ERROR_WANT_READ && WaitFor(m_fd, POLLIN, deadline)) continue;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }

  ssize_t ReadTls(char* ptr, size_t size) {
    for (;;) {
      int n = SSL_read(m_ssl, ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
      if (n > 0) return n;
      int e = SSL_get_error(m_ssl, n);
      if (e == SSL_ERROR_ZERO_RETURN) return 0;
      if (e == SSL_ERROR_WANT_READ && WaitFor(m_fd, POLLIN, m_deadline)) continue;
      if (e == SSL_ERROR_WANT_WRITE && WaitFor(m_fd, POLLOUT, m_deadline)) continue;
      return -1;
    }
  }

  SSL* m_ssl;
  int m_fd;
  const ConnectionLimits& m_limits;
  Clock::time_point m_deadline{};
  size_t m_budget = 0;
  static constexpr size_t kOutBuffer = 16 * 1024;  // one TLS record's worth
  mutable std::string m_out;  // written and not yet sent
  char m_buffer[16 * 1024];
  size_t m_pos = 0;
  size_t m_len = 0;
};

// Closing with unread bytes in the socket resets the connection, and the client may lose the
// answer before it reads it: stop sending, then take in (and drop) what still comes, for a while.
void Linger(int fd) {
  ::shutdown(fd, SHUT_WR);
  auto deadline = Clock::now() + std::chrono::milliseconds(1000);
  std::size_t dropped = 0;
  char buffer[16 * 1024];
  while (dropped < (4u << 20) && WaitFor(fd, POLLIN, deadline)) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) break;
    if (n > 0) dropped += static_cast<std::size_t>(n);
  }
}

}  // namespace

void CloseConnectionAfterAnswer() {
  if (t_signals) t_signals->closeAfter = true;
}

void RequestHeadReceived() {
  if (!t_signals) return;
  t_signals->headReceived = true;
  t_signals->waitingSince->store(0);
}

TlsListener::TlsListener(const std::string& certFile, const std::string& keyFile, ConnectionLimits limits,
                         Process process)
    : m_limits(limits), m_process(std::move(process)) {
  m_ctx = SSL_CTX_new(TLS_server_method());
  if (!m_ctx) throw std::runtime_error("cannot make a TLS context");
  SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
  SSL_CTX_set_mode(m_ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (SSL_CTX_use_certificate_chain_file(m_ctx, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(m_ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(m_ctx) != 1) {
    SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
    ERR_clear_error();
    throw std::runtime_error("cannot load the TLS certificate " + certFile + " and key");
  }
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0) throw std::runtime_error("cannot make an eventfd");
}

TlsListener::~TlsListener() {
  Stop();
  Reap(true);
  if (m_listenFd >= 0) ::close(m_listenFd);
  if (m_wakeFd >= 0) ::close(m_wakeFd);
  if (m_ctx) SSL_CTX_free(m_ctx);
}

int TlsListener::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    throw std::runtime_error("cannot resolve the listen address " + host);
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) throw std::runtime_error("cannot listen on " + host + ":" + service);
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  int boundPort = 0;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  AddressOf(bound, &boundPort);
  m_listenFd = fd;
  return boundPort;
}

void TlsListener::Serve() {
  m_serving = true;
  bool full = false;
  while (!m_stop) {
    // While every slot is taken, newcomers wait in the listen queue, in the order they came, until
    // a connection ends or one has stalled long enough to give up its slot.
    pollfd p[2] = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    int r = ::poll(p, full ? 1 : 2, full ? kFullSweepMs : kSweepMs);
    if (p[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto n = ::read(m_wakeFd, &count, sizeof count);
    }
    if (m_stop) break;
    Reap(false);
    const auto now = Clock::now();
    {
      std::lock_guard lock(m_mutex);
      ShedLocked(now, false);
      if (full || (r > 0 && (p[1].revents & POLLIN))) {
        pollfd waiting{m_listenFd, POLLIN, 0};
        full = ::poll(&waiting, 1, 0) == 1 && !ShedLocked(now, m_live >= m_limits.maxConnections);
        if (full || waiting.revents == 0) continue;
      } else {
        continue;
      }
    }
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // Out of descriptors or a connection gone before it was taken: try again shortly.
      if (errno == EMFILE || errno == ENFILE) ::poll(nullptr, 0, 10);
      continue;
    }
    std::string address = AddressOf(peer, nullptr);
    std::lock_guard lock(m_mutex);
    auto& c = m_connections.emplace_back();
    c.fd = fd;
    c.address = address;
    c.accepted = now;
    c.waitingSince = now.time_since_epoch().count();
    ++m_live;
    ++m_perAddress[address];
    try {
      c.thread = std::thread([this, &c] { Run(c); });
    } catch (const std::system_error&) {
      // No thread to be had: the connection is refused.
      --m_live;
      if (--m_perAddress[address] == 0) m_perAddress.erase(address);
      ::close(fd);
      m_connections.pop_back();
      continue;
    }
    // The newcomer may have put its address over the cap.
    ShedLocked(now, false);
  }
  // Wake every connection still open, then wait for them.
  {
    std::lock_guard lock(m_mutex);
    for (auto& c : m_connections)
      if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
  }
  Reap(true);
  m_serving = false;
}

bool TlsListener::ShedLocked(Clock::time_point now, bool needRoom) {
  const int cap = m_limits.maxConnectionsPerAddress;
  bool anyOver = false;
  for (const auto& [address, count] : m_perAddress) anyOver = anyOver || count > cap;
  if (!anyOver && !needRoom) return true;

  const Clock::rep stalledBefore = (now - std::chrono::milliseconds(m_limits.stallGraceMs)).time_since_epoch().count();
  std::map<std::string_view, std::vector<Connection*>> stalled;
  for (auto& c : m_connections) {
    if (c.uncounted || c.done) continue;
    const Clock::rep since = c.waitingSince.load();
    if (since != 0 && since <= stalledBefore) stalled[c.address].push_back(&c);
  }
  auto shed = [&](Connection& c) {
    ::shutdown(c.fd, SHUT_RDWR);
    UncountLocked(c);
  };
  auto longestWaitingFirst = [](const Connection* a, const Connection* b) {
    return a->waitingSince.load() < b->waitingSince.load();
  };
  for (auto& [address, list] : stalled) {
    auto count = m_perAddress.find(address);
    if (count == m_perAddress.end() || count->second <= cap) continue;
    std::sort(list.begin(), list.end(), longestWaitingFirst);
    const std::size_t over = static_cast<std::size_t>(count->second - cap);
    for (std::size_t i = 0; i < std::min(over, list.size()); ++i) shed(*list[i]);
  }
  if (!needRoom || m_live < m_limits.maxConnections) return true;
  Connection* longest = nullptr;
  for (auto& [address, list] : stalled)
    for (Connection* c : list)
      if (!c->uncounted && (!longest || longestWaitingFirst(c, longest))) longest = c;
  if (!longest) return false;
  shed(*longest);
  return true;
}

void TlsListener::UncountLocked(Connection& c) {
  if (c.uncounted) return;
  c.uncounted = true;
  --m_live;
  if (--m_perAddress[c.address] == 0) m_perAddress.erase(c.address);
}

void TlsListener::Stop() {
  m_stop = true;
  std::uint64_t one = 1;
  if (m_wakeFd >= 0) [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
}

int TlsListener::OpenConnections() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_connections.size());
}

void TlsListener::Reap(bool all) {
  std::list<Connection> finished;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
      auto next = std::next(it);
      if (it->done || all) finished.splice(finished.end(), m_connections, it);
      it = next;
    }
  }
  for (auto& c : finished)
    if (c.thread.joinable()) c.thread.join();
}

void TlsListener::Run(Connection& c) {
  int one = 1;
  ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  SSL* ssl = SSL_new(m_ctx);
  ConnectionSignals signals;
  signals.waitingSince = &c.waitingSince;
  t_signals = &signals;
  const auto requestTime = std::chrono::milliseconds(m_limits.requestTimeoutMs);
  if (ssl && SSL_set_fd(ssl, c.fd) == 1) {
    // The handshake and the whole first head share one deadline from the connect.
    const auto firstDeadline = c.accepted + requestTime;
    bool handshaken = false;
    for (;;) {
      int r = SSL_accept(ssl);
      if (r == 1) {
        handshaken = true;
        break;
      }
      int e = SSL_get_error(ssl, r);
      if (e == SSL_ERROR_WANT_READ && WaitFor(c.fd, POLLIN, firstDeadline)) continue;
      if (e == SSL_ERROR_WANT_WRITE && WaitFor(c.fd, POLLOUT, firstDeadline)) continue;
      break;
    }
    if (handshaken) {
      TlsStream stream(ssl, c.fd, m_limits);
      for (int served = 0; served < m_limits.keepAliveMaxRequests && !m_stop; ++served) {
        Clock::time_point deadline = firstDeadline;
        if (served > 0) {
          c.waitingSince = Clock::now().time_since_epoch().count();
          auto idleUntil = Clock::now() + std::chrono::milliseconds(m_limits.keepAliveTimeoutMs);
          if (!stream.HasBuffered() && !WaitFor(c.fd, POLLIN, idleUntil)) break;
          deadline = Clock::now() + requestTime;
        } else if (!stream.HasBuffered() && !WaitFor(c.fd, POLLIN, deadline)) {
          break;
        }
        stream.StartRequest(deadline);
        bool last = served + 1 >= m_limits.keepAliveMaxRequests;
        bool closed = false;
        signals.closeAfter = false;
        signals.headReceived = false;
        bool ok = false;
        try {
          ok = m_process(stream, last, closed);
        } catch (const std::exception& e) {
          engine::Log::Error("connection from {}: {}", c.address, e.what());
        }
        ok = stream.Flush() && ok;
        // Answered without a head read whole: junk or a head cut at its deadline. What follows it
        // cannot be trusted to be a request.
        if (ok && !signals.headReceived) signals.closeAfter = true;
        if (!ok || closed || signals.closeAfter) break;
      }
      // A client that reconnects at once finds its old slot given back (a lingering connection,
      // one that sent junk, keeps its own for the while).
      if (!signals.closeAfter) {
        std::lock_guard lock(m_mutex);
        UncountLocked(c);
      }
      SSL_shutdown(ssl);
      if (signals.closeAfter) Linger(c.fd);
    }
  }
  t_signals = nullptr;
  if (ssl) SSL_free(ssl);
  ERR_clear_error();
  {
    std::lock_guard lock(m_mutex);
    ::close(c.fd);
    UncountLocked(c);
    c.done = true;
    c.fd = -1;
  }
  // A slot is free for a newcomer, and the thread can be joined.
  std::uint64_t ended = 1;
  [[maybe_unused]] auto n = ::write(m_wakeFd, &ended, sizeof ended);
}

}  // namespace server
