#include "server/GameServer.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <system_error>

#include "api/ServiceTable.h"
#include "engine/Log.h"
#include "server/Certificates.h"
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

constexpr std::string_view kApiPrefix = "/api";
constexpr std::string_view kContentType = "application/x-protobuf";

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

void Answer(httplib::Response& res, int status, const google::protobuf::Message& message) {
  res.status = status;
  res.set_content(api::Encode(message), std::string(kContentType));
}

void AnswerHead(httplib::Response& res, int status, int code, const std::string& text) {
  api::DefaultResponse d;
  d.mutable_head()->set_code(code);
  d.mutable_head()->set_message(text);
  Answer(res, status, d);
}

std::string BearerOf(const httplib::Request& req) {
  std::string value = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  return value.starts_with(kBearer) ? value.substr(kBearer.size()) : std::string();
}

}  // namespace

GameServer::GameServer(ServerSettings settings)
    : m_settings(std::move(settings)),
      m_db(PrepareDataDir(m_settings)),
      m_routes(std::make_unique<RouteTable>()),
      m_clock([] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
      }) {
  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  CheckRedirect(m_settings.switches.redirectHost);
  m_switches = std::make_shared<const Switches>(m_settings.switches);
  CreateSchema(m_db);
  ReplaceProducts(m_db, m_settings.products);

  if (EnsureCertificate({m_settings.CertPath(), m_settings.KeyPath(), m_settings.CaPath()},
                        CertificateHosts(m_settings)))
    engine::Log::Info("made a TLS certificate {} and its CA {}", m_settings.CertPath().string(),
                      m_settings.CaPath().string());
  m_http = std::make_unique<httplib::SSLServer>(m_settings.CertPath().c_str(), m_settings.KeyPath().c_str());
  if (!m_http->is_valid())
    throw std::runtime_error("cannot load the TLS certificate " + m_settings.CertPath().string() + " and key");

  AddAccountRoutes(*m_routes);
  AddUserRoutes(*m_routes);
  AddFriendRoutes(*m_routes);
  AddPresentRoutes(*m_routes);
  AddPurchaseRoutes(*m_routes);
  AddDebugRoutes(*m_routes);
  for (const auto& op : api::ServiceTable()) {
    auto it = m_routes->find(op.path);
    if (it == m_routes->end()) throw std::logic_error("no handler for " + std::string(op.path));
    std::string path(op.path);
    const Route* route = &it->second;
    m_http->Post(std::string(kApiPrefix) + path, [this, route, path](const httplib::Request& req, httplib::Response& res) {
      Handle(*route, path, req, res);
    });
  }

  // Static files (the content catalogue and its files) are served from here once they exist.
  if (!m_settings.filesDir.empty() && !m_http->set_mount_point("/files", m_settings.filesDir.string()))
    throw std::runtime_error("the files folder " + m_settings.filesDir.string() + " does not exist");
  // A content build puts the asset bundles in "assets" beside the files folder.
  if (!m_settings.filesDir.empty()) {
    const std::filesystem::path assets = m_settings.filesDir.parent_path() / "assets";
    std::error_code ec;
    if (std::filesystem::is_directory(assets, ec)) m_http->set_mount_point("/assets", assets.string());
  }

  std::size_t threads = static_cast<std::size_t>(m_settings.threads);
  m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  m_http->set_payload_max_length(m_settings.maxBodyBytes);
  m_http->set_keep_alive_max_count(100000);
  m_http->set_keep_alive_timeout(5);
  m_http->set_tcp_nodelay(true);
  m_http->set_read_timeout(10);
  m_http->set_write_timeout(10);
  m_http->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    engine::Log::Error("{}: unexpected failure", req.path);
    AnswerHead(res, 500, 0, "internal error");
  });
}

GameServer::~GameServer() { Stop(); }

int GameServer::Bind() {
  int port = m_settings.port;
  bool ok = port == 0 ? (port = m_http->bind_to_any_port(m_settings.listen)) > 0
                      : m_http->bind_to_port(m_settings.listen, port);
  if (!ok) throw std::runtime_error("cannot listen on " + m_settings.listen + ":" + std::to_string(m_settings.port));
  m_port = port;
  return port;
}

void GameServer::Serve() {
  m_serving = true;
  if (!m_stopRequested) m_http->listen_after_bind();
  m_serving = false;
}

int GameServer::Start() {
  int port = Bind();
  m_thread = std::thread([this] { Serve(); });
  return port;
}

