// Login, the device check, account properties, the master-data list and the ping.
//
// Login: the bearer token, when it is live, names the account; otherwise the device's link does;
// otherwise a new account is made and linked to the device. The public id the client sends is
// only a hint and never grants access: public ids are shown to other players. Every successful
// login issues a fresh token. The answer's expiry flag says the account holds save data the device
// has not seen (its sync mark is behind the account's revision); such a device may not upload.
#include <nlohmann/json.hpp>

#include "server/Crypto.h"
#include "server/GameServer.h"
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

std::string DecryptDevice(const Call& call, const std::string& encrypted) {
  auto id = DecryptId(call.settings.crypt, encrypted);
  if (!id || id->empty()) throw AppError(kInvalidDeviceId, "invalid device id");
  return *id;
}

// The host and port of a base address ("https://127.0.0.1:8443" -> "127.0.0.1:8443").
std::string Authority(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  auto slash = url.find('/');
  if (slash != std::string_view::npos) url = url.substr(0, slash);
  std::string out(url);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool ShouldRedirect(const Call& call) {
  const auto& target = call.switches.redirectHost;
  if (target.empty()) return false;
  if (call.switches.redirectAlways) return true;
  std::string host = call.host;
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host != Authority(target);
}

void Login(Call& call, const api::AccountLoginRequest& req, api::AccountLoginResponse& resp) {
  if (ShouldRedirect(call)) {
    resp.set_redirect_host(call.switches.redirectHost);
    return;
  }
  std::string deviceHash = DeviceHash(DecryptDevice(call, req.device_id()));
  std::int64_t account = 0;
  if (!call.bearer.empty()) account = AccountOfToken(call.db, TokenHash(call.bearer), call.now, nullptr);

  Statement linked(call.db, "SELECT account_id FROM devices WHERE device_hash = ?");
  linked.Bind(1, deviceHash);
  std::int64_t linkedAccount = linked.Step() ? linked.Int(0) : 0;
  if (account == 0) account = linkedAccount;
  if (account == 0) {
    if (!call.server.TakeNewAccount(call.remoteAddress, call.now))
      throw AppError(kTooManyAccounts, "too many new accounts from this address; try again in a minute");
    account = CreateAccount(call.db, call.now, call.settings);
  }
  // A device follows the account of its live token; its sync mark starts over. So does that of a linked
  // device that comes without its stored token: it has lost what it held, so the account's save data is
  // newer than the device's and must be restored before the device may upload again.
  if (linkedAccount != account || call.bearer.empty()) {
    Statement link(call.db,
                   "INSERT INTO devices(device_hash, account_id, synced_rev) VALUES(?,?,0) "
                   "ON CONFLICT(device_hash) DO UPDATE SET account_id = excluded.account_id, synced_rev = 0");
    link.Bind(1, deviceHash).Bind(2, account);
    link.Run();
  }
  call.issuedToken = IssueToken(call.db, account, deviceHash, call.now, call.settings.tokenLifetimeDays);

  Statement a(call.db,
              "SELECT a.public_id, a.status, a.save_rev, d.synced_rev FROM accounts a JOIN devices d "
              "ON d.account_id = a.id AND d.device_hash = ? WHERE a.id = ?");
  a.Bind(1, deviceHash).Bind(2, account);
  if (!a.Step()) throw std::runtime_error("account vanished during login");
  resp.set_public_id(a.Text(0));
  resp.set_status(static_cast<api::AccountLoginResponse::Status>(a.Int(1)));
  resp.set_is_savedata_expired(a.Int(2) > a.Int(3) ? 1 : 0);
  resp.set_master(call.settings.masterRevision);
  resp.set_resource(call.settings.resourceRevision);
  auto* summary = resp.mutable_player_summary();
  int level = 0;
  if (auto v = Property(call.db, account, "ServerData.PuzzleLevel")) level = std::atoi(v->c_str());
  summary->set_puzzle_level(level);
  summary->set_coin_count(CoinCount(call.db, account, call.now, call.settings.coinItemId));
}

void Check(Call& call, const api::AccountCheckRequest& req, api::AccountCheckResponse& resp) {
  std::string deviceHash = DeviceHash(DecryptDevice(call, req.device_id()));
  Statement s(call.db,
              "SELECT a.id, a.public_id FROM devices d JOIN accounts a ON a.id = d.account_id WHERE d.device_hash = ?");
  s.Bind(1, deviceHash);
  if (!s.Step()) return;
  std::int64_t account = s.Int(0);
  resp.set_public_id(s.Text(1));
  Statement p(call.db, "SELECT value FROM account_props WHERE account_id = ? AND prop_type = ?");
  p.Bind(1, account).Bind(2, api::PROPTYPE_PROVIDER);
  if (!p.Step()) return;
  auto j = nlohmann::json::parse(p.Text(0), nullptr, false);
  if (!j.is_object()) return;
  if (j.contains("provider") && j["provider"].is_string()) resp.set_provider(j["provider"].get<std::string>());
  if (j.contains("id")) {
    if (j["id"].is_number_integer()) resp.set_provider_id(j["id"].get<std::int32_t>());
    else if (j["id"].is_string()) resp.set_provider_id(std::atoi(j["id"].get<std::string>().c_str()));
  }
}

constexpr std::size_t kMaxPropLength = 4096;

// The slow hash runs before the transaction, so it holds no lock.
std::string HashNewPassword(const GameServer& server, const api::AccountPropsRequest& req) {
  const std::string& value = req.prop_value();
  if (req.prop_type() != api::PROPTYPE_PASSWORD || value.empty() || value.size() > kMaxPropLength) return {};
  return server.HashPassword(value);
}

void PropsUpdate(Call& call, const api::AccountPropsRequest& req, api::DefaultResponse&) {
  int type = req.prop_type();
  if (type <= api::PROPTYPE_NONE || type > api::PROPTYPE_PROVIDER) throw AppError(kInvalidArgument, "unknown property");
  std::string value = req.prop_value();
  if (value.size() > kMaxPropLength) throw AppError(kInvalidArgument, "property value too long");
  if (type == api::PROPTYPE_PROVIDER && !value.empty()) {
    auto j = nlohmann::json::parse(value, nullptr, false);
    if (!j.is_object()) throw AppError(kInvalidArgument, "the provider must be a JSON object");
  }
  if (type == api::PROPTYPE_PASSWORD && !value.empty()) value = call.prepared;
  Statement s(call.db,
              "INSERT INTO account_props(account_id, prop_type, value) VALUES(?,?,?) "
              "ON CONFLICT(account_id, prop_type) DO UPDATE SET value = excluded.value");
  s.Bind(1, call.accountId).Bind(2, type).Bind(3, value);
  s.Run();
}

void PropsGet(Call& call, const api::AccountPropsGetRequest& req, api::AccountPropsGetResponse& resp) {
  int type = req.prop_type();
  if (type <= api::PROPTYPE_NONE || type > api::PROPTYPE_PROVIDER) throw AppError(kInvalidArgument, "unknown property");
  if (type == api::PROPTYPE_PASSWORD) return;
  Statement s(call.db, "SELECT value FROM account_props WHERE account_id = ? AND prop_type = ?");
  s.Bind(1, call.accountId).Bind(2, type);
  if (s.Step()) resp.set_value(s.Text(0));
}

void MasterData(Call& call, const api::MasterDataRequest&, api::MasterDataResponse& resp) {
  for (const auto& m : call.settings.masterData) {
    auto* e = resp.add_master_data();
    e->set_name(m.name);
    e->set_hash(m.hash);
    // A path of this server's own (a content build's table list) becomes an address on the host asked.
    e->set_url(!m.url.empty() && m.url.front() == '/' && !call.host.empty() ? "https://" + call.host + m.url : m.url);
    e->set_size(m.size);
  }
}

void Ping(Call&, const api::PingRequest&, api::DefaultResponse&) {}

}  // namespace

void AddAccountRoutes(RouteTable& t) {
  AddRoute(t, "/account/login", Access::Open, &Login);
  AddRoute(t, "/account/check", Access::Open, &Check, TxKind::Read);
  SetPrepare(AddRoute(t, "/account/propsupdate", Access::LoggedIn, &PropsUpdate), &HashNewPassword);
  AddRoute(t, "/account/propsget", Access::LoggedIn, &PropsGet, TxKind::Read);
  AddRoute(t, "/account/masterdata", Access::Open, &MasterData, TxKind::Read);
  AddRoute(t, "/account/ping", Access::LoggedIn, &Ping, TxKind::Read);
}

}  // namespace server
