/*
 * Holds the records as plain public fields, with the names in Fields() as the stored JSON names.
 * Assigning a field asks for no save: the code that changes one calls SaveRequest afterwards, and
 * SaveProc does the write once it falls due. The puzzle counter is the exception, since it points
 * back to its parent record and requests the save by itself. Both records must be owned by a
 * shared_ptr, because they hand themselves to the save data through shared_from_this.
 */
#pragma once
// The two stored records behind the app data: PlayerInfo (app state, hearts, switches, advert offers,
// counters) and PlayerData (profile and progress), with the per-character costume record and the
// puzzle-partner counter. Each is stored by the save data as one JSON object of its fields, in order,
// and written about a second after a change through the save-request base (a burst gives one write).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/core/DateTime.h"
#include "foundation/core/Reflect.h"
#include "foundation/persistence/SaveData.h"

namespace foundation {

// The one-operation contract a record's parts call on their parent.
class ISaveRequest {
 public:
  virtual ~ISaveRequest() = default;
  virtual void SaveRequest() = 0;
};

// Write-back of a stored record: a save request writes about SAVE_DELAY seconds later; requests in a
// burst give one write; while the lazy-write switch is on nothing is written, and switching it off
// writes a pending request at once. SaveProc runs every frame.
template <class T>
class SaveRequestResolver : public ISaveRequest, public std::enable_shared_from_this<T> {
 public:
  // Both values are in seconds: the wait after a lone request, and the spacing when requests
  // follow soon after a write.
  static constexpr int SAVE_DELAY = 1;
  static constexpr int SAVE_INTERVAL = 10;

  void SaveRequest() override {
    m_saveRequest = true;
    // The request is remembered but no write time is set; SetLazyWriteBack(false) writes it.
    if (m_lazyWriteBack) return;
    // s is the time left until the last write time, in whole seconds, negative once that has
    // passed. At 11 seconds or more past, or less than one second either way, the write is set to
    // one second from now. From 1 up to 11 seconds past, ten seconds are added to the old time: a
    // write time 3 seconds ago becomes 7 seconds from now, which keeps writes apart. One second or
    // more ahead, the planned time stands.
    const DateTime now = UtcClock::Now();
    const std::int64_t s = (m_writeTime - now).ticks / TimeSpan::TicksPerSecond;  // toward zero
    if (s < -SAVE_INTERVAL)
      m_writeTime = now + TimeSpan::FromSeconds(SAVE_DELAY);
    else if (s < 0)
      m_writeTime = m_writeTime + TimeSpan::FromSeconds(SAVE_INTERVAL);
    else if (s == 0)
      m_writeTime = now + TimeSpan::FromSeconds(SAVE_DELAY);
  }
  void SaveProc() {
    if (m_saveRequest && !m_lazyWriteBack && m_writeTime <= UtcClock::Now()) {
      // Cleared before the write, so a request raised while saving leads to another write instead
      // of being lost.
      m_saveRequest = false;
      DoSave();
    }
  }
  void DoSave() { SaveData::Instance().Save(SaveTypeName<T>(), GetSaveObject(), false); }
  // Throws std::bad_weak_ptr for a record that no shared_ptr owns, such as one on the stack.
  std::shared_ptr<T> GetSaveObject() { return this->shared_from_this(); }

  bool LazyWriteBack() const { return m_lazyWriteBack; }
  // Only the change from on to off with a request pending writes at once, whatever the write time.
  // Both flags are reset before the save, so a request raised during it takes the normal timed
  // path.
  void SetLazyWriteBack(bool value) {
    if (m_lazyWriteBack && !value && m_saveRequest) {
      m_lazyWriteBack = false;
      m_saveRequest = false;
      DoSave();
    }
    m_lazyWriteBack = value;
  }
  bool IsSaveRequested() const { return m_saveRequest; }
  DateTime WriteTime() const { return m_writeTime; }

 private:
  DateTime m_writeTime;
  bool m_saveRequest = false;
  bool m_lazyWriteBack = false;
};

struct PuppetData {
  std::string bodyName;
  static constexpr auto Fields() { return std::make_tuple(Field("bodyName", &PuppetData::bodyName)); }
  bool operator==(const PuppetData&) const = default;
};

// The puppet kinds, in the order of their costume slots.
enum class Kind { Nuvo = 0, Mervo = 1, Tavi = 2, Obrin = 3, Helko = 4, Dace = 5, Wistel = 6 };

// Ten use counts, one per puzzle partner; changing one asks the parent record to be saved.
class PuzzlePuppetCounter {
 public:
  static constexpr int Size = 10;
  // Loading may replace the ten zeros with a list of another length, so Get and Set do not rely on
  // its size.
  std::vector<int> count = std::vector<int>(Size, 0);

