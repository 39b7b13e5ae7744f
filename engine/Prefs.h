#pragma once
// The stored preferences: typed values by key in one file under the data folder. Changes live in memory
// until Save, which writes atomically and keeps the last good file as a backup; a corrupt or truncated file
// is reported at Load and the backup is read instead, so one bad write never loses every setting.
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
 public:
  explicit Prefs(std::filesystem::path file);

  // Reads the file (or its backup when it is unreadable). False when neither could be read; the store is
  // then empty. A missing file is not an error.
  bool Load();
  // Writes every value; false (logged) when the file could not be written, the old file then stays.
  bool Save();

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::vector<std::string> Keys() const;

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  // The stored value, or `fallback` when the key is missing or holds another type.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;

  bool IsDirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<std::string, int, float>;
  bool ParseInto(const std::string& text, std::map<std::string, Value>& out) const;
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
