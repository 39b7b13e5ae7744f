/*
 * Keeps the game's save records in memory, writes changed ones to the encrypted preferences and
 * uploads them in batches. Loading fills the live entries and starts a per-frame step, which
 * retries failed writes and starts an upload once one is requested and its reserved time has come.
 * Each entry's uploader tracks which version was sent. When stored records turn out to be lost,
 * uploads are held until the device data is kept or the save data is cleared.
 */
#include "foundation/persistence/SaveData.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/core/Debug.h"
#include "foundation/core/Extensions.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace foundation {

std::string SaveData::StoredText(const std::string& key) {
  std::string text = CryptPlayerPrefs::GetString(key);
  // An empty text may mean a missing record or a damaged one, and just the damaged one goes on to
  // the backup. A backup that holds an empty text counts as no backup.
  if (!text.empty() || !CryptPlayerPrefs::IsUnreadable(key)) return text;
  if (std::optional<std::string> backup = BackupText(key); backup && !backup->empty()) {
    engine::Log::Warn("SaveData: the stored value under \"{}\" cannot be decrypted; it is read from the backup", key);
    // Putting the record back makes the store agree with the returned text, so later reads find it
    // and a save of the same text counts as unchanged.
    TakeBackup(key);
    return *backup;
  }
  engine::Log::Error("SaveData: the stored value under \"{}\" cannot be decrypted; it starts anew", key);
  NoteLoss(key);
  return text;
}

std::optional<std::string> SaveData::BackupText(const std::string& key) { return CryptPlayerPrefs::GetBackupString(key); }

void SaveData::TakeBackup(const std::string& key) { CryptPlayerPrefs::TakeBackup(key); }

// Holds uploads from now on and stores a mark, so that the hold outlasts a restart. If the mark
// cannot be saved, the flag still holds uploads for this run. Further losses skip the write once
// the mark is set.
void SaveData::NoteLoss(const std::string& key) {
  if (!m_lostRecords)
    engine::Log::Warn("SaveData: stored save data is lost (first \"{}\"); nothing is uploaded until it is settled", key);
  m_lostRecords = true;
  if (CryptPlayerPrefs::GetInt(kLostMarkKey) == 1) return;
  CryptPlayerPrefs::SetInt(kLostMarkKey, 1);
  if (!CryptPlayerPrefs::Save()) engine::Log::Error("SaveData: the loss of stored save data could not be noted");
}

// Settles the loss in favour of what is on the device. It requests no upload itself, but one that
// was held goes out at a following step. Clearing m_heldLogged lets a later loss log its wait
// again.
void SaveData::KeepDeviceData() {
  if (!m_lostRecords) return;
  engine::Log::Info("SaveData: the device's save data is kept as it is");
  m_lostRecords = false;
  m_heldLogged = false;
  CryptPlayerPrefs::DeleteKey(kLostMarkKey);
  if (!CryptPlayerPrefs::Save()) engine::Log::Error("SaveData: the settled loss could not be stored");
}

// Wraps a value that is not an uploader itself. An upload marks it uploaded only when the value has not
// changed since the upload took its snapshot, so a change made during the send goes with the next one.
class SaveData::BasicUploader final : public ISaveDataUploader {
 public:
  // A new wrapper counts as not uploaded: its version starts at 1 against an uploaded version of
  // 0, and its upload date lies one second before its update date.
  BasicUploader(std::string key, std::function<SaveUploadValue()> uploadValue)
      : Key(std::move(key)), m_uploadValue(std::move(uploadValue)) {
    updateDate = UtcClock::Now();
    uploadDate = updateDate - TimeSpan::FromSeconds(1);
  }

  void TouchUpdate(std::function<SaveUploadValue()> uploadValue) {
    m_uploadValue = std::move(uploadValue);
    updateDate = UtcClock::Now();
    ++m_version;
  }
  bool IsUpload() const { return m_uploadedVersion == m_version; }

  SaveUploadData MakeUploadData() override {
    // Dropping the old snapshot first means that a PostUpload after an empty answer marks nothing.
    m_sentVersion.reset();
    if (IsUpload()) return {};
    m_sentVersion = m_version;
    return {{Key, m_uploadValue()}};
  }
  void PostUpload(bool success) override {
    // If version 3 is sent and the value is touched during the send, the version is 4 and this
    // test fails, so version 4 goes with the next upload.
    if (success && m_sentVersion && *m_sentVersion == m_version) {
      uploadDate = UtcClock::Now();
      m_uploadedVersion = m_version;
    }
    m_sentVersion.reset();
  }