  explicit PuzzlePuppetCounter(ISaveRequest* parent = nullptr) : m_parent(parent) {}
  // The counter does not own its parent, which must outlive it. The parent is not in Fields() and
  // so is not stored; without one, Set changes the count but requests no save.
  void SetParent(ISaveRequest* parent) { m_parent = parent; }
  // Indices 0 to 9; others throw std::out_of_range.
  int Get(int index) const {
    Check(index);
    // A record that held only 3 counts gives 0 for index 7.
    return index < static_cast<int>(count.size()) ? count[index] : 0;
  }
  void Set(int index, int value) {
    Check(index);
    if (static_cast<int>(count.size()) < Size) count.resize(Size, 0);
    // The same value requests no save. The check must follow the resize, which makes the index
    // valid in a short list.
    if (count[index] == value) return;
    count[index] = value;
    if (m_parent) m_parent->SaveRequest();
  }
  static constexpr auto Fields() { return std::make_tuple(Field("count", &PuzzlePuppetCounter::count)); }

  // Enumerates the ten counts in index order, however many a loaded record held.
  class Iterator {
   public:
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    // Lets the iterator be default-constructed, as the standard iterator concepts ask; such an
    // iterator has no counter and must not be dereferenced.
    Iterator() = default;
    Iterator(const PuzzlePuppetCounter* counter, int index) : m_counter(counter), m_index(index) {}
    // Gives the count by value, so a loop over the counter cannot change it without a save
    // request. Dereferencing end() throws, as index 10 fails the check in Get.
    int operator*() const { return m_counter->Get(m_index); }
    Iterator& operator++() {
      ++m_index;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++m_index;
      return before;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const PuzzlePuppetCounter* m_counter = nullptr;
    int m_index = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, Size}; }

 private:
  // Runs first in Get and Set, so an index outside 0 to 9 throws before anything is changed.
  static void Check(int index) {
    if (index < 0 || index >= Size) throw std::out_of_range("PuzzlePuppetCounter index " + std::to_string(index));
  }
  ISaveRequest* m_parent = nullptr;
};

class PlayerInfo : public SaveRequestResolver<PlayerInfo> {
 public:
  static constexpr std::string_view TypeName() { return "PlayerInfo"; }
  static void Register() { SaveData::Instance().EnsureObjectType<PlayerInfo>("PlayerInfo"); }

  std::vector<std::string> actors;
  int resourceCount = 0;
  std::vector<std::string> friendWords;
  int HeartCount = -1;
  std::int64_t HeartNextUpdate = 0;
  std::int64_t HeartInvincibleStart = 0;
  std::int64_t HeartInvincibleEnd = 0;
  bool IsNotificationsEnable = true;
  bool IsBgmVolumeEnable = true;
  bool IsSeVolumeEnable = true;
  bool IsMimletSeVolumeEnable = true;
  int PuzzleSuccessDifficulty = 0;
  bool PuzzleSuccess = false;
  bool PuzzleMoveCountConsumed = false;
  // Ten slots, while Kind numbers only 0 to 6.
  std::vector<PuppetData> puppetData = std::vector<PuppetData>(10);
  std::int64_t LastPuzzlePlay = 0;
  float PuzzleDifficulty = 0;
  int PuzzleClearTotal = 0;
  int PuzzleFailTotal = 0;
  int CurrentLevelPlay = 0;
  int CurrentLevelPlayBettingHeart = 0;
  int CurrentLevelContinue = 0;
  std::string videoAdFieldItems;
  std::string videoAdFieldItemsFixed;
  std::int64_t videoAdFieldPlayDate = 0;
  std::string videoAdPuzzleItems;
  std::int64_t videoAdPuzzlePlayDate = 0;
  std::string videoAdDaceItems;
  std::int64_t videoAdDacePlayDate = 0;
  std::string FieldName = "Field";
  bool isUpdatable = false;
  bool mustUpdate = true;
  bool isSaveDataExpired = false;
  std::string SendWord;
  int autoSkip = 0;
  std::int64_t lastNetworkTime = 0;
  std::int64_t lastViewFriendRequestTime = 0;
  std::string agreedTerms;

  // The costume slot of a kind; no save request (the app data asks for it).
  PuppetData& Item(Kind kind) {
    // A loaded list may be shorter; growing it keeps the slots it has and makes the index of each
    // kind valid. The returned reference is good until the list is resized or loaded again.
    if (puppetData.size() < 10) puppetData.resize(10);
    return puppetData[static_cast<size_t>(kind)];
  }
  // These pairs convert between DateTime and the stored 64-bit form. The setters request no save,
  // so the caller has to.
  DateTime LastNetworkTime() const { return DateTime::FromBinary(lastNetworkTime); }
  void SetLastNetworkTime(DateTime t) { lastNetworkTime = t.ToBinary(); }
  DateTime LastViewFriendRequestTime() const { return DateTime::FromBinary(lastViewFriendRequestTime); }
  void SetLastViewFriendRequestTime(DateTime t) { lastViewFriendRequestTime = t.ToBinary(); }

