/*
 * Settles the folders and cipher values of the master tables by laying the settings file's values
 * over a given base. Current() prefers the settings registered with the engine and otherwise
 * returns one shared set of defaults.
 */
#include "net/masterdata/MasterDataSettings.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/core/JsonNode.h"

namespace net {

std::filesystem::path MasterDataSettings::PersistentDataFolder() const {
  return persistentDataFolder.empty() ? engine::Files::DataFolder() : persistentDataFolder;
}

MasterDataSettings MasterDataSettings::FromSettings(const foundation::JsonNode& settings, MasterDataSettings base) {
  if (!settings.AsDictionary() || !settings.ContainsKey("masterdata")) return base;
  foundation::JsonNode section = settings["masterdata"];
  if (!section.AsDictionary()) return base;
  // An absent name keeps the base value silently. A value that does not convert becomes empty
  // text, so it fails the length check and is logged by name.
  auto read = [&](const char* name, std::string& target, std::size_t length) {
    if (!section.ContainsKey(name)) return;
    std::string v = section[name].GetNoException<std::string>("");
    if (v.size() != length) {
      engine::Log::Error("settings: masterdata.{} must be {} bytes; the built-in value is kept", name, length);
      return;
    }
    target = v;
  };
  // 32 bytes are the 256 bits that MstManager::DeCrypto insists on; 16 bytes are one AES block.
  read("key", base.cryptoKey, 32);
  read("iv", base.cryptoIv, 16);
  if (section.ContainsKey("streamingAssets"))
    base.streamingAssetsFolder = section["streamingAssets"].GetNoException<std::string>(base.streamingAssetsFolder);
  return base;
}

MasterDataSettings MasterDataSettings::FromSettings(const foundation::JsonNode& settings) {
  return FromSettings(settings, MasterDataSettings());
}

const MasterDataSettings& MasterDataSettings::Current() {
  if (engine::Engine::HasCurrent())
    if (auto* s = engine::Engine::Current().GetService<MasterDataSettings>()) return *s;
  static const MasterDataSettings builtIn;
  return builtIn;
}

}  // namespace net
