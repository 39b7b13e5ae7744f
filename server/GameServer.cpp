/*
 * Builds the server and carries each API request from its header to its encoded answer. The
 * constructor opens the database, makes sure of a certificate, fills the route table and registers
 * the HTTP handlers. A request then passes two stages: BeforeBody settles what the header alone
 * can decide, and WithBody parses the body and runs the route's handler in a transaction; Pending
 * carries the state between them. The socket path and HandleApi share both stages. Switches, clock
 * and hasher can be replaced while requests run, so they are reached under m_stateMutex.
 */
#include "server/GameServer.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <limits>
#include <system_error>

#include "api/ServiceTable.h"
#include "engine/Log.h"
#include "server/Certificates.h"
#include "server/Crypto.h"
#include "server/Service.h"
#include "server/StaticFiles.h"
#include "server/Store.h"
#include "server/TlsListener.h"

namespace server {

// The HTTP layer's routing and request parsing, fed by the server's own connections.
class Router : public httplib::Server {
 public:
  // The HTTP layer stops streaming an answer once it believes its own listen socket closed; the
  // sockets are ours, so it is told one is open (the value is never used as a descriptor).
  Router() {
    svr_sock_ = std::numeric_limits<int>::max();
    // An error answered before the head was read whole (junk, a head cut at its deadline) ends
    // its connection, and says so.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      if (!t_headRead) res.set_header("Connection", "close");
      return HandlerResponse::Unhandled;
    }));
  }
  // Ranges are left to the static files, which bound them; the HTTP layer would apply them to any
  // answer as asked.
  bool Process(httplib::Stream& stream, bool closeAfter, bool& closed) {
    // Cleared for each request, since a thread that read an earlier head whole would otherwise
    // still carry true into this one.
    t_headRead = false;
    return process_request(stream, closeAfter, closed, [](httplib::Request& req) {
      // Drops only the parsed ranges; the Range header itself stays, and the file handlers pass it
      // on as text.
      req.ranges.clear();
      t_headRead = true;
      RequestHeadReceived();
    });
  }

 private:
  // The error handler captures nothing and learns of the head through this flag; one per thread
  // keeps connections served side by side apart.
  static thread_local bool t_headRead;
};

thread_local bool Router::t_headRead = false;

