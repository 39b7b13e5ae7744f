#include "server/Settings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace server {
namespace {

using nlohmann::json;

[[noreturn]] void Bad(const std::string& key, const char* expected) {
  throw SettingsError(fmt::format("settings: \"{}\" must be {}", key, expected));
}

void Read(const json& j, const char* key, std::string& out, const std::string& path = {}) {
  if (!j.contains(key)) return;
  if (!j[key].is_string()) Bad(path + key, "a string");
  out = j[key].get<std::string>();
}

void Read(const json& j, const char* key, bool& out, const std::string& path = {}) {
  if (!j.contains(key)) return;
  if (!j[key].is_boolean()) Bad(path + key, "true or false");
  out = j[key].get<bool>();
}

template <class Int>
void ReadInt(const json& j, const char* key, Int& out, const std::string& path, std::int64_t min, std::int64_t max) {
  if (!j.contains(key)) return;
  if (!j[key].is_number_integer()) Bad(path + key, "a whole number");
  auto v = j[key].get<std::int64_t>();
  if (v < min || v > max) throw SettingsError(fmt::format("settings: \"{}{}\" must be in {}..{}", path, key, min, max));
  out = static_cast<Int>(v);
}

void Read(const json& j, const char* key, int& out, const std::string& path = {}, std::int64_t min = 0,
          std::int64_t max = INT32_MAX) {
  ReadInt(j, key, out, path, min, max);
}

void Read(const json& j, const char* key, std::filesystem::path& out) {
  std::string text;
  Read(j, key, text);
  if (j.contains(key)) out = text;
}

Fault FaultFromJson(const json& j, const std::string& path) {
  if (!j.is_object()) Bad(path, "an object");
  Fault f;
  std::string p = path + ".";
  Read(j, "code", f.code, p, INT32_MIN, INT32_MAX);
  Read(j, "message", f.message, p);
  Read(j, "afterHandling", f.afterHandling, p);
  Read(j, "httpStatus", f.httpStatus, p, 0, 599);
  Read(j, "truncate", f.truncate, p);
  Read(j, "delayMs", f.delayMs, p, 0, 10000);
  return f;
}

ItemGrant ItemFromJson(const json& j, const std::string& path) {
  if (!j.is_object()) Bad(path, "an object");
  ItemGrant g;
  std::string p = path + ".";
  Read(j, "type", g.type, p, 0, 3);
  Read(j, "masterId", g.masterId, p);
  Read(j, "num", g.num, p, 0);
  Read(j, "title", g.title, p);
  Read(j, "description", g.description, p);
  if (g.masterId.empty()) Bad(p + "masterId", "a non-empty string");
  return g;
}

template <class T, class F>
void ReadList(const json& j, const char* key, std::vector<T>& out, F&& one) {
  if (!j.contains(key)) return;
  if (!j[key].is_array()) Bad(key, "an array");
  out.clear();
  for (std::size_t i = 0; i < j[key].size(); ++i) out.push_back(one(j[key][i], fmt::format("{}[{}]", key, i)));
}

void ReadFixed(const json& j, const char* key, std::string& out, std::size_t length) {
  std::string v = out;
  Read(j, key, v, "crypt.");
  if (v.size() != length) Bad(std::string("crypt.") + key, length == 32 ? "32 bytes" : "16 bytes");
  out = v;
}

int ParseInt(const std::string& option, const std::string& text, int min, int max) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw SettingsError(fmt::format("{} needs a whole number in {}..{}", option, min, max));
  return v;
}

}  // namespace

std::vector<ProductSetting> ServerSettings::DefaultProducts() {
  return {
      {"coin01", "matchtale.coin.100", 0, 120, "100 coins", 100, "A small bag of coins.", "coin_s"},
      {"coin02", "matchtale.coin.500", 0, 480, "500 coins", 500, "A bag of coins.", "coin_m"},
      {"coin03", "matchtale.coin.1200", 0, 980, "1200 coins", 1200, "A chest of coins.", "coin_l"},
      {"starter", "matchtale.starter", 1, 120, "Starter pack", 300, "Once per player.", "coin_star"},
  };
}