  DateTime updateDate;
  DateTime uploadDate;
  std::string Key;

 private:
  std::function<SaveUploadValue()> m_uploadValue;
  std::uint64_t m_version = 1;
  std::uint64_t m_uploadedVersion = 0;
  std::optional<std::uint64_t> m_sentVersion;
};

SaveData::SaveData() = default;

// An upload may still be waiting for the network; its coroutine shares this flag and stops before
// it touches the destroyed object.
SaveData::~SaveData() { *m_alive = false; }

// A key without a registered type counts as a text key.
bool SaveData::IsTextKey(const std::string& key) const {
  auto it = m_objectTypes.find(key);
  return it == m_objectTypes.end() || it->second.type == typeid(std::string);
}

void SaveData::AddBasic(const std::string& key, std::shared_ptr<void> value, std::type_index type,
                        std::string typeName, std::function<std::string()> storedText,
                        std::function<SaveUploadValue()> uploadValue) {
  auto it = m_datas.find(key);
  if (it != m_datas.end() && it->second.isBasic) {
    Entry& e = it->second;
    e.value = std::move(value);
    e.type = type;
    e.typeName = std::move(typeName);
    e.storedText = std::move(storedText);
    // The uploader is kept and touched, not replaced, so an upload in flight sees the new version
    // and does not mark the new value as sent. The cast relies on isBasic standing for a
    // BasicUploader. An entry that is not basic is replaced whole below.
    static_cast<BasicUploader*>(e.uploader.get())->TouchUpdate(std::move(uploadValue));
    return;
  }
  Entry e;
  e.value = std::move(value);
  e.type = type;
  e.typeName = std::move(typeName);
  e.storedText = std::move(storedText);
  e.uploader = std::make_shared<BasicUploader>(key, std::move(uploadValue));
  e.isBasic = true;
  m_datas[key] = std::move(e);
}

std::string SaveData::LoadText(const std::string& key) {
  if (auto it = m_datas.find(key); it != m_datas.end()) {
    Entry& e = it->second;
    // A live entry wins over the store. One of another type is rendered through its storedText
    // callback, or gives an empty text when it has none.
    if (e.type == typeid(std::string)) return *std::static_pointer_cast<std::string>(e.value);
    return e.storedText ? e.storedText() : std::string();
  }
  // The entry and both callbacks share this one string. A missing record is registered as an empty
  // text, so the next read comes from memory.
  auto text = std::make_shared<std::string>(StoredText(key));
  AddBasic(
      key, text, typeid(std::string), "String", [text] { return *text; },
      [text]() -> SaveUploadValue { return *text; });
  return *text;
}

SaveData::WriteResult SaveData::WriteIfChanged(const std::string& key, const std::string& text) {
  // A missing key reads as empty, so saving an empty text under it is Unchanged and writes
  // nothing.
  if (CryptPlayerPrefs::GetString(key) == text) return WriteResult::Unchanged;
  engine::Prefs& store = CryptPlayerPrefs::Store();
  const std::string storedKey = CryptPlayerPrefs::StoredKey(key);
  // The raw encrypted text is kept for undoing a failed save; none means that the key did not
  // exist and has to be deleted again.
  const std::optional<std::string> before =
      store.HasKey(storedKey) ? std::optional<std::string>(store.GetString(storedKey)) : std::nullopt;
  CryptPlayerPrefs::SetString(key, text);
  if (CryptPlayerPrefs::Save()) return WriteResult::Written;
  // What is in memory keeps matching the file, so the next save of this text is not taken as a no-op.
  if (before) store.SetString(storedKey, *before);
  else store.DeleteKey(storedKey);
  engine::Log::Error("SaveData: \"{}\" could not be stored; it is tried again in {} seconds", key, SAVE_RETRY);
  return WriteResult::Failed;
}

void SaveData::NoteSave(const std::string& key, WriteResult result, std::function<bool()> retry) {
  if (result != WriteResult::Failed) {
    // An unchanged save also cancels a waiting retry. If "A" is stored, "B" fails and "A" is saved
    // again, the retry of "B" must not overwrite the newer wish.
    m_failedSaves.erase(key);
    return;
  }
  // The first failure starts the clock and later ones join it without delaying it. A newer failure
  // under the same key replaces the older retry.
  if (m_failedSaves.empty()) m_nextSaveRetry = UtcClock::Now() + TimeSpan::FromSeconds(SAVE_RETRY);
  m_failedSaves[key] = std::move(retry);
}

