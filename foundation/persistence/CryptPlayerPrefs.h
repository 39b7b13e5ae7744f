#pragma once
// An encryption layer over the engine's stored preferences. Every key is stored with the data-version
// prefix "1.0.0:", every value as Base64 of AES-256-CBC (PKCS#7) over the marker followed by the
// value. A value that does not decrypt, or lacks the marker, reads as missing. The store is the
// engine's Prefs service; without one, a store in the user data folder is made and loaded, each record
// that does not decrypt being read from the store's backup where that one does.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace foundation {

struct CryptSettings;

class CryptPlayerPrefs {
 public:
  static constexpr std::string_view DataVersion = "1.0.0:";

  static void Configure(const CryptSettings& settings);

  static void SetString(const std::string& key, std::string_view value);
  // The default when the key is missing, empty, undecryptable or decrypts to the empty text.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  // As GetString, then parsed without regard to the locale; text that is not a number gives the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Every entry of the store, prefixed or not.
  static void DeleteAll();
  // Writes the store now; false when it could not be written (the old file stays).
  static bool Save();

  static std::string StoredKey(std::string_view key) { return std::string(DataVersion) + std::string(key); }
  static std::string Encrypt(std::string_view value);
  // Empty on any failure.
  static std::string Decrypt(std::string_view stored);
  // None when the stored text does not decrypt or lacks the marker.
  static std::optional<std::string> TryDecrypt(std::string_view stored);
  // True when the key holds a value that does not decrypt (corrupt, foreign or written with other keys).
  static bool IsUnreadable(const std::string& key);
  // The check the store's records are loaded with: a value under the data-version prefix must decrypt.
  static bool IsIntactRecord(const std::string& storedKey, const std::string& stored);
  // The value of key in the store's backup file, when it differs from the current one and decrypts.
  static std::optional<std::string> GetBackupString(const std::string& key);
  // Puts the backup's stored value of key back in the store (written with the next save).
  static void TakeBackup(const std::string& key);

  static engine::Prefs& Store();
};

}  // namespace foundation