namespace {

constexpr std::string_view kApiPrefix = "/api";
// Must stay in lower case: IsProtobuf lowers only the received side before comparing.
constexpr std::string_view kContentType = "application/x-protobuf";
constexpr std::string_view kDebugPath = "/debug/command";

// Called from the initializer of m_inspect, which is declared before m_pool, so the folder exists
// before either opens the database file.
std::string PrepareDataDir(const ServerSettings& s) {
  std::error_code ec;
  std::filesystem::create_directories(s.dataDir, ec);
  if (ec) throw std::runtime_error("cannot create the data folder " + s.dataDir.string() + ": " + ec.message());
  return (s.dataDir / "matchtale.db").string();
}

void CheckRedirect(const std::string& url) {
  if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://"))
    throw SettingsError("the redirect host must be an http or https address");
}

std::vector<std::string> CertificateHosts(const ServerSettings& s) {
  std::vector<std::string> hosts{"localhost", "127.0.0.1", "::1"};
  if (s.listen != "0.0.0.0" && s.listen != "::" && std::find(hosts.begin(), hosts.end(), s.listen) == hosts.end())
    hosts.push_back(s.listen);
  return hosts;
}

ApiAnswer Encoded(int status, const google::protobuf::Message& message) { return {status, api::Encode(message)}; }

ApiAnswer Head(int status, int code, const std::string& text) {
  api::DefaultResponse d;
  d.mutable_head()->set_code(code);
  d.mutable_head()->set_message(text);
  return Encoded(status, d);
}

// Empty for a missing header, another scheme or a prefix in other case ("bearer x"); callers treat
// all of these as no token.
std::string BearerOf(std::string_view value) {
  constexpr std::string_view kBearer = "Bearer ";
  return value.starts_with(kBearer) ? std::string(value.substr(kBearer.size())) : std::string();
}

// "application/x-protobuf" exactly, in any case, parameters after ';' allowed.
bool IsProtobuf(std::string_view contentType) {
  // Without a ';' find gives npos and substr keeps the whole value.
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  // The sizes are compared first because std::equal reads as many characters of kContentType as
  // type has.
  return type.size() == kContentType.size() &&
         std::equal(type.begin(), type.end(), kContentType.begin(), [](char a, char b) {
           // The cast matters: tolower is undefined for a negative char, which a header byte above
           // 127 can be.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool IsLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1";
}

// A password is kept as a salted PBKDF2 hash and never read back.
std::string Pbkdf2(std::string_view password) {
  // A fresh salt for each call, so the same password gives a different string every time.
  std::string salt = RandomBytes(16);
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 100000,
                        EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("password hashing failed");
  // Four fields split by '$': scheme, iterations, salt (32 hex digits) and hash (64). The
  // iteration count is written out here as well as in the call above, and the two must change
  // together.
  return "pbkdf2-sha256$100000$" + ToHex(salt) + "$" + ToHex(std::string_view(reinterpret_cast<char*>(out), sizeof out));
}

// The byte budget for a body limit of 1 MiB comes to 2 * 1048576 + 65536 = 2162688 bytes.
ConnectionLimits LimitsOf(const ServerSettings& s) {
  ConnectionLimits l;
  l.maxConnections = s.maxConnections;
  l.maxConnectionsPerAddress = s.maxConnectionsPerAddress;
  l.requestTimeoutMs = s.requestTimeoutMs;
  l.stallGraceMs = s.stallGraceMs;
  l.keepAliveTimeoutMs = s.keepAliveTimeoutMs;
  l.keepAliveMaxRequests = s.keepAliveMaxRequests;
  // Room for the header and for the framing of a chunked or compressed body.
  l.requestByteBudget = 2 * s.maxBodyBytes + (64u << 10);
  return l;
}

}  // namespace

// A request between its header and its body.
struct GameServer::Pending {
  // Points into the route table, which is filled in the constructor before serving starts; map
  // nodes do not move.
  const Route* route = nullptr;
  std::string path;
  // The set in force when the request came in. Holding it keeps both stages on the same switches,
  // and fault pointers valid, even if SetSwitches replaces them meanwhile.
  std::shared_ptr<const Switches> switches;
  ApiRequest request;
  // Taken once, so the token's expiry and the handler are judged by the same time.
  std::int64_t now = 0;
  // 0 means no account: no token, or one that names none.
  std::int64_t accountId = 0;
  std::string deviceHash;
};

GameServer::GameServer(ServerSettings settings)
    : m_settings(std::move(settings)),
      m_inspect(PrepareDataDir(m_settings)),
      m_pool((m_settings.dataDir / "matchtale.db").string(), m_settings.threads),
      m_router(std::make_unique<Router>()),
      m_routes(std::make_unique<RouteTable>()),
      m_clock([] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      }),
      m_hasher(Pbkdf2) {
  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  CheckRedirect(m_settings.switches.redirectHost);
  m_switches = std::make_shared<const Switches>(m_settings.switches);
  // The tables must exist before the products are written and before the pool's connections serve
  // a request.
  CreateSchema(m_inspect);
  ReplaceProducts(m_inspect, m_settings.products);

  if (EnsureCertificate({m_settings.CertPath(), m_settings.KeyPath(), m_settings.CaPath()},
                        CertificateHosts(m_settings)))
    engine::Log::Info("made a TLS certificate {} and its CA {}", m_settings.CertPath().string(),
                      m_settings.CaPath().string());
  m_listener = std::make_unique<TlsListener>(
      m_settings.CertPath().string(), m_settings.KeyPath().string(), LimitsOf(m_settings),
      [this](httplib::Stream& s, bool closeAfter, bool& closed) { return m_router->Process(s, closeAfter, closed); });

  AddAccountRoutes(*m_routes);
  AddUserRoutes(*m_routes);
  AddFriendRoutes(*m_routes);
  AddPresentRoutes(*m_routes);
  AddPurchaseRoutes(*m_routes);
  AddDebugRoutes(*m_routes);
  // An operation without a handler stops the start here instead of showing up later as a 404.
  for (const auto& op : api::ServiceTable())
    if (m_routes->find(op.path) == m_routes->end()) throw std::logic_error("no handler for " + std::string(op.path));

  // One pattern for the whole API; the service path is looked up in the table.
  m_router->Post(std::string(kApiPrefix) + "/.*", [this](const httplib::Request& req, httplib::Response& res,
                                                       const httplib::ContentReader& reader) {
    // "/api/user/home" becomes "/user/home", the form the route table is keyed by. Absent headers
    // come out as empty strings.
    ApiRequest r{req.path.substr(kApiPrefix.size()), req.get_header_value("Content-Type"),
                 req.get_header_value("Authorization"), req.get_header_value("Host"),
                 req.get_header_value("User-Agent"), req.remote_addr};
    Pending pending;
    ApiAnswer answer;
    // Stays false unless the reader delivered the body to its end; the choice between keeping and
    // closing the connection below rests on it.
    bool bodyRead = false;
    const std::string encoding = req.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity" && encoding != "gzip" && encoding != "deflate" && encoding != "br") {
      // The HTTP layer would pass an encoding it does not know through undecoded.
      answer = Head(415, kBadRequest, "unsupported content encoding");
    } else if (!BeforeBody(r, pending, answer)) {
      // Counted as it is decoded, so neither chunks nor compression get past the limit; a
      // declared length over it is refused by the HTTP layer itself (413).
      const std::size_t limit = m_settings.maxBodyBytes;
      std::string body;
      bool over = false;
      bodyRead = reader([&](const char* data, std::size_t size) {
        // Tested before the append, so the buffer never grows past the limit. With a limit of 100
        // and 60 bytes held, a piece of 40 fits and one of 41 stops the reading.
        if (body.size() + size > limit) {
          over = true;
          return false;
        }
        body.append(data, size);
        return true;
      });
      // The limit can be hit in the callback above or in the HTTP layer, which sets 413 itself;
      // both end in the same encoded answer.
      if (over || (!bodyRead && res.status == 413)) answer = Head(413, kBadRequest, "the body is over the limit");
      else if (!bodyRead) answer = Head(400, kBadRequest, "the body could not be read");
      else WithBody(pending, body, answer);
    } else if (req.has_header("Content-Length") &&
               req.get_header_value<std::uint64_t>("Content-Length") <= m_settings.maxBodyBytes) {
      // Answered from the header alone; a small declared body is dropped unparsed to keep the
      // connection.
      std::size_t taken = 0;
      // The declared length counts bytes as sent, while this counts them as delivered after
      // decoding, so a small compressed body can still pass the limit; the reading then stops and
      // the connection closes.
      bodyRead = reader([&](const char*, std::size_t size) { return (taken += size) <= m_settings.maxBodyBytes; });
    }
    // A body left unread cannot be told apart from the next request.
    if (!bodyRead && req.get_header_value("Content-Length") != "0") {
      res.set_header("Connection", "close");
      CloseConnectionAfterAnswer();
    }
    // Set after the reading, because the reader may have left a status of its own in res.
    res.status = answer.status;
    // Only the empty 404 of an unknown path goes out without a body and content type.
    if (!answer.body.empty() || answer.status != 404) res.set_content(answer.body, std::string(kContentType));
  });

