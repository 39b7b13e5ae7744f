#pragma once
// The player's word dictionary, driven by the story scripts (target "userdic2"): words with their
// attributes, where and when they were entered. Stored under "userdic2" and uploaded as one user
// property per changed word ("ServerData.Dictionary.<word>"). A deleted word moves to a trash box from
// which its deletion is uploaded; an upload removes from the trash box exactly the deletions it sent,
// and marks a word uploaded only when it is unchanged since it was sent.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Task.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Reflect.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace foundation {

struct WordData {
  int id = 0;
  std::string word;
  std::vector<std::string> attribute;
  std::string inputFrom;
  std::string friendid;
  std::int64_t inputtime = 0;
  std::int64_t updateDate = 0;
  static constexpr auto Fields() {
    using W = WordData;
    return std::make_tuple(Field("id", &W::id), Field("word", &W::word), Field("attribute", &W::attribute),
                           Field("inputFrom", &W::inputFrom), Field("friendid", &W::friendid),
                           Field("inputtime", &W::inputtime), Field("updateDate", &W::updateDate));
  }
};

struct SaveWordData {
  int id = 0;
  std::string word;
  std::vector<std::string> attribute;
  std::string inputFrom;
  std::string friendid;
  std::int64_t inputtime = 0;
  std::int64_t updateDate = 0;
  bool deleted = false;
  std::int64_t uploadDate = 0;

  SaveWordData() = default;
  explicit SaveWordData(const WordData& org) { Set(org); }
  // Takes the script's values (not friendid) and stamps the update date.
  void Set(const WordData& org);
  bool IsUpload() const;
  void TouchUpdateDate();
  void TouchUploadDate();
  static constexpr auto Fields() {
    using W = SaveWordData;
    return std::make_tuple(Field("id", &W::id), Field("word", &W::word), Field("attribute", &W::attribute),
                           Field("inputFrom", &W::inputFrom), Field("friendid", &W::friendid),
                           Field("inputtime", &W::inputtime), Field("updateDate", &W::updateDate),
                           Field("deleted", &W::deleted), Field("uploadDate", &W::uploadDate));
  }
};

// Words keyed by their text, in insertion order.
class WordMap {
 public:
  SaveWordData* Find(const std::string& word);
  const SaveWordData* Find(const std::string& word) const;
  // False (nothing changed) when the word is already there.
  bool Add(SaveWordData data);
  void Put(SaveWordData data);  // adds or replaces
  bool Remove(const std::string& word);
  void Clear();
  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  const std::vector<SaveWordData>& Items() const { return m_items; }

 private:
  void Reindex();
  std::vector<SaveWordData> m_items;
  std::unordered_map<std::string, size_t> m_index;
};

class WordList : public ISaveDataSerializer, public ISaveDataUploader, public std::enable_shared_from_this<WordList> {
 public:
  static constexpr std::string_view TypeName() { return "WordList"; }

  // Adds a live word; throws InvalidOperationException when it is already live.
  void AddContainer(const SaveWordData& data);
  void AddTrashBox(const SaveWordData& data) { m_deleteDic.Put(data); }
  WordMap& Container() { return m_wordDic; }
  WordMap& TrashBox() { return m_deleteDic; }
  int Count() const { return static_cast<int>(m_wordDic.size()); }
  bool HasUploadItem() const;
  void Save(bool localStorageOnly);
  void Touch() { m_saveRequest = true; }
  bool IsSaveRequested() const { return m_saveRequest; }
  void ClearSaveRequest() { m_saveRequest = false; }

  std::string Serialize() override;
  void Deserialize(const std::string& json) override;
  SaveUploadData MakeUploadData() override;
  void PostUpload(bool success) override;

 private:
  WordMap m_wordDic;
  WordMap m_deleteDic;
  std::map<std::string, std::string> m_uploadItems;     // live word -> record text sent
  std::map<std::string, std::string> m_uploadDeletes;  // deleted word -> record text sent
  bool m_saveRequest = false;
};

class UserDic : public SingletonBehaviour<UserDic>, public IScriptTarget {
 public:
  static constexpr std::string_view UserDicKey = "userdic2";

  static WordList& Words();
  static WordMap& Container() { return Words().Container(); }
  static std::string GetAll();
  static std::string GetWord(const std::string& key);
  // Throw InvalidOperationException: "invalid word data.", "not found word($<word>) data.", or a
  // duplicate word; the JSON reader's failure for text that is not JSON.
  static void AddWord(const std::string& wordData);
  static void UpdateWord(const std::string& wordData);
  static void DeleteWord(const std::string& word);

  const ScriptBinding& GetBinding() const override;
  bool IsStarted() const { return m_started; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> StartTask(engine::CancellationToken token);
  bool m_started = false;
};

}  // namespace foundation
