#pragma once
// The connection settings of the game: the built-in server addresses, the trusted CA file, and what the
// requests say about the application and the device. Registered as an engine service by the program
// (from its command line); without one the built-in values hold. The device id is read from here in
// tests; otherwise it is made once per installation and kept in the data folder (UIID).
#include <string>
#include <vector>

namespace net {

struct NetSettings {
  // Scheme and host of the API server (no path) and of the static content server.
  std::string apiServer = "https://127.0.0.1:8443";
  std::string staticServer = "https://127.0.0.1:8443";
  // PEM file of the certificate authorities trusted for both; empty uses the system's store.
  std::string caFile;
  // The application's package name (its last part names the app in the User-Agent) and version code.
  std::string packageName = "game.local.matchtale";
  int versionCode = 1;
  // Empty: read from the machine.
  std::string deviceModel;
  std::string osDescription;
  // Empty: the installation's own id (UIID).
  std::string deviceId;

  // The settings with "--api-server URL", "--static-server URL" and "--ca-file PATH" (also in the
  // "--name=value" form) applied; other arguments are ignored.
  static NetSettings FromArguments(const std::vector<std::string>& args, NetSettings base);
  static NetSettings FromArguments(const std::vector<std::string>& args);
  // The current engine's settings service, or the built-in values.
  static const NetSettings& Current();
};

// The machine's description for the requests, read once.
std::string DeviceModel();
std::string OperatingSystemDescription();

// The device's unique identifier as the login and the device check send it (encrypted): the settings'
// deviceId when set, otherwise the installation's own (foundation::UIID). Never logged.
class UIID {
 public:
  static std::string get();
};

}  // namespace net
