#pragma once
// The player's state from one run to the next: level progress, stars, hearts, the puzzle partner,
// costumes, advert offers, switches and profile values. Every property writes through to one of the two
// stored records (PlayerInfo, PlayerData) and asks it to be saved; AppData stores nothing itself.
// Members are also reached by name (case-insensitive) for the story scripts and the script storage:
// AppData's own members first, then PlayerInfo's fields, then PlayerData's ("Profile" dropped from a
// name that begins with it). Hearts live here too (recovery, invincibility, consumption, texts).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Task.h"
#include "foundation/appstate/PlayerRecords.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/Singleton.h"

namespace foundation {

// One booster chosen for the next level (kept in memory only).
struct BoostInfo {
  std::string BoostName;
  bool IsConsumeBoosterItem = false;
  int BoosterItemConsumeIndex = 0;
};

// A member found by name: where it lives, what it is, and how to read and write it.
struct AppDataMember {
  enum class Owner { AppData, PlayerInfo, PlayerData };
  enum class Kind { Field, Property, Method };
  std::string name;
  Owner owner = Owner::AppData;
  Kind kind = Kind::Property;
  std::string typeName;
  std::function<JsonValue(class AppData&)> get;                   // none: write-only or method
  std::function<void(class AppData&, const JsonNode&)> set;       // none: read-only or method
};

// The type of a field or property; a method fails with "<name> is not Field/Property.".
std::string GetFieldOrPropertyType(const AppDataMember& mi);

class AppData : public SingletonBehaviour<AppData>, public IScriptTarget {
 public:
  // The application's version text; set by the start-up from the build.
  static inline std::string ApplicationVersion = "1.0.0";

  PlayerInfo& playerInfo();
  PlayerData& playerData();

