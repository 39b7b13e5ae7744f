/*
 * Keeps the player's words in a live list and a trash box, and answers the story scripts that read
 * and change them. A script call edits the shared WordList and only marks it with Touch; Update
 * later turns the mark into one save. For an upload, MakeUploadData remembers the exact text of
 * every record it hands over, and PostUpload compares against that text to settle what was
 * delivered. Script calls are registered only after start-up and the save data are ready.
 */
#include "foundation/appstate/UserDic.h"
#include "foundation/appstate/ScriptRegistry.h"

#include <fmt/format.h>

#include "foundation/core/Extensions.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"
#include "foundation/persistence/SaveData.h"

namespace foundation {
namespace {

struct StoredWordList {
  std::vector<SaveWordData> m_wordLst;
  std::vector<SaveWordData> m_deleteLst;
  static constexpr auto Fields() {
    return std::make_tuple(Field("m_wordLst", &StoredWordList::m_wordLst),
                           Field("m_deleteLst", &StoredWordList::m_deleteLst));
  }
};

struct UserDicState {
  // Loaded on first use by Words() and dropped when the save data is cleared, so a reference from
  // Words() should not be kept across calls.
  std::shared_ptr<WordList> words;
  engine::Subscription cleared;
  bool registered = false;
};

UserDicState& State() {
  auto& s = Singleton<UserDicState>::Instance();
  if (!s.registered) {
    s.registered = true;
    SaveData::Instance().EnsureObjectType<WordList>(std::string(UserDic::UserDicKey));
    s.cleared = SaveData::Instance().OnSaveDataCleared.Subscribe([&s](const engine::Unit&) { s.words.reset(); });
  }
  return s;
}

std::string NotFound(const std::string& word) { return "not found word($" + word + ") data."; }

// Text that parses but is not an object, such as an array, is refused too, so callers always get a
// record read from named fields.
WordData ReadWord(const std::string& wordData) {
  std::string error;
  JsonNode node = JsonNode::Parse(wordData, &error);
  if (!error.empty()) throw InvalidOperationException("JSON parse error: " + error);
  if (node.IsNone() || !node.AsDictionary()) throw InvalidOperationException("invalid word data.");
  return node.Get<WordData>();
}

}  // namespace

// ---- records ----

void SaveWordData::Set(const WordData& org) {
  id = org.id;
  word = org.word;
  attribute = org.attribute;
  inputFrom = org.inputFrom;
  inputtime = org.inputtime;
  TouchUpdateDate();
}
// Equal dates count as uploaded. A new record has upload date 0 and is due; any later change
// stamps a newer update date and makes it due again.
bool SaveWordData::IsUpload() const { return DateTime::FromBinary(uploadDate) >= DateTime::FromBinary(updateDate); }
void SaveWordData::TouchUpdateDate() { updateDate = UtcClock::Now().ToBinary(); }
void SaveWordData::TouchUploadDate() { uploadDate = UtcClock::Now().ToBinary(); }

// ---- WordMap ----

SaveWordData* WordMap::Find(const std::string& word) {
  auto it = m_index.find(word);
  return it == m_index.end() ? nullptr : &m_items[it->second];
}
const SaveWordData* WordMap::Find(const std::string& word) const {
  auto it = m_index.find(word);
  return it == m_index.end() ? nullptr : &m_items[it->second];
}
bool WordMap::Add(SaveWordData data) {
  if (m_index.count(data.word)) return false;
  // The index must be written before the push, which moves the word's text out of data. The push
  // may also move the items, so pointers from Find do not survive an Add.
  m_index[data.word] = m_items.size();
  m_items.push_back(std::move(data));
  return true;
}
void WordMap::Put(SaveWordData data) {
  // Replacing in place keeps the word's position, so the index needs no change.
  if (SaveWordData* existing = Find(data.word)) {
    *existing = std::move(data);
    return;
  }
  Add(std::move(data));
}
bool WordMap::Remove(const std::string& word) {
  auto it = m_index.find(word);
  if (it == m_index.end()) return false;
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing shifts every later item down: with a, b, c at 0, 1, 2, removing b puts c at 1 while
  // the index still says 2.
  Reindex();
  return true;
}
void WordMap::Clear() {
  m_items.clear();
  m_index.clear();
}
void WordMap::Reindex() {
  m_index.clear();
  for (size_t i = 0; i < m_items.size(); ++i) m_index[m_items[i].word] = i;
}

// ---- WordList ----

void WordList::AddContainer(const SaveWordData& data) {
  if (!m_wordDic.Add(data))
    throw InvalidOperationException(fmt::format("An item with the same key has already been added. Key: {}", data.word));
}

bool WordList::HasUploadItem() const {
  for (const auto& w : m_wordDic.Items())
    if (!w.IsUpload()) return true;
  // Any trash entry counts as due, because PostUpload takes confirmed deletions out of the box.
  return !m_deleteDic.empty();
}

void WordList::Save(bool localStorageOnly) {
  // shared_from_this needs the list to be owned by a shared_ptr, as the one held in the state is.
  SaveData::Instance().Save(std::string(UserDic::UserDicKey), shared_from_this(), localStorageOnly);
}

std::string WordList::Serialize() {
  StoredWordList stored{m_wordDic.Items(), m_deleteDic.Items()};
  return ToJson(stored);
}

void WordList::Deserialize(const std::string& json) {
  StoredWordList stored;
  try {
    FromJsonOverwrite(json, stored);
  } catch (const std::exception& e) {
    engine::Log::Error("UserDic: the stored dictionary does not read: {}", e.what());
    throw;
  }
  // Both maps are built aside and swapped in at the end, so a duplicate word or unreadable text
  // leaves the current words untouched.
  WordMap words, trash;
  for (auto& w : stored.m_wordLst)
    if (!words.Add(w)) throw InvalidOperationException(fmt::format("the stored dictionary holds \"{}\" twice", w.word));
  for (auto& w : stored.m_deleteLst) trash.Put(w);
  m_wordDic = std::move(words);
  m_deleteDic = std::move(trash);
}

// Collects the due records, live and deleted, under one key per word; "apple" goes out as
// "ServerData.Dictionary.apple". Live and deleted words share that key space, so a word must not
// be sent as both. The snapshots of an earlier call are discarded first.
SaveUploadData WordList::MakeUploadData() {
  m_uploadItems.clear();
  m_uploadDeletes.clear();
  SaveUploadData result;
  for (const auto& w : m_wordDic.Items()) {
    if (DateTime::FromBinary(w.uploadDate) >= DateTime::FromBinary(w.updateDate)) continue;
    std::string json = ToJson(w);
    m_uploadItems[w.word] = json;
    result["ServerData.Dictionary." + w.word] = json;
  }
  for (const auto& w : m_deleteDic.Items()) {
    if (m_wordDic.Find(w.word)) continue;  // live again: its deletion is void
    std::string json = ToJson(w);
    m_uploadDeletes[w.word] = json;
    result["ServerData.Dictionary." + w.word] = json;
  }
  return result;
}

// Settles the last MakeUploadData. After a failure the dates and the trash box stay as they were,
// so the same records are collected again next time.
void WordList::PostUpload(bool success) {
  if (!success || (m_uploadItems.empty() && m_uploadDeletes.empty())) {
    m_uploadItems.clear();
    m_uploadDeletes.clear();
    return;
  }
  for (const auto& [word, sent] : m_uploadItems) {
    SaveWordData* w = m_wordDic.Find(word);
    // The record text includes the update date, so even an edit that restores the old values
    // normally shows up as a change.
    if (!w || ToJson(*w) != sent) continue;  // changed while in flight: stays due
    w->TouchUploadDate();
    m_deleteDic.Remove(word);  // the live word on the server supersedes an older deletion
  }
  for (const auto& [word, sent] : m_uploadDeletes) {
    const SaveWordData* w = m_deleteDic.Find(word);
    // A word deleted again during the upload has a different record here and keeps its place in
    // the trash box.
    if (w && ToJson(*w) == sent) m_deleteDic.Remove(word);
  }
  m_uploadItems.clear();
  m_uploadDeletes.clear();
  // Stores the new dates and the emptied trash locally only; nothing in them needs another upload.
  Save(true);
}

// ---- UserDic ----

WordList& UserDic::Words() {
  auto& s = State();
  if (!s.words) s.words = SaveData::Instance().Load<WordList>(std::string(UserDicKey));
  return *s.words;
}

std::string UserDic::GetAll() {
  std::string out = "[";
  for (const auto& w : Words().Container().Items()) out += ToJson(w) + ",";
  // Drops the comma after the last record; an empty dictionary comes out as "[]".
  StringBuilderExtensions::Trim(out, ',');
  return out + "]";
}

// An unknown word gives empty text, where UpdateWord and DeleteWord throw.
std::string UserDic::GetWord(const std::string& key) {
  const SaveWordData* w = Words().Container().Find(key);
  return w ? ToJson(*w) : std::string();
}

void UserDic::AddWord(const std::string& wordData) {
  WordData data = ReadWord(wordData);
  SaveWordData record(data);
  record.TouchUpdateDate();
  Words().AddContainer(record);
  Words().Touch();
}

void UserDic::UpdateWord(const std::string& wordData) {
  WordData data = ReadWord(wordData);
  SaveWordData* w = Words().Container().Find(data.word);
  if (!w) throw InvalidOperationException(NotFound(data.word));
  // The upload date is left alone, so the fresh update date makes the word due again.
  w->Set(data);
  Words().Touch();
}

void UserDic::DeleteWord(const std::string& word) {
  WordList& words = Words();
  SaveWordData* w = words.Container().Find(word);
  if (!w) throw InvalidOperationException(NotFound(word));
  // A copy is needed because w points into the container, and the Remove below invalidates it.
  SaveWordData record = *w;
  record.deleted = true;
  record.TouchUpdateDate();
  words.AddTrashBox(record);
  words.Container().Remove(word);
  words.Touch();
}

const ScriptBinding& UserDic::GetBinding() const {
  // Wraps a function taking one text argument as a script command with an empty result. The
  // function pointer is captured by value because the binding outlives this call.
  auto text = [](void (*fn)(const std::string&)) {
    return [fn](UserDic&, const ScriptArguments& args) {
      fn(args.Get<std::string>(0));
      return ScriptResult();
    };
  };
  static const ScriptBinding binding =
      ScriptBinding("UserDic")
          .Custom<UserDic>("GetAll", {}, [](UserDic&, const ScriptArguments&) { return ScriptResult(JsonValue(GetAll())); })
          .Custom<UserDic>("GetWord", {"key"},
                           [](UserDic&, const ScriptArguments& args) {
                             return ScriptResult(JsonValue(GetWord(args.Get<std::string>(0))));
                           })
          .Custom<UserDic>("AddWord", {"wordData"}, text(&AddWord))
          .Custom<UserDic>("UpdateWord", {"wordData"}, text(&UpdateWord))
          .Custom<UserDic>("DeleteWord", {"word"}, text(&DeleteWord));
  return binding;
}

void UserDic::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<void> UserDic::StartTask(engine::CancellationToken token) {
  // Both waits come before m_started is set, which keeps Update from loading or saving the list
  // too early.
  co_await WaitForStartup(token);
  co_await SaveData::WaitForLoaded(token);
  ScriptTargetRegistry().AddTarget(this, "userdic2");
  m_started = true;
  // Picks up changes that an earlier session stored but did not get uploaded.
  if (Words().HasUploadItem()) Words().Touch();
}

void UserDic::Update() {
  if (!m_started) return;
  WordList& words = Words();
  if (words.IsSaveRequested()) {
    // Cleared before saving, so a Touch made during the save is kept for the next frame. Several
    // edits in one frame share a single save.
    words.ClearSaveRequest();
    words.Save(false);
  }
}

}  // namespace foundation
