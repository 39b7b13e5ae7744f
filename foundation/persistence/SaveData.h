#pragma once
// The player's persistent records: one value per key, stored as one text in the encrypted preferences,
// cached in memory as live objects and uploaded to the game server some seconds after it changes.
// Records register their type under their key; they are loaded together at start-up, saved when their
// owner asks, and uploaded by a per-frame step that waits for 5 quiet seconds and keeps uploads at
// least 30 seconds apart. A restore from the server replaces every stored text.
//
// Loading never lets one bad record stop the others: a stored text that does not read is read from the
// preferences' backup, and failing that logged and the record comes back as constructed, like an
// undecryptable one. Such a loss is remembered (also across starts, until it is settled) and holds every
// upload back: a fresh record must not replace the server's copy before the game has restored from it
// (Restore) or decided to keep what the device holds (KeepDeviceData). An upload always ends by clearing
// its running flag, whatever failed, and an entry changed while an upload is in flight stays due.
//
// A save whose preferences file cannot be written is not taken as done: the stored value goes back to
// what the file holds, no upload is requested, and the per-frame step tries the save again every
// SAVE_RETRY seconds until it is written (or a later save of the key takes its place).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <fmt/format.h>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace foundation {


// The simple type name a record is stored under by default; records define static TypeName().
template <class T>
std::string SaveTypeName() {
  if constexpr (std::is_same_v<T, std::string>) return "String";
  else return std::string(T::TypeName());
}

class SaveData : public Singleton<SaveData> {
 public:
  static constexpr int UPLOAD_DELAY = 5;
  static constexpr int UPLOAD_INTERVAL = 30;
  static constexpr int SAVE_RETRY = 5;

  SaveData();
  ~SaveData();

  // Registers T as the type of key (a later registration of the key replaces the type).
  template <class T>
  void SetObjectType(const std::string& key);
  // Registers only when the key has no type yet.
  template <class T>
  void EnsureObjectType(const std::string& key) {
    if (!m_objectTypes.count(key)) SetObjectType<T>(key);
  }

  // The live record of key (T's simple type name when key is empty), loaded on first use. Throws
  // InvalidOperationException ("… type missmutch.") when the live entry has another type.
  template <class T>
  std::shared_ptr<T> Load(std::string key = {});
  // The live value of key as text: a text entry as it is, a record as its stored text.
  std::string LoadText(const std::string& key);

  // Stores the record when its stored text changed, and requests an upload unless localStorageOnly.
  // False (logged) when the preferences could not be written; the save is then tried again later.
  // Throws InvalidOperationException for a record under a key of the text type.
  template <class T>
  bool Save(const std::string& key, std::shared_ptr<T> data, bool localStorageOnly);
  bool SaveText(const std::string& key, const std::string& text, bool localStorageOnly);

  void LoadSaveData();
  // Completes once the stored entries are loaded.
  static engine::Task<void> WaitForLoaded(engine::CancellationToken token = {});
  // Deletes every preference and every live entry, then notifies OnSaveDataCleared.
  void SaveDataClear();
  // Replaces the stored texts by those the server sent and loads them. The login token and the public
  // id survive: they identify this device to the server and are not part of the save data. False
  // (logged) when the restored texts could not be written; they are loaded all the same.
  bool Restore(const std::map<std::string, std::string>& texts);

  // Whether stored save data was found damaged beyond its backup and is not settled yet: uploads wait.
  bool HasLostRecords() const { return m_lostRecords; }
  // Settles a loss by keeping what the device holds (the server has no copy, or the player chose so).
  void KeepDeviceData();
  static constexpr const char* kLostMarkKey = "SaveDataLost";

  void UploadRequest(bool quickly);
  bool LazyWriteBack() const { return m_lazyWriteBack; }
  void SetLazyWriteBack(bool value);

  bool IsLoaded = false;
  engine::Subject<engine::Unit> OnSaveDataCleared;

  // Inspection for the developer tools and tests.
  bool IsUploadRequested() const { return m_uploadRequest; }
  bool IsUploadRunning() const { return m_uploadRunning; }
  std::optional<DateTime> UploadReservationTime() const { return m_uploadReservationTime; }
  bool HasEntry(const std::string& key) const { return m_datas.count(key) != 0; }
  // Whether a save of key failed and waits to be tried again.
  bool IsSavePending(const std::string& key) const { return m_failedSaves.count(key) != 0; }
  std::vector<std::string> RegisteredKeys() const { return m_typeOrder; }

  static constexpr std::string_view TokenKeys[] = {"RequestToken", "publicId"};

 private:
  class BasicUploader;
  struct Entry {
    std::shared_ptr<void> value;  // the live record or std::string
    std::type_index type = typeid(void);
    std::string typeName;
    std::shared_ptr<ISaveDataUploader> uploader;  // the record itself, or a BasicUploader over it
    std::function<std::string()> storedText;      // the record's stored text
    bool isBasic = false;
  };
  struct ObjectType {
    std::type_index type = typeid(void);
    std::string typeName;
    std::function<void(SaveData&, const std::string& key)> load;
  };