  // ---- properties over PlayerInfo ----
  std::vector<std::string>& Actors();
  void SetActors(std::vector<std::string> v);
  int resourceCount() { return playerInfo().resourceCount; }
  void SetResourceCount(int v);
  std::vector<std::string>& FriendWords();
  void SetFriendWords(std::vector<std::string> v);
  const std::string& FieldName() { return playerInfo().FieldName; }
  void SetFieldName(std::string v) { SetChanged(playerInfo(), &PlayerInfo::FieldName, std::move(v)); }
  bool IsUpdatable() { return playerInfo().isUpdatable; }
  void SetIsUpdatable(bool v) { SetChanged(playerInfo(), &PlayerInfo::isUpdatable, v); }
  bool MustUpdate() { return playerInfo().mustUpdate; }
  void SetMustUpdate(bool v) { SetChanged(playerInfo(), &PlayerInfo::mustUpdate, v); }
  bool IsSaveDataExpired() { return playerInfo().isSaveDataExpired; }
  void SetIsSaveDataExpired(bool v) { SetChanged(playerInfo(), &PlayerInfo::isSaveDataExpired, v); }
  const std::string& SendWord() { return playerInfo().SendWord; }
  void SetSendWord(std::string v) { SetChanged(playerInfo(), &PlayerInfo::SendWord, std::move(v)); }
  std::string Version() const { return ApplicationVersion; }
  DateTime LastNetworkTime() { return playerInfo().LastNetworkTime(); }
  void SetLastNetworkTime(DateTime t);
  DateTime LastViewFriendRequestTime() { return playerInfo().LastViewFriendRequestTime(); }
  void SetLastViewFriendRequestTime(DateTime t);
  int PuzzleSuccessDifficulty() { return playerInfo().PuzzleSuccessDifficulty; }
  void SetPuzzleSuccessDifficulty(int v) { SetChanged(playerInfo(), &PlayerInfo::PuzzleSuccessDifficulty, v); }
  bool PuzzleSuccess() { return playerInfo().PuzzleSuccess; }
  void SetPuzzleSuccess(bool v) { SetChanged(playerInfo(), &PlayerInfo::PuzzleSuccess, v); }
  bool PuzzleMoveCountConsumed() { return playerInfo().PuzzleMoveCountConsumed; }
  void SetPuzzleMoveCountConsumed(bool v) { SetChanged(playerInfo(), &PlayerInfo::PuzzleMoveCountConsumed, v); }
  float PuzzleDifficulty() { return playerInfo().PuzzleDifficulty; }
  void SetPuzzleDifficulty(float v) { SetChanged(playerInfo(), &PlayerInfo::PuzzleDifficulty, v); }
  int CurrentLevelPlay() { return playerInfo().CurrentLevelPlay; }
  void SetCurrentLevelPlay(int v) { SetChanged(playerInfo(), &PlayerInfo::CurrentLevelPlay, v); }
  int CurrentLevelHeartBettingHeart() { return playerInfo().CurrentLevelPlayBettingHeart; }
  void SetCurrentLevelHeartBettingHeart(int v) { SetChanged(playerInfo(), &PlayerInfo::CurrentLevelPlayBettingHeart, v); }
  DateTime LastPuzzlePlay() { return DateTime::FromBinary(playerInfo().LastPuzzlePlay); }
  void SetLastPuzzlePlay(DateTime t) { SetChanged(playerInfo(), &PlayerInfo::LastPuzzlePlay, t.ToBinary()); }
  PuppetData Item(Kind kind) { return playerInfo().Item(kind); }
  void SetItem(Kind kind, PuppetData data);
  const std::string& videoAdFieldItems() { return playerInfo().videoAdFieldItems; }
  void SetVideoAdFieldItems(std::string v) { SetAlways(playerInfo(), &PlayerInfo::videoAdFieldItems, std::move(v)); }
  const std::string& videoAdFieldItemsFixed() { return playerInfo().videoAdFieldItemsFixed; }
  void SetVideoAdFieldItemsFixed(std::string v) {
    SetAlways(playerInfo(), &PlayerInfo::videoAdFieldItemsFixed, std::move(v));
  }
  DateTime videoAdFieldPlayDate() { return {playerInfo().videoAdFieldPlayDate, DateTimeKind::Utc}; }
  void SetVideoAdFieldPlayDate(DateTime t) { SetUtcTicks(&PlayerInfo::videoAdFieldPlayDate, t); }
  std::string videoAdFieldPlayDateString() { return videoAdFieldPlayDate().ToString(); }
  void SetVideoAdFieldPlayDateString(const std::string& text) { SetUtcTicksText(&PlayerInfo::videoAdFieldPlayDate, text); }
  const std::string& videoAdPuzzleItems() { return playerInfo().videoAdPuzzleItems; }
  void SetVideoAdPuzzleItems(std::string v) { SetAlways(playerInfo(), &PlayerInfo::videoAdPuzzleItems, std::move(v)); }
  DateTime videoAdPuzzlePlayDate() { return {playerInfo().videoAdPuzzlePlayDate, DateTimeKind::Utc}; }
  void SetVideoAdPuzzlePlayDate(DateTime t) { SetUtcTicks(&PlayerInfo::videoAdPuzzlePlayDate, t); }
  std::string videoAdPuzzlePlayDateString() { return videoAdPuzzlePlayDate().ToString(); }
  void SetVideoAdPuzzlePlayDateString(const std::string& text) {
    SetUtcTicksText(&PlayerInfo::videoAdPuzzlePlayDate, text);
  }
  const std::string& videoAdDaceItems() { return playerInfo().videoAdDaceItems; }
  void SetVideoAdDaceItems(std::string v);
  DateTime videoAdDacePlayDate() { return {playerInfo().videoAdDacePlayDate, DateTimeKind::Utc}; }
  void SetVideoAdDacePlayDate(DateTime t) { SetUtcTicks(&PlayerInfo::videoAdDacePlayDate, t); }
  std::string videoAdDacePlayDateString() { return videoAdDacePlayDate().ToString(); }
  void SetVideoAdDacePlayDateString(const std::string& text) { SetUtcTicksText(&PlayerInfo::videoAdDacePlayDate, text); }
  bool IsNotificationsEnable() { return playerInfo().IsNotificationsEnable; }
  void SetIsNotificationsEnable(bool v) { SetChanged(playerInfo(), &PlayerInfo::IsNotificationsEnable, v); }
  bool IsBgmVolumeEnable() { return playerInfo().IsBgmVolumeEnable; }
  void SetIsBgmVolumeEnable(bool v) { SetChanged(playerInfo(), &PlayerInfo::IsBgmVolumeEnable, v); }
  bool IsSeVolumeEnable() { return playerInfo().IsSeVolumeEnable; }
  void SetIsSeVolumeEnable(bool v) { SetChanged(playerInfo(), &PlayerInfo::IsSeVolumeEnable, v); }
  bool IsMimletSeVolumeEnable() { return playerInfo().IsMimletSeVolumeEnable; }
  void SetIsMimletSeVolumeEnable(bool v) { SetChanged(playerInfo(), &PlayerInfo::IsMimletSeVolumeEnable, v); }
  int AutoSkip() { return playerInfo().autoSkip; }
  void SetAutoSkip(int v);
  float AutoSkipTime();
  void SetAutoSkipTime(float v) { m_autoSkipTime = v; }
  const std::string& AgreedTerms() { return playerInfo().agreedTerms; }
  void SetAgreedTerms(std::string v) { SetChanged(playerInfo(), &PlayerInfo::agreedTerms, std::move(v)); }

