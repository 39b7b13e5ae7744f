#pragma once
// The stored preferences: typed values by key in one file under the data folder. Changes live in memory
// until Save, which writes atomically and keeps the same good content as a backup file beside it.
//
// Damage is mended per record: a record of the file that is damaged (a value of no stored type, or one the
// owner's check refuses) is read from the backup when the backup's copy is intact, and a file that does
// not parse at all is read from its backup whole. What neither file holds intact is reported as lost, so
// the owner can fetch it from elsewhere instead of taking the loss as a fresh start.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
 public:
  // Whether a stored text value is intact (its owner knows what the text should hold).
  using RecordCheck = std::function<bool(const std::string& key, const std::string& value)>;

  explicit Prefs(std::filesystem::path file);

  // Reads the file, mending damaged records from the backup. False when stored preferences exist but
  // neither file could be read; the store is then empty. A missing file is not an error.
  bool Load(const RecordCheck& isIntact = {});
  // Writes every value; false (logged) when the file could not be written, the old file then stays.
  bool Save();

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Also forgets what the last Load found lost: nothing of it is left.
  void DeleteAll();
  std::vector<std::string> Keys() const;

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  // The stored value, or `fallback` when the key is missing or holds another type.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  // The backup's text of key as the last Load read it, when it differs from the value in memory.
  std::optional<std::string> GetBackupString(const std::string& key) const;

  // Whether the last Load lost stored data: a record damaged in both files, or both files unreadable.
  bool HasLostData() const { return m_unreadable || !m_lostKeys.empty(); }
  const std::vector<std::string>& LostKeys() const { return m_lostKeys; }

  bool IsDirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<std::string, int, float>;
  using Records = std::map<std::string, Value>;
  // The records of a file's text, the damaged ones (no stored type) listed apart; none when the text is
  // not a JSON object.
  static std::optional<Records> ParseRecords(const std::string& text, std::vector<std::string>& damaged);
  static bool IsIntact(const std::string& key, const Value& value, const RecordCheck& isIntact);
  std::filesystem::path file_;
  Records values_;
  Records backup_;
  std::vector<std::string> m_lostKeys;
  bool m_unreadable = false;
  bool dirty_ = false;
};

}  // namespace engine
