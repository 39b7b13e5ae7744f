#pragma once
// A small HTTPS server for the client tests, on 127.0.0.1 with a port the system picks. Tests register
// handlers by method and path; every request is recorded (method, path, host, headers, body, arrival
// and end times) so a test can check what reached the server and in which order. The server's own
// threads belong to the test harness, not to the code under test.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestTls.h"

namespace test {

struct SeenRequest {
  std::string method;
  std::string path;
  std::string host;
  std::multimap<std::string, std::string> headers;  // as sent, names in their own case
  std::string body;
  std::chrono::steady_clock::time_point began, ended;
  bool HasHeader(const std::string& name) const;
  std::string Header(const std::string& name) const;
};

class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit TestServer(const TestCertificates& certs);
  ~TestServer();

  void Post(const std::string& path, Handler handler);
  void Get(const std::string& path, Handler handler);
  // Answers POST `path` with a fixed body (HTTP 200, protobuf content type).
  void Answer(const std::string& path, std::string body, int status = 200);

  int port() const { return m_port; }
  std::string BaseUrl(const std::string& host = "127.0.0.1") const;

  std::vector<SeenRequest> Seen() const;
  std::vector<SeenRequest> SeenAt(const std::string& path) const;

  // Blocks a handler until Release (or at most `limit`), so a test can outwait a client time-out.
  void WaitForRelease(std::chrono::milliseconds limit);
  void Release();

 private:
  void Record(const httplib::Request& req, std::chrono::steady_clock::time_point began);
  void Route(const std::string& method, const std::string& path, Handler handler);
  httplib::SSLServer m_server;
  std::map<std::string, Handler> m_routes;  // "METHOD path" -> the latest handler
  std::thread m_thread;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<SeenRequest> m_seen;
  std::condition_variable m_released;
  bool m_isReleased = false;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int ClosedPort();

}  // namespace test