  // ---- properties over PlayerData ----
  bool IsFirstplay() { return playerData().startdate == 0; }
  const std::string& PublicId() { return playerData().publicId; }
  void SetPublicId(std::string v) { SetChanged(playerData(), &PlayerData::publicId, std::move(v)); }
  const std::string& NickName() { return playerData().you; }
  void SetNickName(std::string v) { SetChanged(playerData(), &PlayerData::you, std::move(v)); }
  const std::string& UserIcon() { return playerData().userIcon; }
  void SetUserIcon(std::string v) { SetChanged(playerData(), &PlayerData::userIcon, std::move(v)); }
  DateTime StartDate() { return playerData().StartDate(); }
  void SetStartDate(DateTime t);
  DateTime LastLogin() { return playerData().LastLogin(); }
  void SetLastLogin(DateTime t);
  bool DiscloseBirthDate() { return playerData().discloseBirthDate; }
  void SetDiscloseBirthDate(bool v) { SetChanged(playerData(), &PlayerData::discloseBirthDate, v); }
  int PuzzleLevel() { return playerData().puzzleLevel; }
  void SetPuzzleLevel(int v) { SetChanged(playerData(), &PlayerData::puzzleLevel, v); }
  int PuzzlePuppet() { return playerData().puzzlePuppet; }
  void SetPuzzlePuppet(int v) { SetChanged(playerData(), &PlayerData::puzzlePuppet, v); }
  PuzzlePuppetCounter& UsePuzzlePuppet() { return playerData().UsePuzzlePuppet(); }
  std::int64_t NormalPieceDestroyTotal() { return playerData().totalPieceCount; }
  void SetNormalPieceDestroyTotal(std::int64_t v) { SetChanged(playerData(), &PlayerData::totalPieceCount, v); }

  // ---- not stored ----
  int CoinCount();
  std::vector<BoostInfo>& BoostItemBox() { return m_boostItemBox; }
  // Holds back (or releases) the writes of both records; releasing writes a pending one at once.
  void SetLazyWriteBack(bool value);

  // ---- hearts ----
  int HeartCountMax();
  int HeartCount() { return playerInfo().HeartCount; }
  void SetHeartCount(int v) { SetChanged(playerInfo(), &PlayerInfo::HeartCount, v); }
  DateTime HeartNextUpdate() { return DateTime::FromBinary(playerInfo().HeartNextUpdate); }
  void SetHeartNextUpdate(DateTime t) { SetChanged(playerInfo(), &PlayerInfo::HeartNextUpdate, t.ToBinary()); }
  DateTime HeartInvincibleStart() { return DateTime::FromBinary(playerInfo().HeartInvincibleStart); }
  void SetHeartInvincibleStart(DateTime t) { SetChanged(playerInfo(), &PlayerInfo::HeartInvincibleStart, t.ToBinary()); }
  DateTime HeartInvincibleEnd() { return DateTime::FromBinary(playerInfo().HeartInvincibleEnd); }
  void SetHeartInvincibleEnd(DateTime t) { SetChanged(playerInfo(), &PlayerInfo::HeartInvincibleEnd, t.ToBinary()); }
  bool IsHeartInvincible();
  bool HasHeart() { return HeartCount() > 0 || IsHeartInvincible(); }
  int ViewHeartCount() { return IsHeartInvincible() ? HeartCountMax() : HeartCount(); }
  std::string HeartTimeText;
  std::string HeartCountText;
  // Takes one heart for a lost level; false when there was none. Throws without game parameters.
  bool ConsumeHeart();
  void AddHeart(int count);
  void AddHeartInvincible(int minutes);
  // Recomputes stock, recovery time and texts; does nothing without game parameters.
  void UpdateHeart();

  // ---- members by name ----
  // Throws InvalidOperationException "<name> is not AppData member.".
  const AppDataMember* GetMember(std::string_view memberName) const;
  JsonValue GetValueFromMemberInfo(const AppDataMember* mi);
  void SetValueFromMemberInfo(const AppDataMember* mi, const JsonNode& value);
  JsonValue GetValue(std::string_view key) { return GetValueFromMemberInfo(GetMember(key)); }
  void SetValue(std::string_view key, const JsonNode& value);
  // Anything but a JSON node: "AppData.SetValue: support JsonNode only.".
  void SetValue(std::string_view key, const std::any& value);

  // The scripts' "GetValue" (key) and "SetValue" (key, value).
  const ScriptBinding& GetBinding() const override;

  bool IsStarted() const { return m_started; }

 protected:
  void AwakeChild() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <class R, class V>
  static void SetChanged(R& record, V R::*field, V value) {
    if (record.*field == value) return;
    record.*field = std::move(value);
    record.SaveRequest();
  }
  template <class R, class V>
  static void SetAlways(R& record, V R::*field, V value) {
    record.*field = std::move(value);
    record.SaveRequest();
  }
  void SetUtcTicks(std::int64_t PlayerInfo::*field, DateTime t) {
    SetChanged(playerInfo(), field, t.ToUniversalTime().ticks);
  }
  void SetUtcTicksText(std::int64_t PlayerInfo::*field, const std::string& text);
  engine::Task<void> StartTask(engine::CancellationToken token);
  engine::Task<void> HeartTimer(engine::CancellationToken token);
  void Analytics(const std::string& name, std::map<std::string, JsonValue> data);

  std::shared_ptr<PlayerInfo> m_playerInfo;
  std::shared_ptr<PlayerData> m_playerData;
  int m_heartMax = 0;
  std::vector<BoostInfo> m_boostItemBox;
  float m_autoSkipTime = -1;
  bool m_started = false;
  engine::Subscription m_clearedSubscription;
};

}  // namespace foundation
