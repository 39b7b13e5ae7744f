/*
 * Runs an httplib TLS server on its own thread and keeps a log of the requests its handlers
 * answered. Handlers sit in a map under "METHOD path"; what httplib holds is a small dispatcher
 * that looks up the current handler, runs it and then records the request. One mutex guards the
 * map, the log and the release flag, because test code and the server's worker threads use them at
 * the same time.
 */
#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test {

bool SeenRequest::HasHeader(const std::string& name) const {
  // HTTP header names ignore case, so "content-type" finds "Content-Type".
  for (auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
  return false;
}

// Gives the first match when a name was sent more than once, and an empty string when it is
// absent; HasHeader tells an absent header from an empty one.
std::string SeenRequest::Header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return {};
}

TestServer::TestServer(const TestCertificates& certs) : m_server(certs.certFile.c_str(), certs.keyFile.c_str()) {
  if (!m_server.is_valid()) throw std::runtime_error("test server: TLS set-up failed");
  m_server.set_keep_alive_timeout(2);
  // The port is bound before the thread starts, so BaseUrl is usable as soon as the constructor
  // returns.
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("test server: cannot bind to 127.0.0.1");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  // Gives the accept loop up to about half a second (500 waits of 1 ms) to come up.
  for (int i = 0; i < 500 && !m_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // Release comes first: a handler parked in WaitForRelease would otherwise hold up the join until
  // its own limit ran out.
  Release();
  m_server.stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string TestServer::BaseUrl(const std::string& host) const {
  return "https://" + host + ":" + std::to_string(m_port);
}

void TestServer::Record(const httplib::Request& req, std::chrono::steady_clock::time_point began) {
  SeenRequest s;
  s.method = req.method;
  s.path = req.path;
  s.host = req.get_header_value("Host");
  for (auto& [k, v] : req.headers) s.headers.emplace(k, v);
  s.body = req.body;
  s.began = began;
  s.ended = std::chrono::steady_clock::now();
  // The entry is complete before the lock is taken. The log is therefore in order of finishing,
  // not arrival; compare `began` for the latter.
  std::lock_guard lock(m_mutex);
  m_seen.push_back(std::move(s));
}

// A later registration for the same method and path replaces the earlier one.
void TestServer::Route(const std::string& method, const std::string& path, Handler handler) {
  const std::string key = method + " " + path;
  bool known = false;
  {
    std::lock_guard lock(m_mutex);
    known = m_routes.count(key) != 0;
    m_routes[key] = std::move(handler);
  }
  // The dispatcher for this key is already with httplib, so swapping the map entry is enough: two
  // Answer calls for one path leave one httplib route.
  if (known) return;
  auto dispatch = [this, key](const httplib::Request& req, httplib::Response& res) {
    auto began = std::chrono::steady_clock::now();
    Handler current;
    {
      std::lock_guard lock(m_mutex);
      // The handler is copied under the lock but called without it. WaitForRelease takes the same
      // mutex, so calling it with the lock held would deadlock.
      current = m_routes[key];
    }
    current(req, res);
    Record(req, began);
  };
  if (method == "POST") m_server.Post(path, dispatch);
  else m_server.Get(path, dispatch);
}

void TestServer::Post(const std::string& path, Handler handler) { Route("POST", path, std::move(handler)); }
void TestServer::Get(const std::string& path, Handler handler) { Route("GET", path, std::move(handler)); }

void TestServer::Answer(const std::string& path, std::string body, int status) {
  Post(path, [body, status](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/x-protobuf");
  });
}

std::vector<SeenRequest> TestServer::Seen() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::vector<SeenRequest> TestServer::SeenAt(const std::string& path) const {
  std::vector<SeenRequest> out;
  for (auto& s : Seen())
    if (s.path == path) out.push_back(s);
  return out;
}

void TestServer::WaitForRelease(std::chrono::milliseconds limit) {
  std::unique_lock lock(m_mutex);
  // The flag is the wait's predicate, so a Release that came earlier is not missed, and later
  // waits return at once.
  m_released.wait_for(lock, limit, [this] { return m_isReleased; });
}

void TestServer::Release() {
  {
    std::lock_guard lock(m_mutex);
    m_isReleased = true;
  }
  m_released.notify_all();
}

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then reads the choice back.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // never listened: connecting is refused
  return ntohs(addr.sin_port);
}

}  // namespace test
