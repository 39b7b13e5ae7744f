#pragma once
// The local game server: every operation of the service table under "/api", protobuf in and out,
// over TLS, with the state in one SQLite database in the data folder.
//
// Answers: HTTP 200 with the code in the response head for everything the operation decides
// (0 success, ErrorCodes.h otherwise); HTTP 400 for a body that is not the operation's request,
// 413 for a body over the limit (however it is framed or encoded: it is cut while it is read),
// 415 for another content type, 500 for a fault of the server itself. A request that needs a
// login and has none is answered before its body is read. Each request runs in one database
// transaction: an error answer leaves nothing changed.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "server/Database.h"
#include "server/Settings.h"

namespace server {

struct Route;
class Router;
class StaticFolder;
class TlsListener;

// One API request as it arrives, without the transport.
struct ApiRequest {
  std::string path;  // the service path ("/user/home"), without "/api"
  std::string contentType;
  std::string authorization;  // the Authorization header
  std::string host;
  std::string userAgent;
  std::string remoteAddress = "127.0.0.1";
};

struct ApiAnswer {
  int status = 200;
  std::string body;  // the encoded response message; empty for 404
};

class GameServer {
 public:
  // Seconds since the epoch, UTC. Tests set their own clock to move days by hand.
  using Clock = std::function<std::int64_t()>;
  using PasswordHasher = std::function<std::string(std::string_view password)>;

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
  // Serve() has begun. A stopped server is not started again.
  void Stop();

  // Answers one API request whose body has been read, as the HTTP path does (the same checks, in
  // the same order); needs no socket.
  ApiAnswer HandleApi(const ApiRequest& request, std::string_view body);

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
  // The password hash (salted PBKDF2 by default); tests watch what runs around it.
  void SetPasswordHasher(PasswordHasher hasher);
  std::string HashPassword(std::string_view password) const;

  // Counts an account made for a client at `address` at `now` (seconds); false, counting nothing,
  // when that address has made its most accounts in the minute before.
  bool TakeNewAccount(const std::string& address, std::int64_t now);

  // A connection of its own for looking into the database (tests, tools); not used by requests.
  Database& Db() { return m_inspect; }

 private:
  struct Pending;
  bool BeforeBody(const ApiRequest& request, Pending& pending, ApiAnswer& out);
  void WithBody(Pending& pending, std::string_view body, ApiAnswer& out);

  ServerSettings m_settings;
  Database m_inspect;
  DatabasePool m_pool;
  std::unique_ptr<Router> m_router;
  std::unique_ptr<TlsListener> m_listener;
  std::unique_ptr<std::map<std::string, Route, std::less<>>> m_routes;
  std::unique_ptr<StaticFolder> m_files;
  std::unique_ptr<StaticFolder> m_assets;
  mutable std::mutex m_stateMutex;
  std::shared_ptr<const Switches> m_switches;
  Clock m_clock;
  PasswordHasher m_hasher;
  std::mutex m_newAccountsMutex;
  std::map<std::string, std::deque<std::int64_t>, std::less<>> m_newAccounts;  // times, by address
  int m_port = 0;
  std::thread m_thread;
};

}  // namespace server
