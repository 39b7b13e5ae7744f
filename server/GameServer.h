#pragma once
// The local game server: every operation of the service table under "/api", protobuf in and out,
// over TLS, with the state in one SQLite database in the data folder.
//
// Answers: HTTP 200 with the code in the response head for everything the operation decides
// (0 success, ErrorCodes.h otherwise); HTTP 400 for a body that is not the operation's request,
// 413 for a body over the limit, 415 for another content type, 500 for a fault of the server
// itself. Each request runs in one database transaction: an error answer leaves nothing changed.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/Database.h"
#include "server/Settings.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct Route;

class GameServer {
 public:
  // Seconds since the epoch, UTC. Tests set their own clock to move days by hand.
  using Clock = std::function<std::int64_t()>;

  // Opens the database and makes the certificate when it is missing; throws on failure.
  explicit GameServer(ServerSettings settings);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds the listen address and port (0: a free one); answers the bound port.
  int Bind();
  // Serves on the calling thread until Stop(); assumes Bind() succeeded.
  void Serve();
  // Bind() and Serve() on a thread of its own; answers the bound port.
  int Start();
  // Stops serving and waits for the thread Start() made; safe from any thread, also before
  // Serve() has begun (it then returns at once). A stopped server is not started again.
  void Stop();

  int Port() const { return m_port; }
  const ServerSettings& Settings() const { return m_settings; }
  // The PEM file the client trusts (--ca-file): ca.pem when the certificate was made here,
  // otherwise the configured certificate itself.
  std::filesystem::path CaFile() const;

  Switches CurrentSwitches() const;
  // Replaces the error switches, redirect and faults; throws SettingsError for a redirect that is
  // not an http or https address.
  void SetSwitches(Switches switches);
  void SetClock(Clock clock);
  std::int64_t Now() const;

  Database& Db() { return m_db; }

  // Answers one API request without a socket, as if it had been posted to "/api" + `path` (fuzzing and
  // tests); an unknown path answers 404. Defined in DirectDispatch.cpp.
  void Dispatch(const std::string& path, const httplib::Request& req, httplib::Response& res);

 private:
  void Handle(const Route& route, const std::string& path, const httplib::Request& req, httplib::Response& res);

  ServerSettings m_settings;
  Database m_db;
  std::unique_ptr<httplib::SSLServer> m_http;
  std::unique_ptr<std::map<std::string, Route, std::less<>>> m_routes;
  mutable std::mutex m_stateMutex;
  std::shared_ptr<const Switches> m_switches;
  Clock m_clock;
  int m_port = 0;
  std::atomic<bool> m_serving{false};
  std::atomic<bool> m_stopRequested{false};
  std::thread m_thread;
};

}  // namespace server
