#pragma once
// Everything the server is configured with: a JSON settings file, then the command line on top.
// Keys (the receipt key, the identifier cipher) are settings with built-in defaults and are never
// logged. The error switches, the redirect and the faults may change while the server runs
// (tests, the debug command), so they sit in their own record, `Switches`.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Crypto.h"

namespace server {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A forced answer for one path, so a client's handling of it can be tested.
struct Fault {
  int code = 0;                // the head's code (0 leaves it)
  std::string message{};       // the head's message
  bool afterHandling = false;  // run the operation first (its changes and a login's token stay)
  int httpStatus = 0;          // answer with this HTTP status instead of 200 (0: 200)
  bool truncate = false;       // send only the first half of the body
  int delayMs = 0;             // wait before answering, at most 10 s
};

struct Switches {
  bool maintenance = false;
  std::string maintenanceMessage = "The server is under maintenance.";
  int requiredVersion = 0;  // 0: any protocol version is served
  std::string otherVersionMessage = "Please update the application.";
  std::string redirectHost;     // a login at another host is redirected here
  bool redirectAlways = false;  // redirect even a login that already arrived at redirectHost
  std::map<std::string, Fault> faults;  // by service path ("/user/home")
};

// One thing a present, a login bonus or a purchase gives.
struct ItemGrant {
  int type = 2;  // ItemData.ItemType, ITEM by default
  std::string masterId;
  int num = 1;
  std::string title;
  std::string description;
};

struct ProductSetting {
  std::string purchaseId;
  std::string productId;
  int limit = 0;  // 0: no limit
  int price = 0;
  std::string title;
  int coin = 0;
  std::string description;
  std::string icon;
};

struct MasterDataEntry {
  std::string name;
  std::string hash;
  std::string url;
  std::int64_t size = 0;
};

struct ServerSettings {
  std::string listen = "127.0.0.1";
  int port = 8443;  // 0 picks a free port
  std::filesystem::path dataDir = "server-data";
  std::filesystem::path tlsCert;  // empty: dataDir/tls/cert.pem
  std::filesystem::path tlsKey;   // empty: dataDir/tls/key.pem
  std::filesystem::path filesDir;  // static files under "/files"; empty: none
  std::size_t maxBodyBytes = 1 << 20;  // decoded body; larger ones are cut while read (413)
  int threads = 16;                     // requests worked on at once (database connections)
  // Connections: each has a thread of its own while it is open.
  int maxConnections = 512;
  // Beyond it an address keeps only the connections that make progress (every client of a local
  // server comes from 127.0.0.1).
  int maxConnectionsPerAddress = 64;
  int requestTimeoutMs = 10000;    // the handshake and first head; each later request's head and body
  int stallGraceMs = 2000;         // a connection waiting this long for a request head has stalled
  int keepAliveTimeoutMs = 5000;   // idle time between requests on one connection
  int keepAliveMaxRequests = 1000;  // requests on one connection: a new TLS handshake is rare
  // Debug commands change accounts and the whole server's answers: off unless switched on, and
  // then answered only to clients on loopback.
  bool debugCommands = false;
  bool logRequests = false;  // one debug line per API request

  std::string receiptKey = "matchtale-local-store-receipt-key";
  IdCipher crypt{"Hd6Yc2Nu8Ej4Ga0Ws7Ob3Ti9Fk5Vl1Rz", "Xw3Rk7Lm1Qp5Vt9Z", "Mt0Pref5A"};

  Switches switches;

  int masterRevision = 1;
  int resourceRevision = 1;
  std::vector<MasterDataEntry> masterData;
  std::vector<ProductSetting> products = DefaultProducts();
  std::string coinItemId = "coin";
  int coinLifetimeDays = 180;
  int presentLifetimeDays = 30;
  int presentPageSize = 50;
  std::vector<ItemGrant> loginBonus = DefaultLoginBonus();
  std::vector<ItemGrant> newAccountPresents;
  int friendLimit = 50;
  int randomSearchCount = 10;
  int tokenLifetimeDays = 30;
  // Save data an account may keep (property keys and values together), and accounts one address
  // may make in a minute: one client cannot fill the disk.
  std::int64_t storageQuotaBytes = 4 << 20;
  int newAccountsPerAddressPerMinute = 10;

  static std::vector<ProductSetting> DefaultProducts();
  static std::vector<ItemGrant> DefaultLoginBonus();

  std::filesystem::path CertPath() const { return tlsCert.empty() ? dataDir / "tls" / "cert.pem" : tlsCert; }
  std::filesystem::path KeyPath() const { return tlsKey.empty() ? dataDir / "tls" / "key.pem" : tlsKey; }
  // The CA that signed a made certificate, written beside it for the client's --ca-file.
  std::filesystem::path CaPath() const { return CertPath().parent_path() / "ca.pem"; }
};

// Reads settings from JSON text on top of `base`; throws SettingsError naming the bad key.
ServerSettings SettingsFromJson(const std::string& jsonText, ServerSettings base = {});
ServerSettings SettingsFromFile(const std::filesystem::path& path, ServerSettings base = {});

// The command line: "--settings FILE" first (wherever it stands), then the other options on top.
// Throws SettingsError for an unknown option or a bad value. `showHelp` is set by --help.
ServerSettings SettingsFromCommandLine(int argc, const char* const* argv, bool* showHelp = nullptr);
const char* CommandLineHelp();

}  // namespace server
