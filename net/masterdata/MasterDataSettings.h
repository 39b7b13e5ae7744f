#pragma once
// Where the master tables live and the cipher they are stored with. These are settings: the values below
// are the built-in defaults (the key and IV must equal those the content build encrypts with), the game's
// settings file may replace them (its "masterdata" object), and none of the cipher values is ever logged.
// Registered as an engine service by the program; without one the defaults hold.
#include <filesystem>
#include <string>

namespace foundation {
class JsonNode;
}

namespace net {

struct MasterDataSettings {
  std::string cryptoKey = "Rw7uKemXoqTa2vyLbnGz5dFcUsj8WpiN";  // 32 bytes: AES-256
  std::string cryptoIv = "mC2hTq7NwZr5jXsb";                   // 16 bytes, the same for every table
  int cryptoKeyLength = 256;                                   // bits
  // The application's shipped read-only data; the built-in tables are its "master01" folder.
  std::filesystem::path streamingAssetsFolder = "StreamingAssets";
  // The persistent data folder holding the cache "master01"; empty: the engine's data folder.
  std::filesystem::path persistentDataFolder;

  std::filesystem::path PersistentDataFolder() const;

  // Reads the "masterdata" object of the settings ("key", "iv", "streamingAssets"); a key or IV of the
  // wrong length is refused (logged by name only) and keeps its default.
  static MasterDataSettings FromSettings(const foundation::JsonNode& settings, MasterDataSettings base);
  static MasterDataSettings FromSettings(const foundation::JsonNode& settings);
  // The current engine's settings service, or the defaults.
  static const MasterDataSettings& Current();
};

}  // namespace net