std::vector<ItemGrant> ServerSettings::DefaultLoginBonus() {
  return {{2, "Heart_Plus1", 1, "Login bonus", "A heart for coming by today."}};
}

ServerSettings SettingsFromJson(const std::string& jsonText, ServerSettings s) {
  json j = json::parse(jsonText, nullptr, false);
  if (j.is_discarded()) throw SettingsError("settings: the file is not valid JSON");
  if (!j.is_object()) throw SettingsError("settings: the top level must be an object");

  Read(j, "listen", s.listen);
  Read(j, "port", s.port, {}, 0, 65535);
  Read(j, "dataDir", s.dataDir);
  Read(j, "tlsCert", s.tlsCert);
  Read(j, "tlsKey", s.tlsKey);
  Read(j, "filesDir", s.filesDir);
  ReadInt(j, "maxBodyBytes", s.maxBodyBytes, {}, 1024, std::int64_t{1} << 30);
  Read(j, "threads", s.threads, {}, 1, 256);
  Read(j, "maxConnections", s.maxConnections, {}, 1, 900);
  Read(j, "maxConnectionsPerAddress", s.maxConnectionsPerAddress, {}, 1, 900);
  Read(j, "requestTimeoutMs", s.requestTimeoutMs, {}, 100, 600000);
  Read(j, "stallGraceMs", s.stallGraceMs, {}, 100, 600000);
  Read(j, "keepAliveTimeoutMs", s.keepAliveTimeoutMs, {}, 100, 600000);
  Read(j, "keepAliveMaxRequests", s.keepAliveMaxRequests, {}, 1, 1000000);
  Read(j, "debugCommands", s.debugCommands);
  Read(j, "logRequests", s.logRequests);
  Read(j, "receiptKey", s.receiptKey);
  if (s.receiptKey.empty()) Bad("receiptKey", "a non-empty string");
  if (j.contains("crypt")) {
    const json& c = j["crypt"];
    if (!c.is_object()) Bad("crypt", "an object");
    ReadFixed(c, "key", s.crypt.key, 32);
    ReadFixed(c, "iv", s.crypt.iv, 16);
    Read(c, "marker", s.crypt.marker, "crypt.");
  }

  Switches& w = s.switches;
  Read(j, "maintenance", w.maintenance);
  Read(j, "maintenanceMessage", w.maintenanceMessage);
  Read(j, "requiredVersion", w.requiredVersion);
  Read(j, "otherVersionMessage", w.otherVersionMessage);
  Read(j, "redirectHost", w.redirectHost);
  Read(j, "redirectAlways", w.redirectAlways);
  if (j.contains("faults")) {
    if (!j["faults"].is_object()) Bad("faults", "an object of service paths");
    w.faults.clear();
    for (auto& [path, f] : j["faults"].items()) w.faults[path] = FaultFromJson(f, "faults." + path);
  }

  Read(j, "masterRevision", s.masterRevision);
  Read(j, "resourceRevision", s.resourceRevision);
  ReadList(j, "masterData", s.masterData, [](const json& e, const std::string& p) {
    if (!e.is_object()) Bad(p, "an object");
    MasterDataEntry m;
    Read(e, "name", m.name, p + ".");
    Read(e, "hash", m.hash, p + ".");
    Read(e, "url", m.url, p + ".");
    ReadInt(e, "size", m.size, p + ".", 0, INT64_MAX);
    if (m.name.empty()) Bad(p + ".name", "a non-empty string");
    return m;
  });
  ReadList(j, "products", s.products, [](const json& e, const std::string& p) {
    if (!e.is_object()) Bad(p, "an object");
    ProductSetting m;
    std::string q = p + ".";
    Read(e, "purchaseId", m.purchaseId, q);
    Read(e, "productId", m.productId, q);
    Read(e, "limit", m.limit, q);
    Read(e, "price", m.price, q);
    Read(e, "title", m.title, q);
    Read(e, "coin", m.coin, q);
    Read(e, "description", m.description, q);
    Read(e, "icon", m.icon, q);
    if (m.productId.empty()) Bad(q + "productId", "a non-empty string");
    return m;
  });
  Read(j, "coinItemId", s.coinItemId);
  Read(j, "coinLifetimeDays", s.coinLifetimeDays, {}, 1, 36500);
  Read(j, "presentLifetimeDays", s.presentLifetimeDays, {}, 1, 36500);
  Read(j, "presentPageSize", s.presentPageSize, {}, 1, 1000);
  ReadList(j, "loginBonus", s.loginBonus, ItemFromJson);
  ReadList(j, "newAccountPresents", s.newAccountPresents, ItemFromJson);
  Read(j, "friendLimit", s.friendLimit, {}, 1, 10000);
  Read(j, "randomSearchCount", s.randomSearchCount, {}, 1, 100);
  Read(j, "tokenLifetimeDays", s.tokenLifetimeDays, {}, 1, 3650);
  ReadInt(j, "storageQuotaBytes", s.storageQuotaBytes, {}, 64 << 10, std::int64_t{1} << 40);
  Read(j, "newAccountsPerAddressPerMinute", s.newAccountsPerAddressPerMinute, {}, 1, 100000);
  return s;
}