  // Static files (the content catalogue and its files) are served from here once they exist; a
  // content build puts the asset bundles in "assets" beside the files folder.
  if (!m_settings.filesDir.empty()) {
    m_files = std::make_unique<StaticFolder>(m_settings.filesDir);
    const std::filesystem::path assets = m_settings.filesDir.parent_path() / "assets";
    // The error_code overload turns an unreadable path into "no folder" instead of an exception.
    // The test runs once, here, so a folder added later is not served by this instance.
    std::error_code ec;
    if (std::filesystem::is_directory(assets, ec)) m_assets = std::make_unique<StaticFolder>(assets);
  }
  m_router->Get("/files/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    if (!m_files) return void(res.status = 404);
    m_files->Serve(req.matches[1].str(), req.get_header_value("Range"), res);
  });
  m_router->Get("/assets/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    if (!m_assets) return void(res.status = 404);
    m_assets->Serve(req.matches[1].str(), req.get_header_value("Range"), res);
  });

  m_router->set_payload_max_length(m_settings.maxBodyBytes);
  m_router->set_keep_alive_max_count(static_cast<std::size_t>(m_settings.keepAliveMaxRequests));
  // The HTTP layer takes whole seconds: 2500 ms becomes 2, and 400 ms, which would round down to
  // 0, becomes 1.
  m_router->set_keep_alive_timeout(std::max(1, m_settings.keepAliveTimeoutMs / 1000));
  m_router->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    engine::Log::Error("{}: unexpected failure", req.path);
    // The code 0 equals kOk, so only the HTTP status marks this as a failure. The exception's text
    // goes neither to the client nor to the log.
    ApiAnswer a = Head(500, 0, "internal error");
    res.status = a.status;
    res.set_content(a.body, std::string(kContentType));
  });
}