void SaveData::RetryFailedSaves() {
  if (m_failedSaves.empty() || (m_nextSaveRetry && *m_nextSaveRetry > UtcClock::Now())) return;
  // The time is moved on before the retries run, so a store that keeps failing is tried once per
  // SAVE_RETRY seconds and not on every frame.
  m_nextSaveRetry = UtcClock::Now() + TimeSpan::FromSeconds(SAVE_RETRY);
  // A copy: each retry records its own outcome in the map.
  const auto pending = m_failedSaves;
  // The copy also keeps a callback alive while its own save erases or replaces its entry in
  // m_failedSaves.
  for (const auto& [key, retry] : pending) retry();
}

bool SaveData::SaveText(const std::string& key, const std::string& text, bool localStorageOnly) {
  if (!IsTextKey(key))
    throw InvalidOperationException(fmt::format("SaveData.Save({}): a text cannot replace a {}.", key,
                                                m_objectTypes.at(key).typeName));
  const WriteResult result = WriteIfChanged(key, text);
  // The retry runs this whole method again, so a late success also updates the live entry and
  // requests the upload.
  NoteSave(key, result, [this, key, text, localStorageOnly] { return SaveText(key, text, localStorageOnly); });
  // Unchanged returns true without touching the entry or the upload. Failed returns false and
  // leaves the old live value, so memory does not run ahead of the store.
  if (result != WriteResult::Written) return result == WriteResult::Unchanged;
  auto value = std::make_shared<std::string>(text);
  AddBasic(
      key, value, typeid(std::string), "String", [value] { return *value; },
      [value]() -> SaveUploadValue { return *value; });
  if (!localStorageOnly) UploadRequest(false);
  return true;
}

void SaveData::LoadSaveData() {
  // A loss found by an earlier start, or by the store's own load (records damaged in both files, or both
  // files unreadable), is not settled by loading fresh records over it.
  if (CryptPlayerPrefs::GetInt(kLostMarkKey) == 1) m_lostRecords = true;
  // The store's own loss is taken up once. Otherwise a later load, such as the one in Restore,
  // could raise a loss again that was already settled.
  if (!m_storeLossTaken) {
    m_storeLossTaken = true;
    const engine::Prefs& store = CryptPlayerPrefs::Store();
    if (store.HasLostData()) NoteLoss(store.LostKeys().empty() ? std::string("every record") : store.LostKeys().front());
  }
  // A copy: a loader may register further keys.
  auto order = m_typeOrder;
  for (const auto& key : order) {
    try {
      m_objectTypes.at(key).load(*this, key);
    } catch (const std::exception& e) {
      // A live entry of another type; the other keys still load.
      engine::Log::Error("SaveData: \"{}\" could not be loaded: {}", key, e.what());
    }
  }
  // Set even when some loaders failed, so waiting code is not stuck on one bad record.
  IsLoaded = true;
  RegisterUploadTask();
}

engine::Task<void> SaveData::WaitForLoaded(engine::CancellationToken token) {
  // The condition is a local, so it lives in the coroutine's frame for as long as the wait, and it
  // asks Instance() anew at each check.
  std::function<bool()> loaded = [] { return SaveData::Instance().IsLoaded; };
  co_await engine::WaitUntil(loaded, token);
}

// Deleting the whole store removes the stored loss mark too, so the flags are reset with it.
// Waiting retries must go as well, or they would write old texts back. Subscribers are told last,
// when everything is already empty.
void SaveData::SaveDataClear() {
  CryptPlayerPrefs::DeleteAll();
  m_lostRecords = false;
  m_heldLogged = false;
  m_datas.clear();
  m_failedSaves.clear();
  OnSaveDataCleared.OnNext(engine::Unit{});
}

bool SaveData::Restore(const std::map<std::string, std::string>& texts) {
  // The token records are read before the clear, which would delete them. They are written back
  // ahead of the given texts, so a given text under the same key wins. One save then covers them
  // all.
  std::map<std::string, std::string> kept;
  for (auto key : TokenKeys) {
    std::string k(key);
    if (CryptPlayerPrefs::HasKey(k)) kept[k] = CryptPlayerPrefs::GetString(k);
  }
  SaveDataClear();
  for (const auto& [k, v] : kept) CryptPlayerPrefs::SetString(k, v);
  for (const auto& [key, text] : texts) CryptPlayerPrefs::SetString(key, text);
  const bool stored = CryptPlayerPrefs::Save();
  if (!stored) engine::Log::Error("SaveData: the restored save data could not be stored");
  // Runs even when the save failed, so the live entries follow the restored texts in memory.
  LoadSaveData();
  return stored;
}