void GameServer::Stop() {
  m_stopRequested = true;
  // A stop that comes while Serve() is still entering its loop would be lost; wait (bounded)
  // until the loop runs, then stop it.
  for (int i = 0; i < 5000 && m_serving && !m_http->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (m_http) m_http->stop();
  if (m_thread.joinable()) m_thread.join();
}

std::filesystem::path GameServer::CaFile() const {
  return std::filesystem::exists(m_settings.CaPath()) ? m_settings.CaPath() : m_settings.CertPath();
}

Switches GameServer::CurrentSwitches() const {
  std::lock_guard lock(m_stateMutex);
  return *m_switches;
}

void GameServer::SetSwitches(Switches switches) {
  CheckRedirect(switches.redirectHost);
  for (auto& [path, fault] : switches.faults) fault.delayMs = std::clamp(fault.delayMs, 0, 10000);
  auto next = std::make_shared<const Switches>(std::move(switches));
  std::lock_guard lock(m_stateMutex);
  m_switches = std::move(next);
}

void GameServer::SetClock(Clock clock) {
  std::lock_guard lock(m_stateMutex);
  m_clock = std::move(clock);
}

std::int64_t GameServer::Now() const {
  std::lock_guard lock(m_stateMutex);
  return m_clock();
}

void GameServer::Handle(const Route& route, const std::string& path, const httplib::Request& req,
                        httplib::Response& res) {
  std::shared_ptr<const Switches> switches;
  {
    std::lock_guard lock(m_stateMutex);
    switches = m_switches;
  }
  std::string contentType = req.get_header_value("Content-Type");
  if (!contentType.starts_with(kContentType)) {
    AnswerHead(res, 415, kBadRequest, "the body must be application/x-protobuf");
    return;
  }
  std::unique_ptr<google::protobuf::Message> request;
  try {
    request = route.parse(req.body);
  } catch (const api::ParseError& e) {
    engine::Log::Warn("{}: malformed request ({})", path, e.Reason());
    AnswerHead(res, 400, kBadRequest, "malformed request");
    return;
  }
  const api::CommonRequest& head = route.requestHead(*request);

  // The debug command stays reachable so a developer can switch the errors off again.
  bool isDebug = path == "/debug/command";
  if (!isDebug && switches->maintenance) {
    AnswerHead(res, 200, kMaintenance, switches->maintenanceMessage);
    return;
  }
  if (!isDebug && switches->requiredVersion != 0 && head.version() != switches->requiredVersion) {
    AnswerHead(res, 200, kOtherVersion, switches->otherVersionMessage);
    return;
  }
  const Fault* fault = nullptr;
  if (auto it = switches->faults.find(path); it != switches->faults.end()) fault = &it->second;
  if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  auto finish = [&](httplib::Response& r) {
    if (!fault) return;
    if (fault->httpStatus != 0) r.status = fault->httpStatus;
    if (fault->truncate) r.body.resize(r.body.size() / 2);
  };
  if (fault && !fault->afterHandling) {
    AnswerHead(res, 200, fault->code, fault->message);
    finish(res);
    return;
  }

  Call call{.db = m_db, .settings = m_settings, .switches = *switches, .server = *this};
  call.now = Now();
  call.bearer = BearerOf(req);
  call.host = req.get_header_value("Host");
  call.userAgent = req.get_header_value("User-Agent");
  call.contentType = contentType;
  auto response = route.newResponse();
  int code = 0;
  try {
    m_db.Transaction([&] {
      if (!call.bearer.empty())
        call.accountId = AccountOfToken(m_db, TokenHash(call.bearer), call.now, &call.deviceHash);
      if (route.access == Access::LoggedIn && call.accountId == 0)
        throw AppError(kLoginRequired, call.bearer.empty() ? "login required" : "the login has expired");
      route.handle(call, *request, *response);
    });
  } catch (const AppError& e) {
    code = e.Code();
    api::DefaultResponse d;
    d.mutable_head()->set_code(code);
    d.mutable_head()->set_message(e.what());
    response = std::make_unique<api::DefaultResponse>(std::move(d));
  } catch (const std::exception& e) {
    engine::Log::Error("{}: {}", path, e.what());
    AnswerHead(res, 500, 0, "internal error");
    return;
  }
  auto* responseHead = dynamic_cast<api::DefaultResponse*>(response.get())
                           ? static_cast<api::DefaultResponse*>(response.get())->mutable_head()
                           : route.responseHead(*response);
  if (code == 0 && !call.issuedToken.empty()) responseHead->set_access_token(call.issuedToken);
  if (fault) {
    responseHead->set_code(fault->code);
    responseHead->set_message(fault->message);
  }
  engine::Log::Debug("{} -> {}", path, responseHead->code());
  Answer(res, 200, *response);
  finish(res);
}

}  // namespace server