  // A new member must be added here to be stored. The strings are the JSON keys: after renaming
  // one, the value in an existing record is no longer found under the new key.
  static constexpr auto Fields() {
    using P = PlayerInfo;
    return std::make_tuple(
        Field("actors", &P::actors), Field("resourceCount", &P::resourceCount), Field("friendWords", &P::friendWords),
        Field("HeartCount", &P::HeartCount), Field("HeartNextUpdate", &P::HeartNextUpdate),
        Field("HeartInvincibleStart", &P::HeartInvincibleStart), Field("HeartInvincibleEnd", &P::HeartInvincibleEnd),
        Field("IsNotificationsEnable", &P::IsNotificationsEnable), Field("IsBgmVolumeEnable", &P::IsBgmVolumeEnable),
        Field("IsSeVolumeEnable", &P::IsSeVolumeEnable), Field("IsMimletSeVolumeEnable", &P::IsMimletSeVolumeEnable),
        Field("PuzzleSuccessDifficulty", &P::PuzzleSuccessDifficulty), Field("PuzzleSuccess", &P::PuzzleSuccess),
        Field("PuzzleMoveCountConsumed", &P::PuzzleMoveCountConsumed), Field("puppetData", &P::puppetData),
        Field("LastPuzzlePlay", &P::LastPuzzlePlay), Field("PuzzleDifficulty", &P::PuzzleDifficulty),
        Field("PuzzleClearTotal", &P::PuzzleClearTotal), Field("PuzzleFailTotal", &P::PuzzleFailTotal),
        Field("CurrentLevelPlay", &P::CurrentLevelPlay),
        Field("CurrentLevelPlayBettingHeart", &P::CurrentLevelPlayBettingHeart),
        Field("CurrentLevelContinue", &P::CurrentLevelContinue), Field("videoAdFieldItems", &P::videoAdFieldItems),
        Field("videoAdFieldItemsFixed", &P::videoAdFieldItemsFixed),
        Field("videoAdFieldPlayDate", &P::videoAdFieldPlayDate), Field("videoAdPuzzleItems", &P::videoAdPuzzleItems),
        Field("videoAdPuzzlePlayDate", &P::videoAdPuzzlePlayDate), Field("videoAdDaceItems", &P::videoAdDaceItems),
        Field("videoAdDacePlayDate", &P::videoAdDacePlayDate), Field("FieldName", &P::FieldName),
        Field("isUpdatable", &P::isUpdatable), Field("mustUpdate", &P::mustUpdate),
        Field("isSaveDataExpired", &P::isSaveDataExpired), Field("SendWord", &P::SendWord),
        Field("autoSkip", &P::autoSkip), Field("lastNetworkTime", &P::lastNetworkTime),
        Field("lastViewFriendRequestTime", &P::lastViewFriendRequestTime), Field("agreedTerms", &P::agreedTerms));
  }
};

class PlayerData : public SaveRequestResolver<PlayerData> {
 public:
  static constexpr std::string_view TypeName() { return "PlayerData"; }
  static void Register() { SaveData::Instance().EnsureObjectType<PlayerData>("PlayerData"); }

  // The counter only stores the address here and calls nothing on the record while it is still
  // being built.
  PlayerData() : usePuzzlePuppet(this) {}
  // A copied counter would still point to the original and ask the wrong record to be saved, so
  // copying is deleted. This also rules out the implicit moves.
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

  std::string publicId;
  std::string you;
  std::int64_t startdate = 0;
  std::int64_t lastLogin = 0;
  std::int16_t birthmonth = 0;
  std::int16_t birthday = 0;
  bool discloseBirthDate = false;
  std::string title;
  std::string favoliteWord;
  int wordCount = 0;
  int totalWordCount = 0;
  std::int64_t totalPieceCount = 0;
  int puzzleLevel = 0;
  int puzzlePuppet = 0;
  PuzzlePuppetCounter usePuzzlePuppet;
  int totalMobCount = 0;
  std::string userIcon;

  DateTime StartDate() const { return DateTime::FromBinary(startdate); }
  void SetStartDate(DateTime t) { startdate = t.ToBinary(); }
  DateTime LastLogin() const { return DateTime::FromBinary(lastLogin); }
  void SetLastLogin(DateTime t) { lastLogin = t.ToBinary(); }
  // Change counts through Set on the returned counter; writing to its count list directly skips
  // the save request.
  PuzzlePuppetCounter& UsePuzzlePuppet() { return usePuzzlePuppet; }

  // usePuzzlePuppet is stored as a nested object through the counter's own Fields(), with the
  // single key "count".
  static constexpr auto Fields() {
    using P = PlayerData;
    return std::make_tuple(
        Field("publicId", &P::publicId), Field("you", &P::you), Field("startdate", &P::startdate),
        Field("lastLogin", &P::lastLogin), Field("birthmonth", &P::birthmonth), Field("birthday", &P::birthday),
        Field("discloseBirthDate", &P::discloseBirthDate), Field("title", &P::title),
        Field("favoliteWord", &P::favoliteWord), Field("wordCount", &P::wordCount),
        Field("totalWordCount", &P::totalWordCount), Field("totalPieceCount", &P::totalPieceCount),
        Field("puzzleLevel", &P::puzzleLevel), Field("puzzlePuppet", &P::puzzlePuppet),
        Field("usePuzzlePuppet", &P::usePuzzlePuppet), Field("totalMobCount", &P::totalMobCount),
        Field("userIcon", &P::userIcon));
  }
};

}  // namespace foundation