// Destroying a std::thread that is still joinable ends the process, so the serving thread has to
// be joined first.
GameServer::~GameServer() { Stop(); }

int GameServer::Bind() {
  m_port = m_listener->Bind(m_settings.listen, m_settings.port);
  return m_port;
}

void GameServer::Serve() { m_listener->Serve(); }

// Binding happens on the caller's thread, so a failure to bind surfaces here and the port is known
// before serving begins.
int GameServer::Start() {
  int port = Bind();
  m_thread = std::thread([this] { Serve(); });
  return port;
}

void GameServer::Stop() {
  // The listener goes first: the thread ends only when Serve() returns, and the join would
  // otherwise wait for ever.
  if (m_listener) m_listener->Stop();
  if (m_thread.joinable()) m_thread.join();
}

// A sliding window of 60 seconds. With a limit of 3 and accounts made at 100, 110 and 130, a
// fourth at 159 is refused; at 160 the first has left the window and it is counted.
bool GameServer::TakeNewAccount(const std::string& address, std::int64_t now) {
  constexpr std::int64_t kWindow = 60;
  std::lock_guard lock(m_newAccountsMutex);
  // Addresses quiet for a minute are forgotten, so many addresses cannot grow the table for ever.
  if (m_newAccounts.size() > 4096)
    std::erase_if(m_newAccounts, [&](const auto& entry) { return entry.second.back() <= now - kWindow; });
  // Creates an empty list for a new address. Times are appended as they come, so the oldest stands
  // at the front.
  auto& times = m_newAccounts[address];
  while (!times.empty() && times.front() <= now - kWindow) times.pop_front();
  // A refused attempt is not recorded, so trying again does not lengthen the wait.
  if (static_cast<int>(times.size()) >= m_settings.newAccountsPerAddressPerMinute) return false;
  times.push_back(now);
  return true;
}

std::filesystem::path GameServer::CaFile() const {
  return std::filesystem::exists(m_settings.CaPath()) ? m_settings.CaPath() : m_settings.CertPath();
}

// Answers a copy, which the caller may change and hand back to SetSwitches.
Switches GameServer::CurrentSwitches() const {
  std::lock_guard lock(m_stateMutex);
  return *m_switches;
}

void GameServer::SetSwitches(Switches switches) {
  CheckRedirect(switches.redirectHost);
  // Bounds how long a fault can hold a serving thread: 60000 becomes 10000, and a negative delay
  // 0.
  for (auto& [path, fault] : switches.faults) fault.delayMs = std::clamp(fault.delayMs, 0, 10000);
  // Built before the lock is taken and then swapped in whole; requests under way keep the set they
  // hold.
  auto next = std::make_shared<const Switches>(std::move(switches));
  std::lock_guard lock(m_stateMutex);
  m_switches = std::move(next);
}

void GameServer::SetClock(Clock clock) {
  std::lock_guard lock(m_stateMutex);
  m_clock = std::move(clock);
}

