/*
 * Joins two saved records, PlayerInfo and PlayerData, behind one object and lets scripts read and
 * write them by member name. The records are loaded on first access and dropped when the save data
 * is cleared, so the next access loads them afresh. Changes are marked with SaveRequest, and
 * Update runs the save step of both records each frame once startup is done. Access by name goes
 * through static tables: GetMember finds an entry, whose get or set closure converts to or from
 * JSON. Hearts are worked out from stored times, with a timer refreshing them every second.
 */
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/ScriptRegistry.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/core/Debug.h"
#include "foundation/core/JsonBox.h"
#include "foundation/core/TypeName.h"

namespace foundation {
namespace {

using Member = AppDataMember;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size check keeps std::equal from running past the end of b. The cast is needed because
  // tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A property of AppData with a getter and, unless read-only, a setter taking the converted value.
template <class V, class Get, class Set>
Member Prop(std::string name, Get get, Set set) {
  Member m;
  m.name = std::move(name);
  m.owner = Member::Owner::AppData;
  m.kind = Member::Kind::Property;
  m.typeName = FullTypeName<V>();
  // Passing nullptr leaves get or set empty, which GetValueFromMemberInfo and
  // SetValueFromMemberInfo test to refuse the access.
  if constexpr (!std::is_same_v<Get, std::nullptr_t>)
    m.get = [get](AppData& a) { return Box<V>(get(a)); };
  if constexpr (!std::is_same_v<Set, std::nullptr_t>)
    m.set = [set](AppData& a, const JsonNode& n) { set(a, n.Get<V>()); };
  return m;
}

// A method entry has no type name and no closures. A lookup finds it, but reading it, writing it
// or asking for its type throws.
Member Method(std::string name) {
  Member m;
  m.name = std::move(name);
  m.kind = Member::Kind::Method;
  return m;
}

// Makes one entry for each field that ForEachField reports for R. The closures keep the member
// pointer and ask AppData for the record on each call, so they still work after the save data has
// been cleared and the record replaced.
template <class R>
void AddFields(std::vector<Member>& out, Member::Owner owner) {
  ForEachField<R>([&](auto field) {
    using M = typename decltype(field)::Member;
    Member m;
    m.name = std::string(field.name);
    m.owner = owner;
    m.kind = Member::Kind::Field;
    m.typeName = FullTypeName<M>();
    auto ptr = field.ptr;
    auto record = [](AppData& a) -> R& {
      if constexpr (std::is_same_v<R, PlayerInfo>) {
        return a.playerInfo();
      } else {
        return a.playerData();
      }
    };
    m.get = [record, ptr](AppData& a) { return Box<M>(record(a).*ptr); };
    m.set = [record, ptr](AppData& a, const JsonNode& n) {
      if constexpr (Record<M>) {
        detail::ReadInto(record(a).*ptr, n);  // in place: a counter keeps its parent
      } else {
        record(a).*ptr = n.Get<M>();
      }
    };
    out.push_back(std::move(m));
  });
}

// Built on the first call and not changed afterwards, so the pointers that lookups return stay
// valid. GetMember searches this table first: a name that is also a record field is handled by the
// property here, with the rules of its setter, and not by the raw field.
const std::vector<Member>& AppDataMembers() {
  static const std::vector<Member> members = [] {
    using A = AppData;
    std::vector<Member> m;
    using Strings = std::vector<std::string>;
    m.push_back(Prop<Strings>("Actors", [](A& a) { return a.Actors(); }, [](A& a, Strings v) { a.SetActors(v); }));
    m.push_back(Prop<int>("resourceCount", [](A& a) { return a.resourceCount(); }, [](A& a, int v) { a.SetResourceCount(v); }));
    m.push_back(Prop<Strings>("FriendWords", [](A& a) { return a.FriendWords(); }, [](A& a, Strings v) { a.SetFriendWords(v); }));
    m.push_back(Prop<std::string>("FieldName", [](A& a) { return a.FieldName(); }, [](A& a, std::string v) { a.SetFieldName(v); }));
    m.push_back(Prop<bool>("IsUpdatable", [](A& a) { return a.IsUpdatable(); }, [](A& a, bool v) { a.SetIsUpdatable(v); }));
    m.push_back(Prop<bool>("MustUpdate", [](A& a) { return a.MustUpdate(); }, [](A& a, bool v) { a.SetMustUpdate(v); }));
    m.push_back(Prop<bool>("IsSaveDataExpired", [](A& a) { return a.IsSaveDataExpired(); }, [](A& a, bool v) { a.SetIsSaveDataExpired(v); }));
    m.push_back(Prop<std::string>("SendWord", [](A& a) { return a.SendWord(); }, [](A& a, std::string v) { a.SetSendWord(v); }));
    m.push_back(Prop<std::string>("Version", [](A& a) { return a.Version(); }, nullptr));
    m.push_back(Prop<DateTime>("LastNetworkTime", [](A& a) { return a.LastNetworkTime(); }, [](A& a, DateTime v) { a.SetLastNetworkTime(v); }));
    m.push_back(Prop<DateTime>("LastViewFriendRequestTime", [](A& a) { return a.LastViewFriendRequestTime(); }, [](A& a, DateTime v) { a.SetLastViewFriendRequestTime(v); }));
    m.push_back(Prop<bool>("IsFirstplay", [](A& a) { return a.IsFirstplay(); }, nullptr));
    m.push_back(Prop<std::string>("PublicId", [](A& a) { return a.PublicId(); }, [](A& a, std::string v) { a.SetPublicId(v); }));
    m.push_back(Prop<std::string>("NickName", [](A& a) { return a.NickName(); }, [](A& a, std::string v) { a.SetNickName(v); }));
    m.push_back(Prop<std::string>("UserIcon", [](A& a) { return a.UserIcon(); }, [](A& a, std::string v) { a.SetUserIcon(v); }));
    m.push_back(Prop<DateTime>("StartDate", [](A& a) { return a.StartDate(); }, [](A& a, DateTime v) { a.SetStartDate(v); }));
    m.push_back(Prop<DateTime>("LastLogin", [](A& a) { return a.LastLogin(); }, [](A& a, DateTime v) { a.SetLastLogin(v); }));
    m.push_back(Prop<bool>("DiscloseBirthDate", [](A& a) { return a.DiscloseBirthDate(); }, [](A& a, bool v) { a.SetDiscloseBirthDate(v); }));
    m.push_back(Prop<int>("HeartCountMax", [](A& a) { return a.HeartCountMax(); }, nullptr));
    m.push_back(Prop<int>("HeartCount", [](A& a) { return a.HeartCount(); }, [](A& a, int v) { a.SetHeartCount(v); }));
    m.push_back(Prop<DateTime>("HeartNextUpdate", [](A& a) { return a.HeartNextUpdate(); }, [](A& a, DateTime v) { a.SetHeartNextUpdate(v); }));
    m.push_back(Prop<DateTime>("HeartInvincibleStart", [](A& a) { return a.HeartInvincibleStart(); }, [](A& a, DateTime v) { a.SetHeartInvincibleStart(v); }));
    m.push_back(Prop<DateTime>("HeartInvincibleEnd", [](A& a) { return a.HeartInvincibleEnd(); }, [](A& a, DateTime v) { a.SetHeartInvincibleEnd(v); }));
    m.push_back(Prop<bool>("IsHeartInvincible", [](A& a) { return a.IsHeartInvincible(); }, nullptr));
    m.push_back(Prop<bool>("HasHeart", [](A& a) { return a.HasHeart(); }, nullptr));
    m.push_back(Prop<int>("ViewHeartCount", [](A& a) { return a.ViewHeartCount(); }, nullptr));
    m.push_back(Prop<std::string>("HeartTimeText", [](A& a) { return a.HeartTimeText; }, [](A& a, std::string v) { a.HeartTimeText = v; }));
    m.push_back(Prop<std::string>("HeartCountText", [](A& a) { return a.HeartCountText; }, [](A& a, std::string v) { a.HeartCountText = v; }));
    m.push_back(Prop<int>("CoinCount", [](A& a) { return a.CoinCount(); }, nullptr));
    m.push_back(Prop<int>("PuzzleLevel", [](A& a) { return a.PuzzleLevel(); }, [](A& a, int v) { a.SetPuzzleLevel(v); }));
    m.push_back(Prop<int>("PuzzleSuccessDifficulty", [](A& a) { return a.PuzzleSuccessDifficulty(); }, [](A& a, int v) { a.SetPuzzleSuccessDifficulty(v); }));
    m.push_back(Prop<int>("PuzzlePuppet", [](A& a) { return a.PuzzlePuppet(); }, [](A& a, int v) { a.SetPuzzlePuppet(v); }));
    // Without the explicit reference return type the lambda would return a copy of the counter.
    m.push_back(Prop<PuzzlePuppetCounter>("UsePuzzlePuppet", [](A& a) -> const PuzzlePuppetCounter& { return a.UsePuzzlePuppet(); }, nullptr));
    m.push_back(Prop<bool>("PuzzleSuccess", [](A& a) { return a.PuzzleSuccess(); }, [](A& a, bool v) { a.SetPuzzleSuccess(v); }));
    m.push_back(Prop<bool>("PuzzleMoveCountConsumed", [](A& a) { return a.PuzzleMoveCountConsumed(); }, [](A& a, bool v) { a.SetPuzzleMoveCountConsumed(v); }));
    m.push_back(Prop<float>("PuzzleDifficulty", [](A& a) { return a.PuzzleDifficulty(); }, [](A& a, float v) { a.SetPuzzleDifficulty(v); }));
    m.push_back(Prop<int>("CurrentLevelPlay", [](A& a) { return a.CurrentLevelPlay(); }, [](A& a, int v) { a.SetCurrentLevelPlay(v); }));
    m.push_back(Prop<int>("CurrentLevelHeartBettingHeart", [](A& a) { return a.CurrentLevelHeartBettingHeart(); }, [](A& a, int v) { a.SetCurrentLevelHeartBettingHeart(v); }));
    m.push_back(Prop<std::int64_t>("NormalPieceDestroyTotal", [](A& a) { return a.NormalPieceDestroyTotal(); }, [](A& a, std::int64_t v) { a.SetNormalPieceDestroyTotal(v); }));
    static constexpr std::pair<const char*, Kind> kinds[] = {{"Nuvo", Kind::Nuvo},   {"Mervo", Kind::Mervo},
                                                             {"Tavi", Kind::Tavi},   {"Obrin", Kind::Obrin},
                                                             {"Helko", Kind::Helko}, {"Dace", Kind::Dace},
                                                             {"Wistel", Kind::Wistel}};
    for (auto [name, kind] : kinds) {
      // Captured by value, because the closures live on in the static table after the loop
      // variable is gone.
      Kind k = kind;
      m.push_back(Prop<PuppetData>(name, [k](A& a) { return a.Item(k); }, [k](A& a, PuppetData v) { a.SetItem(k, v); }));
    }
    m.push_back(Prop<DateTime>("LastPuzzlePlay", [](A& a) { return a.LastPuzzlePlay(); }, [](A& a, DateTime v) { a.SetLastPuzzlePlay(v); }));
    m.push_back(Prop<std::string>("videoAdFieldItems", [](A& a) { return a.videoAdFieldItems(); }, [](A& a, std::string v) { a.SetVideoAdFieldItems(v); }));
    m.push_back(Prop<std::string>("videoAdFieldItemsFixed", [](A& a) { return a.videoAdFieldItemsFixed(); }, [](A& a, std::string v) { a.SetVideoAdFieldItemsFixed(v); }));
    m.push_back(Prop<DateTime>("videoAdFieldPlayDate", [](A& a) { return a.videoAdFieldPlayDate(); }, [](A& a, DateTime v) { a.SetVideoAdFieldPlayDate(v); }));
    m.push_back(Prop<std::string>("videoAdFieldPlayDateString", [](A& a) { return a.videoAdFieldPlayDateString(); }, [](A& a, std::string v) { a.SetVideoAdFieldPlayDateString(v); }));
    m.push_back(Prop<std::string>("videoAdPuzzleItems", [](A& a) { return a.videoAdPuzzleItems(); }, [](A& a, std::string v) { a.SetVideoAdPuzzleItems(v); }));
    m.push_back(Prop<DateTime>("videoAdPuzzlePlayDate", [](A& a) { return a.videoAdPuzzlePlayDate(); }, [](A& a, DateTime v) { a.SetVideoAdPuzzlePlayDate(v); }));
    m.push_back(Prop<std::string>("videoAdPuzzlePlayDateString", [](A& a) { return a.videoAdPuzzlePlayDateString(); }, [](A& a, std::string v) { a.SetVideoAdPuzzlePlayDateString(v); }));
    m.push_back(Prop<std::string>("videoAdDaceItems", [](A& a) { return a.videoAdDaceItems(); }, [](A& a, std::string v) { a.SetVideoAdDaceItems(v); }));
    m.push_back(Prop<DateTime>("videoAdDacePlayDate", [](A& a) { return a.videoAdDacePlayDate(); }, [](A& a, DateTime v) { a.SetVideoAdDacePlayDate(v); }));
    m.push_back(Prop<std::string>("videoAdDacePlayDateString", [](A& a) { return a.videoAdDacePlayDateString(); }, [](A& a, std::string v) { a.SetVideoAdDacePlayDateString(v); }));
    m.push_back(Prop<bool>("IsNotificationsEnable", [](A& a) { return a.IsNotificationsEnable(); }, [](A& a, bool v) { a.SetIsNotificationsEnable(v); }));
    m.push_back(Prop<bool>("IsBgmVolumeEnable", [](A& a) { return a.IsBgmVolumeEnable(); }, [](A& a, bool v) { a.SetIsBgmVolumeEnable(v); }));
    m.push_back(Prop<bool>("IsSeVolumeEnable", [](A& a) { return a.IsSeVolumeEnable(); }, [](A& a, bool v) { a.SetIsSeVolumeEnable(v); }));
    m.push_back(Prop<bool>("IsMimletSeVolumeEnable", [](A& a) { return a.IsMimletSeVolumeEnable(); }, [](A& a, bool v) { a.SetIsMimletSeVolumeEnable(v); }));
    m.push_back(Prop<int>("AutoSkip", [](A& a) { return a.AutoSkip(); }, [](A& a, int v) { a.SetAutoSkip(v); }));
    m.push_back(Prop<float>("AutoSkipTime", [](A& a) { return a.AutoSkipTime(); }, [](A& a, float v) { a.SetAutoSkipTime(v); }));
    m.push_back(Prop<std::string>("AgreedTerms", [](A& a) { return a.AgreedTerms(); }, [](A& a, std::string v) { a.SetAgreedTerms(v); }));
    // Write-only: there is no getter, so reading this name throws.
    m.push_back(Prop<bool>("LazyWriteBack", nullptr, [](A& a, bool v) { a.SetLazyWriteBack(v); }));
    for (const char* method : {"ConsumeHeart", "AddHeart", "AddHeartInvincible", "UpdateHeart", "GetMember",
                               "GetValue", "SetValue", "GetValueFromMemberInfo", "SetValueFromMemberInfo"})
      m.push_back(Method(method));
    return m;
  }();
  return members;
}

const std::vector<Member>& PlayerInfoMembers() {
  static const std::vector<Member> members = [] {
    std::vector<Member> m;
    AddFields<PlayerInfo>(m, Member::Owner::PlayerInfo);
    return m;
  }();
  return members;
}

const std::vector<Member>& PlayerDataMembers() {
  static const std::vector<Member> members = [] {
    std::vector<Member> m;
    AddFields<PlayerData>(m, Member::Owner::PlayerData);
    return m;
  }();
  return members;
}

// Linear search that ignores case. The first match wins, and nullptr means not found.
const Member* FindIn(const std::vector<Member>& members, std::string_view name) {
  for (const auto& m : members)
    if (EqualsIgnoreCase(m.name, name)) return &m;
  return nullptr;
}

std::string NotMember(std::string_view name) { return fmt::format("{} is not AppData member.", name); }

// "#m:ss" below an hour, else total hours and minutes ("h:mm").
std::string ClockText(TimeSpan left) {
  // A time already passed shows as 0:00. Both 90 seconds and 90 minutes give 1:30, the first as
  // minutes and seconds, the second as hours and minutes.
  if (left.ticks < 0) left.ticks = 0;
  if (left.TotalHours() < 1) return fmt::format("{}:{:02}", left.Minutes(), left.Seconds());
  // Whole hours come from the ticks, so days are counted in: 26 hours gives 26:00.
  return fmt::format("{}:{:02}", left.ticks / TimeSpan::TicksPerHour, left.Minutes());
}

}  // namespace

std::string GetFieldOrPropertyType(const AppDataMember& mi) {
  if (mi.kind == AppDataMember::Kind::Method) throw InvalidOperationException(mi.name + " is not Field/Property.");
  return mi.typeName;
}

// ---- records ----

PlayerInfo& AppData::playerInfo() {
  // Do not keep the returned reference across a clear of the save data: the handler in AwakeChild
  // lets go of this record, and the next call loads another.
  if (!m_playerInfo) {
    PlayerInfo::Register();
    m_playerInfo = SaveData::Instance().Load<PlayerInfo>("PlayerInfo");
  }
  return *m_playerInfo;
}

PlayerData& AppData::playerData() {
  if (!m_playerData) {
    PlayerData::Register();
    m_playerData = SaveData::Instance().Load<PlayerData>("PlayerData");
    // The counter is part of the record just loaded, so its parent has to be set again after each
    // load.
    m_playerData->usePuzzlePuppet.SetParent(m_playerData.get());
  }
  return *m_playerData;
}

// ---- properties with extra rules ----

std::vector<std::string>& AppData::Actors() { return playerInfo().actors; }
void AppData::SetActors(std::vector<std::string> v) { SetAlways(playerInfo(), &PlayerInfo::actors, std::move(v)); }
std::vector<std::string>& AppData::FriendWords() { return playerInfo().friendWords; }
void AppData::SetFriendWords(std::vector<std::string> v) {
  SetAlways(playerInfo(), &PlayerInfo::friendWords, std::move(v));
}

void AppData::SetResourceCount(int v) {
  int old = playerInfo().resourceCount;
  if (old == v) return;
  // Reports the change, not the new total: going from 10 to 7 sends -3. The subtraction is done in
  // 64 bits so that it cannot overflow an int.
  Analytics("update_star", {{"amount", JsonValue(static_cast<std::int64_t>(v) - old)}});
  playerInfo().resourceCount = v;
  playerInfo().SaveRequest();
}

void AppData::SetLastNetworkTime(DateTime t) {
  playerInfo().SetLastNetworkTime(t);
  playerInfo().SaveRequest();
}

void AppData::SetLastViewFriendRequestTime(DateTime t) {
  playerInfo().SetLastViewFriendRequestTime(t);
  playerInfo().SaveRequest();
}

void AppData::SetItem(Kind kind, PuppetData data) {
  playerInfo().Item(kind) = std::move(data);
  playerInfo().SaveRequest();
}

// Text that cannot be parsed throws before anything is written, so the field keeps its old value.
// A parsed time is converted to UTC before it goes to SetUtcTicks.
void AppData::SetUtcTicksText(std::int64_t PlayerInfo::*field, const std::string& text) {
  auto t = DateTime::Parse(text);
  if (!t) throw InvalidOperationException(fmt::format("\"{}\" is not a date-time", text));
  SetUtcTicks(field, t->ToUniversalTime());
}

void AppData::SetVideoAdDaceItems(std::string v) {
  // Passed as a copy, because v is still needed for the report below. An empty string is stored
  // too, but no offer is reported for it.
  SetAlways(playerInfo(), &PlayerInfo::videoAdDaceItems, v);
  if (v.empty()) return;
  if (auto* analytics = FindService<IAnalytics>())
    analytics->AdOffer(true, std::nullopt, std::nullopt, {{"ad_id", JsonValue("fieldDace")}, {"reward", JsonValue(v)}});
}

void AppData::SetAutoSkip(int v) {
  if (playerInfo().autoSkip == v) return;
  playerInfo().autoSkip = v;
  playerInfo().SaveRequest();
  // A negative value marks the cached time as stale, so the next AutoSkipTime looks it up for the
  // new setting.
  m_autoSkipTime = -1;
}

// Answers from the cache if it holds zero or more. Otherwise the AutoSkip setting is the index
// into AutoSkipTimes: with times 0, 2 and 5, setting 1 gives 2. An index outside the table gives
// 0.
float AppData::AutoSkipTime() {
  if (m_autoSkipTime >= 0) return m_autoSkipTime;
  float t = 0;
  auto* params = GameParameter::Instance();
  int index = AutoSkip();
  if (params && index >= 0 && index < static_cast<int>(params->AutoSkipTimes.size())) t = params->AutoSkipTimes[index];
  m_autoSkipTime = t;
  return t;
}

void AppData::SetStartDate(DateTime t) {
  // An unchanged date returns here, so it requests no save.
  if (StartDate() == t) return;
  playerData().SetStartDate(t);
  playerData().SaveRequest();
}

void AppData::SetLastLogin(DateTime t) {
  if (LastLogin() == t) return;
  playerData().SetLastLogin(t);
  playerData().SaveRequest();
}

// Read from the inventory, not from either record; the member table lists it as read-only.
int AppData::CoinCount() { return Inventory::Get("Coin"); }

void AppData::SetLazyWriteBack(bool value) {
  playerData().SetLazyWriteBack(value);
  playerInfo().SetLazyWriteBack(value);
}

// With no analytics service registered the event is dropped, so callers need no check of their
// own.
void AppData::Analytics(const std::string& name, std::map<std::string, JsonValue> data) {
  if (auto* analytics = FindService<IAnalytics>()) analytics->Custom(name, data);
}

// ---- hearts ----

int AppData::HeartCountMax() {
  // Zero means not read yet. Missing parameters throw here, because with a maximum of 0
  // UpdateHeart would take any count as full.
  if (m_heartMax == 0) {
    auto* params = GameParameter::Instance();
    if (!params) throw InvalidOperationException("AppData: the game parameters are not loaded");
    m_heartMax = params->GetLimit("Heart").thresholdValue;
  }
  return m_heartMax;
}

bool AppData::IsHeartInvincible() {
  DateTime now = UtcClock::Now();
  // The start belongs to the window and the end does not, so at the exact end time hearts cost
  // again.
  return HeartInvincibleStart() <= now && now < HeartInvincibleEnd();
}

// Works out the refills from the clock and the stored time of the next one, not by counting calls.
// Time that passed without any call is therefore credited in one go. Without game parameters it
// leaves everything as it is.
void AppData::UpdateHeart() {
  auto* params = GameParameter::Instance();
  if (!params) return;
  const DateTime now = UtcClock::Now();
  // Inside the window only the texts change. The stored refill time stays, so the first call after
  // the window catches up on the refills that fell due meanwhile.
  if (IsHeartInvincible()) {
    TimeSpan left = HeartInvincibleEnd() - now;
    // From 100 hours on the text stays at 99:59, which is also the most that ClockText gives just
    // below that limit.
    if (left.TotalHours() >= 100)
      HeartTimeText = "99:59";
    else
      HeartTimeText = ClockText(left);
    HeartCountText = "∞";
    return;
  }
  const TimeSpan interval = TimeSpan::FromMinutes(params->HeartUpdateMinutes);
  const int max = HeartCountMax();
  DateTime next = HeartNextUpdate();
  // Zero ticks stands for no refill time yet, so a whole interval starts now.
  if (next.ticks == 0) next = now + interval;
  int c = HeartCount();
  // A negative count is taken as full, and the maximum is written back further down.
  if (c < 0) c = max;
  // Gives one heart for each refill time that has passed. With 3 of 5 hearts, an interval of 30
  // minutes and a refill due 10 minutes ago, c becomes 4 and next lies 20 minutes ahead, so the
  // text is 20:00. Advancing from next and not from now keeps the 10 minutes already waited.
  while (c < max && next <= now) {
    ++c;
    next = next + interval;
  }
  // Also cuts back a count above the maximum, which AddHeart can leave. A refill time that has
  // passed is not moved on here; ConsumeHeart does that when a heart is spent from a full count.
  if (c >= max) {
    c = max;
    HeartTimeText = params->HeartMaxTimeStr;
  } else {
    HeartTimeText = ClockText(next - now);
  }
  // Runs every second, so the count is written only when it differs from the stored one.
  if (c != HeartCount()) SetHeartCount(c);
  HeartCountText = params->GetHeartString(c);
  SetHeartNextUpdate(next);
}

// Tells whether the caller may go on: true at no cost inside the invincible window, false with no
// hearts left, else true after taking one.
bool AppData::ConsumeHeart() {
  const int count = HeartCount();
  const int max = HeartCountMax();
  if (IsHeartInvincible()) return true;
  if (count <= 0) return false;
  auto* params = GameParameter::Instance();
  // While the count is full the stored refill time can lie in the past, and the next UpdateHeart
  // would give the spent heart straight back. It is therefore moved to a whole interval from now:
  // at 12:00 with 30 minutes it becomes 12:30. A later stored time is kept, and below the maximum
  // the running refill is left alone.
  if (count == max) {
    DateTime t = UtcClock::Now() + TimeSpan::FromMinutes(params->HeartUpdateMinutes);
    if (HeartNextUpdate() < t) SetHeartNextUpdate(t);
  }
  SetHeartCount(count - 1);
  HeartCountText = params->GetHeartString(count - 1);
  Analytics("heart_spent", {{"level", JsonValue(PuzzleLevel())}});
  return true;
}

void AppData::AddHeart(int count) {
  // This may go over the maximum. Outside the invincible window UpdateHeart cuts it back: 4 plus 3
  // with a maximum of 5 ends at 5.
  SetHeartCount(HeartCount() + count);
  UpdateHeart();
}

void AppData::AddHeartInvincible(int minutes) {
  if (IsHeartInvincible()) {
    // Added to the current end, so that the time left is kept: 10 minutes left plus 30 more gives
    // 40.
    SetHeartInvincibleEnd(HeartInvincibleEnd() + TimeSpan::FromMinutes(minutes));
  } else {
    DateTime now = UtcClock::Now();
    SetHeartInvincibleStart(now);
    SetHeartInvincibleEnd(now + TimeSpan::FromMinutes(minutes));
  }
  // Shows the new state at once, without waiting for the next timer step.
  UpdateHeart();
}

// ---- members by name ----

const AppDataMember* AppData::GetMember(std::string_view memberName) const {
  if (auto* m = FindIn(AppDataMembers(), memberName)) return m;
  if (auto* m = FindIn(PlayerInfoMembers(), memberName)) return m;
  std::string name(memberName);
  // Fields of PlayerData can also be asked for with Profile in front: a name such as ProfileAge is
  // searched as Age. This test is case-sensitive, unlike the table search, and once it matches,
  // every Profile in the name is removed, not just the first.
  if (name.starts_with("Profile")) {
    for (size_t p; (p = name.find("Profile")) != std::string::npos;) name.erase(p, 7);
  }
  if (auto* m = FindIn(PlayerDataMembers(), name)) return m;
  // The message carries the name as the caller gave it, not the shortened one.
  throw InvalidOperationException(NotMember(memberName));
}

JsonValue AppData::GetValueFromMemberInfo(const AppDataMember* mi) {
  if (!mi) throw NullReferenceException("AppData:GetValueFromMemberInfo: null MemmberInfo.");
  if (mi->kind == AppDataMember::Kind::Method || !mi->get) throw InvalidOperationException(NotMember(mi->name));
  return mi->get(*this);
}

void AppData::SetValueFromMemberInfo(const AppDataMember* mi, const JsonNode& value) {
  if (!mi) throw NullReferenceException("MemberInfo is null.");
  // An absent value is refused before the setter runs, so the member keeps its old value.
  if (value.IsNone()) throw NullReferenceException("Value is null.");
  if (mi->kind == AppDataMember::Kind::Method || !mi->set) throw InvalidOperationException(NotMember(mi->name));
  mi->set(*this, value);
  // The closures of record fields write straight into the record, so the save is requested here.
  // Properties have AppData as owner and leave saving to their own setters.
  if (mi->owner == AppDataMember::Owner::PlayerInfo) playerInfo().SaveRequest();
  if (mi->owner == AppDataMember::Owner::PlayerData) playerData().SaveRequest();
}

// The type query is made only for its check: a method name fails there with the Field/Property
// message, before SetValueFromMemberInfo would reject it as not a member.
void AppData::SetValue(std::string_view key, const JsonNode& value) {
  const AppDataMember* mi = GetMember(key);
  (void)GetFieldOrPropertyType(*mi);
  SetValueFromMemberInfo(mi, value);
}

// The lookup comes first, so an unknown name is reported as such even if the value has an
// unsupported type.
void AppData::SetValue(std::string_view key, const std::any& value) {
  (void)GetMember(key);
  // Given a pointer, any_cast returns null for another type and does not throw, which leads to the
  // clearer error below.
  if (auto* node = std::any_cast<JsonNode>(&value)) return SetValue(key, *node);
  throw InvalidOperationException("AppData.SetValue: support JsonNode only.");
}

const ScriptBinding& AppData::GetBinding() const {
  static const ScriptBinding binding =
      ScriptBinding("AppData")
          .Custom<AppData>("GetValue", {"key"},
                           [](AppData& self, const ScriptArguments& args) {
                             return ScriptResult(self.GetValue(args.Get<std::string>(0)));
                           })
          .Custom<AppData>("SetValue", {"key", "value"}, [](AppData& self, const ScriptArguments& args) {
            // The value is passed on as a raw node, because its type is known only once the member
            // is found; the set closure then converts it.
            self.SetValue(args.Get<std::string>(0), args.Node(1));
            return ScriptResult();
          });
  return binding;
}

// ---- life cycle ----

void AppData::AwakeChild() {
  // The handler captures this, so the subscription must not outlive the object. Resetting the
  // pointers is enough, since playerInfo and playerData load again on demand.
  m_clearedSubscription = SaveData::Instance().OnSaveDataCleared.Subscribe([this](const engine::Unit&) {
    m_playerInfo.reset();
    m_playerData.reset();
  });
}

void AppData::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<void> AppData::StartTask(engine::CancellationToken token) {
  // Both waits come before the first use of a record, because any access loads it at once. The
  // script target is added after them, so scripts cannot reach it by name before the save data is
  // there.
  co_await WaitForStartup(token);
  co_await SaveData::WaitForLoaded(token);
  ScriptTargetRegistry().AddTarget(this, "AppData");
  // A flag still set at startup costs one heart now. It is cleared first, so the same flag is not
  // charged again.
  if (PuzzleMoveCountConsumed()) {
    SetPuzzleMoveCountConsumed(false);
    ConsumeHeart();
  }
  HeartTimer(token).Forget();
  // Set last, so that Update leaves the records alone until the steps above are done.
  m_started = true;
}

// Counts unscaled time, so a changed time scale neither stops nor speeds it up. The loop has no
// exit of its own and ends when the token cancels the delay.
engine::Task<void> AppData::HeartTimer(engine::CancellationToken token) {
  while (true) {
    co_await engine::DelayUnscaled(1.0, token);
    UpdateHeart();
  }
}

void AppData::Update() {
  // Without this check the first frame would load both records before the save data is ready.
  if (!m_started) return;
  playerData().SaveProc();
  playerInfo().SaveProc();
}

void AppData::OnDestroy() {
  SingletonBehaviour<AppData>::OnDestroy();
  // Otherwise a later clear of the save data would call the handler on a destroyed object.
  m_clearedSubscription.Dispose();
}

}  // namespace foundation
