#pragma once
// The server's own connection handling under the HTTP layer: accepting, TLS, and the limits that
// keep slow or idle clients from starving the rest. Every connection gets a thread of its own, so
// a silent socket holds nothing but itself; a connection is refused past the total or the
// per-address cap. A request's header and body must arrive within one deadline (a byte now and
// then does not extend it), and no more bytes are read for it than its budget. Keep-alive is
// bounded in idle time and in requests per connection.
//
// The bytes of each request go to `Process`, which reads and answers one request from the stream
// (the HTTP layer's request processing).
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Stream;
}

namespace server {

struct ConnectionLimits {
  int maxConnections = 512;
  int maxConnectionsPerAddress = 64;
  int requestTimeoutMs = 10000;    // TLS handshake, and each request's header and body
  int keepAliveTimeoutMs = 5000;   // idle time between requests
  int keepAliveMaxRequests = 100;  // requests per connection
  int writeTimeoutMs = 10000;      // a client that takes no answer bytes for this long is dropped
  std::size_t requestByteBudget = 4u << 20;  // raw bytes read for one request, framing included
};

// Asks the connection of the request being answered on this thread to close after the answer
// (a body left unread cannot be told apart from the next request).
void CloseConnectionAfterAnswer();

class TlsListener {
 public:
  // Answers one request: false when the connection must end. `closeAfter` asks the answer to say
  // so; `closed` is set when the request asked to close.
  using Process = std::function<bool(httplib::Stream&, bool closeAfter, bool& closed)>;

  // Loads the certificate chain and key; throws std::runtime_error when they do not load.
  TlsListener(const std::string& certFile, const std::string& keyFile, ConnectionLimits limits, Process process);
  ~TlsListener();
  TlsListener(const TlsListener&) = delete;
  TlsListener& operator=(const TlsListener&) = delete;

  // Binds (port 0: a free one) and answers the bound port; throws on failure.
  int Bind(const std::string& host, int port);
  // Accepts until Stop(); connections still open are ended before it returns.
  void Serve();
  // Safe from any thread, also before Serve().
  void Stop();
  bool IsServing() const { return m_serving; }

  int OpenConnections() const;

 private:
  struct Connection {
    int fd = -1;
    std::string address;
    std::thread thread;
    bool done = false;
  };
  void Run(Connection& c);
  void Reap(bool all);

  SSL_CTX* m_ctx = nullptr;
  ConnectionLimits m_limits;
  Process m_process;
  int m_listenFd = -1;
  int m_wakeFd = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_serving{false};
  mutable std::mutex m_mutex;
  std::list<Connection> m_connections;
  std::map<std::string, int> m_perAddress;
};

}  // namespace server
