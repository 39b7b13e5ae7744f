/*
 * Holds the cipher settings in one shared CryptState and runs both ciphers from it: the identifier
 * cipher and the encrypted preferences. A preference goes from marker plus value through AES and
 * Base64 into the Prefs store, and reading reverses this and checks the marker. Settings must be
 * configured before the store is first used, because loading it already decrypts records to judge
 * them.
 */
#include "foundation/persistence/Crypt.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/Aes.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/CryptSettings.h"

namespace foundation {
namespace {

// The cipher settings of the running game.
struct CryptState {
  CryptSettings settings;
};

// The singleton lives in the current engine's services, so settings made while no engine is
// current are not those seen once one is.
CryptState& State() { return Singleton<CryptState>::Instance(); }

}  // namespace

CryptSettings CryptSettings::FromSettings(const JsonNode& root) {
  CryptSettings s;
  if (!root.AsDictionary() || !root.ContainsKey("crypt")) return s;
  JsonNode crypt = root["crypt"];
  // Each entry is judged alone, so a result may mix values from the file with defaults. The length
  // counts bytes, not characters, and the log line names the entry without its value.
  auto read = [&](const char* name, std::string& target, size_t length) {
    if (!crypt.ContainsKey(name)) return;
    std::string v = crypt[name].GetNoException<std::string>("");
    if (v.size() != length) {
      engine::Log::Error("settings: crypt.{} must be {} bytes; the built-in value is kept", name, length);
      return;
    }
    target = v;
  };
  if (!crypt.AsDictionary()) return s;
  read("prefsKey", s.prefsKey, 32);
  read("prefsIV", s.prefsIV, 16);
  read("plainTextHead", s.plainTextHead, 9);
  read("cryptKey", s.cryptKey, 32);
  read("cryptIV", s.cryptIV, 16);
  read("cryptHead", s.cryptHead, 9);
  return s;
}

CryptSettings CryptSettings::FromSettingsFile(const std::string& path) {
  auto text = engine::Files::ReadFile(path);
  // A missing file is a normal case and gives the defaults without a log line; broken JSON is
  // logged.
  if (!text) return {};
  std::string error;
  JsonNode node = JsonNode::Parse(*text, &error);
  if (!error.empty()) {
    engine::Log::Error("settings file {} is not valid JSON ({}); built-in cipher settings are used", path, error);
    return {};
  }
  return FromSettings(node);
}

void Crypt::Initialize(std::string_view key, std::string_view iv, std::string_view head) {
  // The sizes are checked before anything is assigned, so a call that throws leaves the old
  // settings whole. The marker may have any length here, and the preference keys are not touched.
  if (key.size() != 32 || iv.size() != 16) throw std::invalid_argument("Crypt: key must be 32 bytes and IV 16 bytes");
  auto& s = State().settings;
  s.cryptKey = key;
  s.cryptIV = iv;
  s.cryptHead = head;
}

// A 9-byte marker and a 36-byte id make 45 bytes, padded to 48, which Base64 turns into 64
// characters. A cipher failure gives an empty string.
std::string Crypt::Encrypt(std::string_view uid) {
  const auto& s = State().settings;
  std::string plain = s.cryptHead + std::string(uid);
  auto cipher = Aes::EncryptCbc(plain, s.cryptKey, s.cryptIV, Aes::Padding::Zeros);
  return cipher ? Aes::Base64Encode(*cipher) : std::string();
}

// ---- CryptPlayerPrefs ----

void CryptPlayerPrefs::Configure(const CryptSettings& settings) { State().settings = settings; }

engine::Prefs& CryptPlayerPrefs::Store() {
  auto& e = engine::Engine::Current();
  if (auto* p = e.GetService<engine::Prefs>()) return *p;
  auto prefs = std::make_shared<engine::Prefs>(engine::Files::DataFolder() / "prefs");
  // Loading comes before registering, so whoever finds the service gets a filled store. The check
  // passed in must not call Store(), which would not find the service yet and would start over; it
  // needs just the settings.
  prefs->Load(IsIntactRecord);
  return *e.SetService(std::move(prefs));
}

std::string CryptPlayerPrefs::Encrypt(std::string_view value) {
  const auto& s = State().settings;
  std::string plain = s.plainTextHead + std::string(value);
  auto cipher = Aes::EncryptCbc(plain, s.prefsKey, s.prefsIV, Aes::Padding::Pkcs7);
  return cipher ? Aes::Base64Encode(*cipher) : std::string();
}

// Gives none at the first step that fails: Base64, cipher or marker. The marker catches a wrong
// key whose padding happened to look valid. A record holding the marker alone gives an empty text,
// which is not the same as none.
std::optional<std::string> CryptPlayerPrefs::TryDecrypt(std::string_view stored) {
  const auto& s = State().settings;
  auto bytes = Aes::Base64Decode(stored);
  if (!bytes) return std::nullopt;
  auto plain = Aes::DecryptCbc(*bytes, s.prefsKey, s.prefsIV);
  if (!plain || plain->compare(0, s.plainTextHead.size(), s.plainTextHead) != 0) return std::nullopt;
  return plain->substr(s.plainTextHead.size());
}

std::string CryptPlayerPrefs::Decrypt(std::string_view stored) { return TryDecrypt(stored).value_or(""); }

bool CryptPlayerPrefs::IsIntactRecord(const std::string& storedKey, const std::string& stored) {
  // Entries without the version prefix were not written by this layer and pass unchecked; an empty
  // value has nothing to decrypt and passes too.
  return !storedKey.starts_with(DataVersion) || stored.empty() || TryDecrypt(stored).has_value();
}

std::optional<std::string> CryptPlayerPrefs::GetBackupString(const std::string& key) {
  const std::optional<std::string> stored = Store().GetBackupString(StoredKey(key));
  if (!stored || stored->empty()) return std::nullopt;
  return TryDecrypt(*stored);
}

void CryptPlayerPrefs::TakeBackup(const std::string& key) {
  engine::Prefs& store = Store();
  const std::string storedKey = StoredKey(key);
  // The encrypted text is copied as it is, without decrypting it first. When the backup offers
  // nothing, the store stays unchanged.
  if (const std::optional<std::string> stored = store.GetBackupString(storedKey)) store.SetString(storedKey, *stored);
}

bool CryptPlayerPrefs::IsUnreadable(const std::string& key) {
  std::string stored = Store().GetString(StoredKey(key), "");
  // GetString answers with the default for missing and damaged records alike; this tells them
  // apart. A missing key, an empty value and a value that decrypts to empty text all count as
  // readable.
  return !stored.empty() && !TryDecrypt(stored);
}

void CryptPlayerPrefs::SetString(const std::string& key, std::string_view value) {
  Store().SetString(StoredKey(key), Encrypt(value));
}

std::string CryptPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::string stored = Store().GetString(StoredKey(key), "");
  if (stored.empty()) return defaultValue;
  std::string plain = Decrypt(stored);
  return plain.empty() ? defaultValue : plain;
}

void CryptPlayerPrefs::SetInt(const std::string& key, int value) { SetString(key, fmt::format("{}", value)); }

void CryptPlayerPrefs::SetFloat(const std::string& key, float value) { SetString(key, fmt::format("{}", value)); }

int CryptPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  std::string text = GetString(key, "");
  if (text.empty()) return defaultValue;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number in range: "12x" and "99999999999" both give the default, as
  // does a leading space.
  return ec == std::errc() && p == text.data() + text.size() ? v : defaultValue;
}

float CryptPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  std::string text = GetString(key, "");
  if (text.empty()) return defaultValue;
  float v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size() ? v : defaultValue;
}

bool CryptPlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(StoredKey(key)); }
void CryptPlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(StoredKey(key)); }
void CryptPlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool CryptPlayerPrefs::Save() { return Store().Save(); }

}  // namespace foundation