  template <class T>
  static std::string StoredTextOf(T& data);
  template <class T>
  std::shared_ptr<T> Construct(const std::string& key, const std::string& text);
  // Fills value from its stored text; the reason when the text does not read.
  template <class T>
  static std::optional<std::string> ReadStored(T& value, const std::string& text);
  // The stored text of key; one that does not decrypt is taken from the preferences' backup, or else
  // counts as lost and reads as empty.
  std::string StoredText(const std::string& key);
  // The backup's text of key when it differs from the stored one, and taking it as the stored one.
  static std::optional<std::string> BackupText(const std::string& key);
  static void TakeBackup(const std::string& key);
  // Remembers a loss of stored data, in the preferences too, so a later start still knows of it.
  void NoteLoss(const std::string& key);
  template <class T>
  void AddSaveData(const std::string& key, std::shared_ptr<T> data);
  void AddBasic(const std::string& key, std::shared_ptr<void> value, std::type_index type, std::string typeName,
                std::function<std::string()> storedText, std::function<SaveUploadValue()> uploadValue);
  enum class WriteResult { Unchanged, Written, Failed };
  WriteResult WriteIfChanged(const std::string& key, const std::string& text);
  // Remembers a failed save (or forgets it once the key is saved) for the per-frame retry.
  void NoteSave(const std::string& key, WriteResult result, std::function<bool()> retry);
  void RetryFailedSaves();
  bool IsTextKey(const std::string& key) const;
  void RegisterUploadTask();
  void UploadStep();
  engine::Task<void> UploadSaveData();

  std::map<std::string, Entry> m_datas;
  std::map<std::string, ObjectType> m_objectTypes;
  std::vector<std::string> m_typeOrder;
  bool m_uploadRequest = false;
  bool m_lazyWriteBack = false;
  bool m_uploadRunning = false;
  bool m_lostRecords = false;
  bool m_storeLossTaken = false;  // what the store's own load lost is noted once
  bool m_heldLogged = false;
  std::optional<DateTime> m_uploadReservationTime;
  std::map<std::string, std::function<bool()>> m_failedSaves;
  std::optional<DateTime> m_nextSaveRetry;
  engine::Subscription m_uploadHook;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// ---- templates ----

template <class T>
void SaveData::SetObjectType(const std::string& key) {
  if (!m_objectTypes.count(key)) m_typeOrder.push_back(key);
  m_objectTypes[key] = ObjectType{typeid(T), SaveTypeName<T>(), [](SaveData& self, const std::string& k) {
                                    if constexpr (std::is_same_v<T, std::string>) (void)self.LoadText(k);
                                    else (void)self.Load<T>(k);
                                  }};
}

template <class T>
std::string SaveData::StoredTextOf(T& data) {
  if constexpr (std::is_base_of_v<ISaveDataSerializer, T>) return data.Serialize();
  else return ToJson(data);
}

template <class T>
std::optional<std::string> SaveData::ReadStored(T& value, const std::string& text) {
  try {
    if constexpr (std::is_base_of_v<ISaveDataSerializer, T>) value.Deserialize(text);
    else FromJsonOverwrite(text, value);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

template <class T>
std::shared_ptr<T> SaveData::Construct(const std::string& key, const std::string& text) {
  auto value = std::make_shared<T>();
  if (text.empty()) return value;
  const std::optional<std::string> failure = ReadStored(*value, text);
  if (!failure) return value;
  if (const std::optional<std::string> backup = BackupText(key)) {
    value = std::make_shared<T>();
    if (!ReadStored(*value, *backup)) {
      engine::Log::Warn("SaveData: the stored {} under \"{}\" does not read ({}); it is read from the backup",
                        SaveTypeName<T>(), key, *failure);
      TakeBackup(key);
      return value;
    }
  }
  engine::Log::Error("SaveData: the stored {} under \"{}\" does not read ({}); it starts anew", SaveTypeName<T>(), key,
                     *failure);
  NoteLoss(key);
  return std::make_shared<T>();
}

template <class T>
std::shared_ptr<T> SaveData::Load(std::string key) {
  if (key.empty()) key = SaveTypeName<T>();
  if (auto it = m_datas.find(key); it != m_datas.end()) {
    Entry& e = it->second;
    if (e.type == typeid(T)) return std::static_pointer_cast<T>(e.value);
    throw InvalidOperationException(
        fmt::format("SaveData.Load({}, {}) => result({}) type missmutch.", key, SaveTypeName<T>(), e.typeName));
  }
  auto value = Construct<T>(key, StoredText(key));
  AddSaveData(key, value);
  return value;
}

template <class T>
void SaveData::AddSaveData(const std::string& key, std::shared_ptr<T> data) {
  if constexpr (std::is_base_of_v<ISaveDataUploader, T>) {
    Entry e;
    e.value = data;
    e.type = typeid(T);
    e.typeName = SaveTypeName<T>();
    e.uploader = data;
    std::weak_ptr<T> weak = data;
    e.storedText = [weak] {
      auto d = weak.lock();
      return d ? StoredTextOf(*d) : std::string();
    };
    m_datas[key] = std::move(e);
  } else {
    std::string typeName = SaveTypeName<T>();
    auto stored = [data] { return StoredTextOf(*data); };
    AddBasic(key, data, typeid(T), typeName, stored,
             [data, typeName]() -> SaveUploadValue { return UploadRecord{typeName, StoredTextOf(*data)}; });
  }
}

template <class T>
bool SaveData::Save(const std::string& key, std::shared_ptr<T> data, bool localStorageOnly) {
  if (!data) throw NullReferenceException("SaveData.Save: no data.");
  if (!std::is_base_of_v<ISaveDataSerializer, T> && IsTextKey(key))
    throw InvalidOperationException(
        fmt::format("SaveData.Save({}): a {} cannot be stored under a text key.", key, SaveTypeName<T>()));
  std::string text = StoredTextOf(*data);
  const WriteResult result = WriteIfChanged(key, text);
  NoteSave(key, result, [this, key, data, localStorageOnly] { return Save(key, data, localStorageOnly); });
  if (result != WriteResult::Written) return result == WriteResult::Unchanged;
  AddSaveData(key, data);
  if (!localStorageOnly) UploadRequest(false);
  return true;
}

}  // namespace foundation
