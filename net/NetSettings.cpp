/*
 * Builds the connection settings from command-line arguments and answers which settings hold now,
 * preferring the running engine's service over a constant default. The device id goes through that
 * same lookup on each call, while the model and system texts come straight from the machine, with
 * fixed fallbacks.
 */
#include "net/NetSettings.h"

#include <sys/utsname.h>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "foundation/presentation/UIID.h"

namespace net {

NetSettings NetSettings::FromArguments(const std::vector<std::string>& args, NetSettings base) {
  // Tries one option at position i. The two-argument form moves i onto the value, so the loop
  // doesn't read the value as an option; a bare name at the end of the list matches neither form
  // and leaves the target unchanged.
  auto take = [&](std::size_t& i, std::string_view name, std::string& target) {
    const std::string& a = args[i];
    if (a == name && i + 1 < args.size()) {
      target = args[++i];
      return true;
    }
    // The size test keeps a[name.size()] in range. For "--ca-file=/a.pem" the name has 9
    // characters, a[9] is '=' and the value starts at 10.
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
      target = a.substr(name.size() + 1);
      return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (take(i, "--api-server", base.apiServer)) continue;
    if (take(i, "--static-server", base.staticServer)) continue;
    take(i, "--ca-file", base.caFile);
  }
  return base;
}

NetSettings NetSettings::FromArguments(const std::vector<std::string>& args) {
  return FromArguments(args, NetSettings());
}

const NetSettings& NetSettings::Current() {
  if (engine::Engine::HasCurrent())
    if (auto* s = engine::Engine::Current().GetService<NetSettings>()) return *s;
  static const NetSettings builtIn;
  return builtIn;
}

std::string DeviceModel() {
  if (auto text = engine::Files::ReadFile("/sys/class/dmi/id/product_name")) {
    std::string s = *text;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    if (!s.empty()) return s;
  }
  return "Desktop";
}

std::string OperatingSystemDescription() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  return fmt::format("{} {}", u.sysname, u.release);
}

std::string UIID::get() {
  const NetSettings& s = NetSettings::Current();
  return s.deviceId.empty() ? foundation::UIID::get() : s.deviceId;
}

}  // namespace net
