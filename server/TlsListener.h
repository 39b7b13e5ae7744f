#pragma once
// The server's own connection handling under the HTTP layer: accepting, TLS, and the limits that
// keep slow or idle clients from starving the rest. Every connection gets a thread of its own, so
// a silent socket holds nothing but itself.
//
// A connection must finish its TLS handshake and its first request head within one deadline from
// its connect, and each later request its head and body within one deadline from its first byte (a
// byte now and then extends neither); no more bytes are read for a request than its budget. A
// request the HTTP layer cannot read is answered and its connection closed. Keep-alive is bounded
// in idle time and in requests per connection.
//
// Slots: every client of a local server comes from one address, so the per-address cap is not a
// refusal. An address over its cap keeps the connections that make progress; those of its
// connections that have waited for a request head longer than the stall grace are closed, longest
// waiting first, until it is back at the cap. When all slots are taken, the connection (of any
// address) that has waited longest is closed for a newcomer; only when none has stalled is the
// newcomer refused. So a crowd trickling its heads loses its slots to a client that speaks promptly.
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
  int maxConnectionsPerAddress = 64;  // beyond it, an address keeps only connections that progress
  int requestTimeoutMs = 10000;    // handshake and first head; each later request's head and body
  int stallGraceMs = 2000;         // waiting this long for a request head, a connection has stalled
  int keepAliveTimeoutMs = 5000;   // idle time between requests
  int keepAliveMaxRequests = 1000;  // requests per connection
  int writeTimeoutMs = 10000;      // a client that takes no answer bytes for this long is dropped
  std::size_t requestByteBudget = 4u << 20;  // raw bytes read for one request, framing included
};

// Asks the connection of the request being answered on this thread to close after the answer
// (a body left unread cannot be told apart from the next request).
void CloseConnectionAfterAnswer();
// Tells the connection of this thread that its request's head has been read whole: the request is
// well-formed so far, and the connection is making progress.
void RequestHeadReceived();

class TlsListener {
 public:
  using Clock = std::chrono::steady_clock;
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
    Clock::time_point accepted;
    // Since when it has waited for a request head (or its handshake); zero while it works on one.
    std::atomic<Clock::rep> waitingSince{0};
    // Off the counts: shed by the listener, or through with its requests and closing without
    // lingering (its thread is on its way out).
    bool uncounted = false;
    bool done = false;
  };
  void Run(Connection& c);
  void Reap(bool all);
  void UncountLocked(Connection& c);
  // Closes stalled connections of addresses over their cap; with `needRoom`, also the one that has
  // waited longest of all. False when room was needed and none could be made. Holds m_mutex.
  bool ShedLocked(Clock::time_point now, bool needRoom);

  SSL_CTX* m_ctx = nullptr;
  ConnectionLimits m_limits;
  Process m_process;
  int m_listenFd = -1;
  int m_wakeFd = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_serving{false};
  mutable std::mutex m_mutex;
  std::list<Connection> m_connections;
  std::map<std::string, int, std::less<>> m_perAddress;  // counted connections, by address
  int m_live = 0;                                        // counted connections
};

}  // namespace server