ServerSettings SettingsFromFile(const std::filesystem::path& path, ServerSettings base) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError(fmt::format("settings: cannot read {}", path.string()));
  std::stringstream text;
  text << in.rdbuf();
  try {
    return SettingsFromJson(text.str(), std::move(base));
  } catch (const SettingsError& e) {
    throw SettingsError(fmt::format("{} ({})", e.what(), path.string()));
  }
}

const char* CommandLineHelp() {
  return "usage: matchtale-server [options]\n"
         "  --settings FILE        JSON settings (read first; the options below override it)\n"
         "  --listen ADDRESS       address to listen on (default 127.0.0.1)\n"
         "  --port N               port, 0 picks a free one (default 8443)\n"
         "  --data DIR             data folder: database and made certificate (default server-data)\n"
         "  --cert FILE            TLS certificate (PEM); made self-signed when absent\n"
         "  --key FILE             TLS private key (PEM); made when absent\n"
         "  --files DIR            static files served under /files\n"
         "  --threads N            requests worked on at once (default 16)\n"
         "  --max-connections N    connections open at once (default 512)\n"
         "  --debug-commands       answer debug commands (only to clients on loopback)\n"
         "  --verbose              log one line per API request\n"
         "  --maintenance          answer every request with the maintenance code\n"
         "  --required-version N   answer other protocol versions with the other-version code\n"
         "  --redirect-host URL    redirect logins to this base address (http or https)\n"
         "  --help                 this text\n";
}

ServerSettings SettingsFromCommandLine(int argc, const char* const* argv, bool* showHelp) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ServerSettings s;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--settings") {
      if (i + 1 >= args.size()) throw SettingsError("--settings needs a file");
      s = SettingsFromFile(args[i + 1], std::move(s));
    }
  }
  if (showHelp) *showHelp = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw SettingsError(a + " needs a value");
      return args[++i];
    };
    if (a == "--settings") {
      ++i;
    } else if (a == "--listen") {
      s.listen = value();
    } else if (a == "--port") {
      s.port = ParseInt(a, value(), 0, 65535);
    } else if (a == "--data") {
      s.dataDir = value();
    } else if (a == "--cert") {
      s.tlsCert = value();
    } else if (a == "--key") {
      s.tlsKey = value();
    } else if (a == "--files") {
      s.filesDir = value();
    } else if (a == "--threads") {
      s.threads = ParseInt(a, value(), 1, 256);
    } else if (a == "--max-connections") {
      s.maxConnections = ParseInt(a, value(), 1, 900);
    } else if (a == "--debug-commands") {
      s.debugCommands = true;
    } else if (a == "--verbose") {
      s.logRequests = true;
    } else if (a == "--maintenance") {
      s.switches.maintenance = true;
    } else if (a == "--required-version") {
      s.switches.requiredVersion = ParseInt(a, value(), 0, INT32_MAX);
    } else if (a == "--redirect-host") {
      s.switches.redirectHost = value();
    } else if (a == "--help" || a == "-h") {
      if (showHelp) *showHelp = true;
    } else {
      throw SettingsError("unknown option " + a);
    }
  }
  return s;
}

}  // namespace server