// An upload requested before the load (a record read early) has its reservation already; the per-frame
// step must still start, or that request would never be sent.
void SaveData::RegisterUploadTask() {
  if (!m_uploadReservationTime) m_uploadReservationTime = UtcClock::Now();
  // A repeated load finds the hook still active and adds no second one.
  if (!m_uploadHook.IsDisposed()) return;
  m_uploadHook = engine::Engine::Current().AddFrameHook(engine::FramePhase::Update, [this] { UploadStep(); });
}

void SaveData::UploadStep() {
  // Retries come first, so local writes go on while uploads are held, running or put off.
  RetryFailedSaves();
  if (!m_uploadRequest || m_uploadRunning || m_lazyWriteBack) return;
  if (m_lostRecords) {
    if (!m_heldLogged) engine::Log::Warn("SaveData: the upload waits until the lost save data is settled");
    m_heldLogged = true;
    return;
  }
  if (!m_uploadReservationTime || *m_uploadReservationTime > UtcClock::Now()) return;
  // Cleared before the upload starts, so a request made during the send survives for the next
  // round. Entries of a failed send stay marked as not uploaded and go with the next request.
  m_uploadRequest = false;
  UploadSaveData().Forget();
}

void SaveData::UploadRequest(bool quickly) {
  m_uploadRequest = true;
  // In lazy mode the request is just remembered, even a quick one; SetLazyWriteBack sets the time
  // when the mode ends.
  if (m_lazyWriteBack) return;
  const DateTime now = UtcClock::Now();
  if (quickly) {
    m_uploadReservationTime = now;
    return;
  }
  if (!m_uploadReservationTime) {
    m_uploadReservationTime = now + TimeSpan::FromSeconds(UPLOAD_DELAY);
    return;
  }
  // Whole seconds until the reservation, negative once it has passed: 1.9 seconds ago gives -1,
  // but 0.5 seconds ago gives 0 and counts as still ahead.
  const std::int64_t d = (*m_uploadReservationTime - now).ticks / TimeSpan::TicksPerSecond;  // toward zero
  // A reservation long past starts a fresh delay. One that passed within the interval moves on by
  // UPLOAD_INTERVAL, which spaces uploads out. One still ahead by less than the delay is pushed
  // back to the full delay, so a burst of saves goes out together. One further ahead stays.
  if (d < -UPLOAD_INTERVAL)
    m_uploadReservationTime = now + TimeSpan::FromSeconds(UPLOAD_DELAY);
  else if (d < 0)
    m_uploadReservationTime = *m_uploadReservationTime + TimeSpan::FromSeconds(UPLOAD_INTERVAL);
  else if (d < UPLOAD_DELAY)
    m_uploadReservationTime = now + TimeSpan::FromSeconds(UPLOAD_DELAY);
}

void SaveData::SetLazyWriteBack(bool value) {
  // Tests the old mode, so it must run before the assignment. Requests gathered in lazy mode go
  // out about a second after it ends.
  if (m_lazyWriteBack && !value && m_uploadRequest) m_uploadReservationTime = UtcClock::Now() + TimeSpan::FromSeconds(1);
  m_lazyWriteBack = value;
}

engine::Task<void> SaveData::UploadSaveData() {
  m_uploadRunning = true;
  std::shared_ptr<bool> alive = m_alive;
  // Shared ownership keeps the uploaders alive if entries are cleared or replaced during the send.
  std::vector<std::shared_ptr<ISaveDataUploader>> sent;
  bool outcome = false;
  try {
    SaveUploadData merged;
    for (auto& [key, entry] : m_datas) {
      // Added before its data is taken, so an uploader that throws is still told the outcome and
      // drops its snapshot.
      sent.push_back(entry.uploader);
      AddRange(merged, entry.uploader->MakeUploadData());
    }
    if (merged.empty()) {
      m_uploadRunning = false;
      co_return;
    }
    auto* network = engine::Engine::Current().GetService<ISaveDataNetwork>();
    // Without a network service or in offline mode the outcome stays false, so nothing is marked
    // as uploaded.
    if (network && !network->IsOfflineMode()) {
      engine::Task<bool> send = network->SendSaveData(std::move(merged));
      outcome = co_await send;
    }
  } catch (const engine::OperationCanceledException&) {
    outcome = false;
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("SaveData: upload failed: {}", e.what()));
    outcome = false;
  }
  // The object may have been destroyed during the wait, so this local copy is tested before
  // members are used again.
  if (!*alive) co_return;
  for (auto& u : sent) u->PostUpload(outcome);
  m_uploadRunning = false;
}

}  // namespace foundation