// The clock runs with m_stateMutex held, so a clock function must not call back into methods that
// take this lock.
std::int64_t GameServer::Now() const {
  std::lock_guard lock(m_stateMutex);
  return m_clock();
}

void GameServer::SetPasswordHasher(PasswordHasher hasher) {
  std::lock_guard lock(m_stateMutex);
  m_hasher = std::move(hasher);
}

std::string GameServer::HashPassword(std::string_view password) const {
  // The hasher is copied out and run without the lock; a slow hash would otherwise stall every
  // request that needs the switches or the time.
  PasswordHasher hasher;
  {
    std::lock_guard lock(m_stateMutex);
    hasher = m_hasher;
  }
  return hasher(password);
}

ApiAnswer GameServer::HandleApi(const ApiRequest& request, std::string_view body) {
  Pending pending;
  ApiAnswer answer;
  if (BeforeBody(request, pending, answer)) return answer;
  // The socket path counts while it reads; here the body is already whole, so its size is checked
  // at the same point in the order.
  if (body.size() > m_settings.maxBodyBytes) return Head(413, kBadRequest, "the body is over the limit");
  WithBody(pending, body, answer);
  return answer;
}

// True means out holds the final answer and the body is not needed; false means p is filled for
// WithBody. The order of the checks decides which answer wins: during maintenance, a request
// without a login is told of the maintenance.
bool GameServer::BeforeBody(const ApiRequest& request, Pending& p, ApiAnswer& out) {
  auto it = m_routes->find(request.path);
  if (it == m_routes->end()) {
    out = {404, {}};
    return true;
  }
  p.route = &it->second;
  p.path = it->first;
  p.request = request;
  {
    std::lock_guard lock(m_stateMutex);
    p.switches = m_switches;
  }
  if (!IsProtobuf(request.contentType)) {
    out = Head(415, kBadRequest, "the body must be application/x-protobuf");
    return true;
  }
  // The debug command stays reachable so a developer can switch the errors off again.
  const bool isDebug = p.path == kDebugPath;
  if (!isDebug && p.switches->maintenance) {
    out = Head(200, kMaintenance, p.switches->maintenanceMessage);
    return true;
  }
  if (isDebug && !m_settings.debugCommands) {
    out = Head(200, kDebugDisabled, "debug commands are off");
    return true;
  }
  if (isDebug && !IsLoopback(request.remoteAddress)) {
    out = Head(200, kDebugDisabled, "debug commands are answered only on loopback");
    return true;
  }
  p.now = Now();
  std::string bearer = BearerOf(request.authorization);
  // A token is looked up for open routes too, so their handlers know the account if there is one;
  // a token that names none stops only LoggedIn routes.
  if (!bearer.empty()) {
    try {
      // The handle ends with this block, so a slow upload does not keep a database connection
      // busy.
      auto db = m_pool.Acquire();
      p.accountId = db->Transaction(TxKind::Read, false, [&] {
        return AccountOfToken(*db, TokenHash(bearer), p.now, &p.deviceHash);
      });
    } catch (const std::exception& e) {
      engine::Log::Error("{}: {}", p.path, e.what());
      out = Head(500, 0, "internal error");
      return true;
    }
  }
  if (p.route->access == Access::LoggedIn && p.accountId == 0) {
    out = Head(200, kLoginRequired, bearer.empty() ? "login required" : "the login has expired");
    return true;
  }
  return false;
}

