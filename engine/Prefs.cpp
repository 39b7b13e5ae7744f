/*
 * Load parses the main file and its ".bak" into typed records, repairs damaged ones from the
 * backup and lists what stays lost. Setters and deletes then change memory only and set dirty_,
 * until Save writes the main file and, after it, the backup. backup_ keeps what Load read,
 * whatever is set or saved later, until the next Load or DeleteAll.
 */
#include "engine/Prefs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

// Parsing runs without exceptions: bad text gives a discarded value and so nullopt. An empty
// object "{}" is a success with no records, which Load treats differently from an unreadable file.
std::optional<Prefs::Records> Prefs::ParseRecords(const std::string& text, std::vector<std::string>& damaged) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  Records out;
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) {
      out[k] = v.get<std::string>();
    } else if (v.is_number_integer()) {
      // Compared as a double, so a huge unsigned number is not wrapped into range first.
      const double d = v.get<double>();
      // For example, 3000000000 lies above the int limit of 2147483647 and is listed as damaged.
      if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) out[k] = v.get<int>();
      else damaged.push_back(k);
    } else if (v.is_number_float() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max()) {
      out[k] = static_cast<float>(v.get<double>());
    } else {
      // Null, booleans, arrays, objects and numbers beyond float range, such as 1e39, end here.
      // They are not in the result, so only the list of damaged keys tells of them.
      damaged.push_back(k);
    }
  }
  return out;
}

// Only text can be refused; numbers pass, and so does everything when no check was given.
bool Prefs::IsIntact(const std::string& key, const Value& value, const RecordCheck& isIntact) {
  const auto* text = std::get_if<std::string>(&value);
  return !isIntact || !text || isIntact(key, *text);
}

bool Prefs::Load(const RecordCheck& isIntact) {
  values_.clear();
  backup_.clear();
  m_lostKeys.clear();
  m_unreadable = false;
  dirty_ = false;
  const auto backupFile = std::filesystem::path(file_.string() + ".bak");
  const auto text = Files::ReadFile(file_);
  const auto old = Files::ReadFile(backupFile);
  if (!text && !old) return true;  // first start
  std::vector<std::string> damaged, backupDamaged;
  std::optional<Records> records = text ? ParseRecords(*text, damaged) : std::nullopt;
  std::optional<Records> backup = old ? ParseRecords(*old, backupDamaged) : std::nullopt;
  // Copied, because the local backup may be moved into the records below while GetBackupString
  // still needs it.
  if (backup) backup_ = *backup;
  // Mending from the backup needs the main file's own records; read whole from the backup, it has no second copy.
  bool canMend = true;
  if (!records) {
    if (!text) Log::Warn("preferences file {} is missing; reading its backup", file_.filename().string());
    else Log::Error("preferences file {} is corrupt; reading its backup", file_.filename().string());
    if (!backup) {
      Log::Error("no readable preferences in {}", file_.parent_path().string());
      m_unreadable = true;
      return false;
    }
    records = std::move(backup);
    // The list must match the file the values came from, so the backup's damaged keys take the
    // place of the main file's.
    damaged = backupDamaged;
    canMend = false;
  }
  values_ = std::move(*records);
  // Adds the texts the owner refuses to the keys that failed parsing; no key is listed twice, as a
  // failed one is not in values_.
  for (const auto& [key, value] : values_)
    if (!IsIntact(key, value, isIntact)) damaged.push_back(key);
  // With a main file of {"a": null, "b": "x"} and a backup of {"a": 5}, "a" becomes 5 and dirty_
  // is set. If the check refuses "x", "b" keeps that text and is listed as lost.
  for (const auto& key : damaged) {
    const auto b = backup_.find(key);
    if (canMend && b != backup_.end() && IsIntact(key, b->second, isIntact)) {
      values_[key] = b->second;
      dirty_ = true;
      Log::Warn("preferences record \"{}\" is damaged; read from the backup", key);
      continue;
    }
    // A refused text stays as it is, for its owner to report; a value of no stored type cannot be held.
    m_lostKeys.push_back(key);
    Log::Error("preferences record \"{}\" is damaged and the backup holds no intact copy", key);
  }
  return true;
}

bool Prefs::Save() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) {
    const std::string& key = k;  // structured bindings cannot be captured by every compiler
    // Each alternative is stored as its own JSON type, so an int 1 is written as 1 and a float 1
    // as 1.0, and ParseRecords gives both back with their types.
    std::visit([&](auto& x) { j[key] = x; }, v);
  }
  const std::string text = j.dump();
  // On failure the backup is not touched and dirty_ stays as it was, so a later Save can try
  // again.
  if (!Files::WriteFileAtomic(file_, text)) return false;
  // The backup is the same good content, read when the main file is later found damaged.
  Files::WriteFileAtomic(file_.string() + ".bak", text);
  dirty_ = false;
  return true;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

// The |= keeps an earlier unsaved change marked when the key turns out to be missing.
void Prefs::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) > 0; }

void Prefs::DeleteAll() {
  dirty_ |= !values_.empty();
  values_.clear();
  // Otherwise GetBackupString would still offer the deleted texts. The files themselves change
  // only at the next Save.
  backup_.clear();
  m_lostKeys.clear();
  m_unreadable = false;
}

std::vector<std::string> Prefs::Keys() const {
  std::vector<std::string> out;
  for (auto& [k, v] : values_) out.push_back(k);
  return out;
}

void Prefs::SetString(const std::string& key, const std::string& value) { values_[key] = value; dirty_ = true; }
void Prefs::SetInt(const std::string& key, int value) { values_[key] = value; dirty_ = true; }
void Prefs::SetFloat(const std::string& key, float value) { values_[key] = value; dirty_ = true; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

// A key missing from memory counts as different, so its backup text is returned; a number in the
// backup gives nullopt.
std::optional<std::string> Prefs::GetBackupString(const std::string& key) const {
  const auto b = backup_.find(key);
  if (b == backup_.end()) return std::nullopt;
  const auto* text = std::get_if<std::string>(&b->second);
  if (!text) return std::nullopt;
  const auto v = values_.find(key);
  if (v != values_.end() && v->second == b->second) return std::nullopt;
  return *text;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // An int is accepted as a float, though GetInt does not accept a float. Above 2^24 the result
  // may be rounded: 16777217 reads as 16777216.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

}  // namespace engine
