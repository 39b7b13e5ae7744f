#pragma once
// The keys, IVs and plaintext markers of the two ciphers. They are settings: the values below are the
// built-in defaults and the game's settings file may replace them (its "crypt" object). The identifier
// cipher's key and IV must match the game server's. None of these values is ever logged.
#include <string>

namespace foundation {

class JsonNode;

struct CryptSettings {
  // Encrypted preferences: 32-byte key, 16-byte IV, 9-character marker.
  std::string prefsKey = "mT4qZ8rW2nK6vB0xC3hJ7sL1dF5gP9aE";
  std::string prefsIV = "Xw3Rk7Lm1Qp5Vt9Z";
  std::string plainTextHead = "Mt0Pref5A";
  // Identifier cipher: its own key; the IV and marker default to the same texts as above.
  std::string cryptKey = "Hd6Yc2Nu8Ej4Ga0Ws7Ob3Ti9Fk5Vl1Rz";
  std::string cryptIV = "Xw3Rk7Lm1Qp5Vt9Z";
  std::string cryptHead = "Mt0Pref5A";

  // Reads the "crypt" object of the settings; entries of the wrong length are refused (logged by
  // name only) and keep their defaults.
  static CryptSettings FromSettings(const JsonNode& settings);
  // The settings file's "crypt" object, or the defaults when the file is missing or unreadable.
  static CryptSettings FromSettingsFile(const std::string& path);
};

}  // namespace foundation