// Expects BeforeBody to have returned false for p. Every path out of here fills out.
void GameServer::WithBody(Pending& p, std::string_view body, ApiAnswer& out) {
  const Route& route = *p.route;
  const Switches& switches = *p.switches;
  const bool isDebug = p.path == kDebugPath;
  std::unique_ptr<google::protobuf::Message> request;
  try {
    request = route.parse(body);
  } catch (const api::ParseError& e) {
    engine::Log::Warn("{}: malformed request ({})", p.path, e.Reason());
    out = Head(400, kBadRequest, "malformed request");
    return;
  }
  const api::CommonRequest& head = route.requestHead(*request);
  // A required version of 0 lets every client in. The debug command is exempt here as well, so the
  // switch can be undone from any version.
  if (!isDebug && switches.requiredVersion != 0 && head.version() != switches.requiredVersion) {
    out = Head(200, kOtherVersion, switches.otherVersionMessage);
    return;
  }
  const Fault* fault = nullptr;
  if (auto it = switches.faults.find(p.path); it != switches.faults.end()) fault = &it->second;
  // Slept before a connection is taken from the pool, so delayed requests do not starve the
  // others.
  if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  auto finish = [&](ApiAnswer& a) {
    if (!fault) return;
    if (fault->httpStatus != 0) a.status = fault->httpStatus;
    // Cuts the encoded message short: 9 bytes become 4.
    if (fault->truncate) a.body.resize(a.body.size() / 2);
  };
  // A fault of this kind stands in for the handler, which does not run, so no state changes.
  if (fault && !fault->afterHandling) {
    out = Head(200, fault->code, fault->message);
    finish(out);
    return;
  }

  std::string prepared;
  try {
    // Runs before the connection and transaction are taken, so slow work done here holds up no
    // database user.
    if (route.prepare) prepared = route.prepare(*this, *request);
  } catch (const std::exception& e) {
    engine::Log::Error("{}: {}", p.path, e.what());
    out = Head(500, 0, "internal error");
    return;
  }
  auto db = m_pool.Acquire();
  Call call{.db = *db, .settings = m_settings, .switches = switches, .server = *this};
  call.now = p.now;
  call.accountId = p.accountId;
  call.deviceHash = p.deviceHash;
  call.bearer = BearerOf(p.request.authorization);
  call.host = p.request.host;
  call.userAgent = p.request.userAgent;
  call.contentType = p.request.contentType;
  call.remoteAddress = p.request.remoteAddress;
  call.prepared = std::move(prepared);
  std::unique_ptr<google::protobuf::Message> response;
  int code = 0;
  try {
    TxKind kind = route.tx;
    for (;;) {
      // Each pass starts from a fresh message and an empty token; a second run would otherwise add
      // to what the failed one left behind.
      response = route.newResponse();
      call.issuedToken.clear();
      try {
        db->Transaction(kind, route.durable, [&] { route.handle(call, *request, *response); });
        break;
      } catch (const DatabaseError& e) {
        // A read that had to write found the lock taken or its snapshot stale: once more as a write.
        if (!e.IsBusy() || kind == TxKind::Write) throw;
        // At most one retry: a busy error in the second pass finds kind already at Write and is
        // thrown on.
        kind = TxKind::Write;
      }
    }
  } catch (const AppError& e) {
    // Thrown out through Transaction, so the handler's changes are dropped. The text goes to the
    // client, unlike that of other exceptions, which is only logged.
    code = e.Code();
    api::DefaultResponse d;
    d.mutable_head()->set_code(code);
    d.mutable_head()->set_message(e.what());
    response = std::make_unique<api::DefaultResponse>(std::move(d));
  } catch (const std::exception& e) {
    engine::Log::Error("{}: {}", p.path, e.what());
    out = Head(500, 0, "internal error");
    return;
  }
  // After an AppError the response is a DefaultResponse whatever the route's own type is, and
  // route.responseHead is only for the latter.
  auto* responseHead = dynamic_cast<api::DefaultResponse*>(response.get())
                           ? static_cast<api::DefaultResponse*>(response.get())->mutable_head()
                           : route.responseHead(*response);
  // A token is handed out only if the handler succeeded, since a failed one had its changes
  // undone.
  if (code == 0 && !call.issuedToken.empty()) responseHead->set_access_token(call.issuedToken);
  // Only faults with afterHandling get this far. The handler's changes are already committed, so
  // the client sees an error for something that did happen.
  if (fault) {
    responseHead->set_code(fault->code);
    responseHead->set_message(fault->message);
  }
  if (m_settings.logRequests) engine::Log::Debug("{} -> {}", p.path, responseHead->code());
  out = Encoded(200, *response);
  finish(out);
}

}  // namespace server
