/*
 * Turns game events into JSON reports for the analytics backend and passes some of them on to
 * attribution as well. Events arrive by direct call, through the foundation interfaces that the
 * nested service implements, or from scripts through the binding. The reporting methods meet in
 * Send, which adds the player, the current GUID and a fresh event id to the caller's data.
 * AwakeChild creates the GUID and registers the service, LevelStart replaces the GUID, and
 * OnDestroy withdraws the registrations. Reports made without an engine or a backend return -1
 * instead of failing.
 */
#include "services/analytics/Analytics.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/services/AnalyticsBackend.h"
#include "foundation/appstate/AppData.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"
#include "services/analytics/AttributionCall.h"

namespace services {

using foundation::JsonValue;

// What the layers below report reaches the component through foundation::IAnalytics (and the title's
// attribution milestone through foundation::IAttribution); registered while the component exists.
class Analytics::Service : public foundation::IAnalytics, public foundation::IAttribution {
 public:
  // The owner is a plain pointer back to the component, which itself holds this object in
  // m_service. It is valid from AwakeChild until OnDestroy clears it.
  explicit Service(Analytics* owner) : owner(owner) {}
  void Custom(const std::string& name, const EventData& data) override { owner->Custom(name, data); }
  void AdOffer(bool rewarded, const std::optional<std::string>& network, const std::optional<std::string>& placement,
               const EventData& data) override {
    // An absent network or placement becomes an empty string, so both keys still appear in the
    // report. AdStart, AdSkip and AdComplete do the same.
    owner->AdOffer(rewarded, network.value_or(""), placement.value_or(""), data);
  }
  void ItemAcquired(foundation::CurrencyType currency, const std::string& context, float amount,
                    const std::string& itemId) override {
    // The interface carries no item type, level or transaction id, so those and the event data are
    // left to the default arguments of the component's method.
    owner->ItemAcquired(currency, context, amount, itemId);
  }
  void ItemSpent(foundation::CurrencyType currency, const std::string& context, float amount,
                 const std::string& itemId) override {
    owner->ItemSpent(currency, context, amount, itemId);
  }
  void LevelStart(int index, const EventData& data) override { owner->LevelStart(index, data); }
  void LevelComplete(int index, const EventData& data) override { owner->LevelComplete(index, data); }
  void LevelFail(int index, const EventData& data) override { owner->LevelFail(index, data); }
  void LevelQuit(int index, const EventData& data) override { owner->LevelQuit(index, data); }
  void LevelContinue(int index, const EventData& data) override { owner->LevelContinue(index, data); }
  void FirstInteraction(const std::string& actionId) override { owner->FirstInteraction(actionId); }
  // One a run, once the player is known: the scripts start again after a download, and on a fresh
  // install their first start comes before the login.
  void GameStart() override {
    auto* app = foundation::AppData::TryInstance();
    // The flag is set after these checks, so a call made too early does not use up the single
    // report. With an empty public id the first call returns, a second call after login sends, and
    // a third is dropped.
    if (gameStartSent || !app || app->PublicId().empty()) return;
    gameStartSent = true;
    owner->GameStart();
  }
  void AdStart(bool rewarded, const std::optional<std::string>& network, const std::optional<std::string>& placement,
               const EventData& data) override {
    owner->AdStart(rewarded, network.value_or(""), placement.value_or(""), data);
  }
  void AdSkip(bool rewarded, const std::optional<std::string>& network, const std::optional<std::string>& placement,
              const EventData& data) override {
    owner->AdSkip(rewarded, network.value_or(""), placement.value_or(""), data);
  }
  void AdComplete(bool rewarded, const std::optional<std::string>& network, const std::optional<std::string>& placement,
                  const EventData& data) override {
    owner->AdComplete(rewarded, network.value_or(""), placement.value_or(""), data);
  }
  // The attribution milestones from here on bypass the owner and Send, so they produce no
  // analytics event of their own and carry neither GUID nor player id.
  void EventActiveDay() override { AttributionCall::EventActiveDay(); }
  void EventPurchasePage() override { AttributionCall::EventPurchasePage(); }
  void EventPurchase(double revenue, const std::optional<std::string>& currency) override {
    AttributionCall::EventPurchase(Param(revenue, currency));
  }
  void EventPack(double revenue, const std::optional<std::string>& currency) override {
    AttributionCall::EventPack(Param(revenue, currency));
  }
  void EventPackLimit(double revenue, const std::optional<std::string>& currency) override {
    AttributionCall::EventPackLimit(Param(revenue, currency));
  }
  Analytics* owner;
  bool gameStartSent = false;

 private:
  static AttributionCall::PurchaseParam Param(double revenue, const std::optional<std::string>& currency) {
    // The cast drops the fraction: a revenue of 4.99 is passed on as 4, and 480.0 as 480. A
    // missing currency becomes an empty string.
    return {static_cast<int>(revenue), currency.value_or("")};
  }
};

namespace {

nlohmann::json ToJson(const JsonValue& value) {
  // The conversion between the two JSON types goes through text. Parsing is told not to throw, and
  // text the parser rejects is sent as a JSON string, so one odd value does not cost the whole
  // event.
  std::string text;
  foundation::WriteJsonValue(text, value);
  auto json = nlohmann::json::parse(text, nullptr, false);
  return json.is_discarded() ? nlohmann::json(text) : json;
}

// Anything other than Premium is reported as "soft". The store events use these same two words for
// their store type.
const char* CurrencyName(foundation::CurrencyType c) { return c == foundation::CurrencyType::Premium ? "premium" : "soft"; }

// An integer of the event data: a number or the text of one.
int IntOf(const Analytics::EventData& data, const std::string& key) {
  // A missing key throws rather than counting as 0. Custom calls this before it reports anything,
  // so a story_clear with incomplete data reaches neither attribution nor analytics.
  auto it = data.find(key);
  if (it == data.end()) throw std::invalid_argument("story_clear needs \"" + key + "\" in its data");
  if (auto* i = it->second.As<std::int64_t>()) return static_cast<int>(*i);
  // Fractions are cut towards zero, so 3.9 gives 3.
  if (auto* d = it->second.As<double>()) return static_cast<int>(*d);
  if (auto* s = it->second.As<std::string>()) {
    // Records how many characters stoi consumed, because stoi accepts a number followed by other
    // text. "12" uses 2 of 2 and is taken; "12a" uses 2 of 3 and falls through to the exception
    // below.
    std::size_t used = 0;
    int v = 0;
    try {
      v = std::stoi(*s, &used);
    } catch (const std::exception&) {
      // Text without a number, or with one too large for an int, ends here and is reported by the
      // same invalid_argument as other bad values.
      used = 0;
    }
    // The test for used > 0 matters for empty text, where both the count and the size are 0 and
    // the first comparison alone would accept it.
    if (used == s->size() && used > 0) return v;
  }
  throw std::invalid_argument("story_clear: \"" + key + "\" is not an integer");
}

Analytics::EventData DataArg(const foundation::ScriptArguments& args, std::size_t index) {
  // Event data is optional: an argument that was not passed, or one that is not a dictionary,
  // gives an empty map instead of an error.
  Analytics::EventData data;
  if (index >= args.Count()) return data;
  if (const auto* object = args.Node(index).AsDictionary())
    for (const auto& [key, value] : object->Entries()) data[key] = value;
  return data;
}

foundation::CurrencyType CurrencyArg(const foundation::ScriptArguments& args, std::size_t index) {
  // Scripts may name the currency by text or by number. Exactly "premium" or the number 1 means
  // Premium; other text, other numbers and values that cannot be read as an int mean Soft.
  const auto& node = args.Node(index);
  if (node.IsType<std::string>())
    return node.Get<std::string>() == "premium" ? foundation::CurrencyType::Premium : foundation::CurrencyType::Soft;
  return node.GetNoException<int>(0) == 1 ? foundation::CurrencyType::Premium : foundation::CurrencyType::Soft;
}

}  // namespace

std::string Analytics::NewGuid() {
  // The two halves are filled with 128 random bits, then six of them are overwritten by the
  // version and variant marks.
  std::uint64_t hi = 0, lo = 0;
  if (engine::Engine::HasCurrent()) {
    // The generator is taken by reference, so each GUID advances the engine's own random sequence
    // by eight draws. Reporting one more event therefore shifts whatever is drawn from it
    // afterwards.
    auto& r = engine::Engine::Current().random;
    // Four 16-bit pieces make up one half, the first ending in the top bits. This relies on Range
    // leaving out its upper bound, since 65536 would set a bit in the neighbouring piece.
    for (int i = 0; i < 4; ++i) hi = (hi << 16) | static_cast<std::uint64_t>(r.Range(0, 65536));
    for (int i = 0; i < 4; ++i) lo = (lo << 16) | static_cast<std::uint64_t>(r.Range(0, 65536));
  } else {
    // Without an engine a local generator is seeded from two device values joined into 64 bits, so
    // a GUID can still be made.
    std::random_device device;
    std::mt19937_64 g((static_cast<std::uint64_t>(device()) << 32) | device());
    hi = g();
    lo = g();
  }
  // Replaces the top digit of the third group: 0xABCD becomes 0x4BCD.
  hi = (hi & ~0xF000ULL) | 0x4000ULL;                      // version 4
  // Forces the top two bits of the fourth group to 10, so that group starts with 8, 9, a or b:
  // 0xFFFF becomes 0xBFFF.
  lo = (lo & ~(0xC000ULL << 48)) | (0x8000ULL << 48);      // variant 1
  // Room for 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  // The high half supplies the groups of 8, 4 and 4 digits, the low half those of 4 and 12. The
  // masks matter because a width in the format pads short values but does not cut long ones.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return text;
}

void Analytics::AwakeChild() {
  // The GUID comes before the registration, so events that arrive through the service ahead of the
  // first level already carry one.
  m_currentGuid = NewGuid();
  m_service = std::make_shared<Service>(this);
  auto& e = engine::Engine::Current();
  e.SetService<foundation::IAnalytics>(m_service);
  e.SetService<foundation::IAttribution>(m_service);
}

void Analytics::Start() {
  // The registry is optional. Without it the component still reports for C++ callers, but is not
  // added as a script target here.
  if (auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>())
    registry->AddTarget(static_cast<Analytics*>(this), ScriptTargetName);
}

void Analytics::OnDestroy() {
  SingletonBehaviour<Analytics>::OnDestroy();
  // There is nothing to withdraw when AwakeChild never ran, and nowhere to withdraw it from once
  // the engine is gone.
  if (!m_service || !engine::Engine::HasCurrent()) return;
  auto& e = engine::Engine::Current();
  // Each registration is removed only if it is still this component's service. If another object
  // has taken over the interface in the meantime, it stays registered.
  if (e.GetService<foundation::IAnalytics>() == m_service.get()) e.RemoveService<foundation::IAnalytics>();
  if (e.GetService<foundation::IAttribution>() == m_service.get()) e.RemoveService<foundation::IAttribution>();
  // Comes last, after the lookups above can no longer hand out this service.
  m_service->owner = nullptr;
}

Analytics::EventData Analytics::SetupEventData(const EventData& eventData) const {
  // Works on a copy, then writes its three keys over it, so a caller's own "Userid", "Guid" or
  // "event_uid" is replaced. "Userid" is empty while there is no AppData. "Guid" repeats across
  // events until the next level start, while "event_uid" is new for each one.
  EventData data = eventData;
  auto* app = foundation::AppData::TryInstance();
  data["Userid"] = JsonValue(app ? app->PublicId() : std::string());
  data["Guid"] = JsonValue(m_currentGuid);
  data["event_uid"] = JsonValue(NewGuid());
  return data;
}

int Analytics::Send(const std::string& event, bool custom, const Parameters& parameters, const EventData& eventData) {
  // The data is completed before the backend is looked up, so random numbers are drawn even for an
  // event that then returns -1.
  const EventData data = SetupEventData(eventData);
  if (!engine::Engine::HasCurrent()) return -1;
  auto* backend = engine::Engine::Current().GetService<engine::IAnalyticsBackend>();
  if (!backend) return -1;
  // Parameters and event data stay in separate objects, so the same key may occur in both without
  // one overwriting the other. Both start as empty objects, so an event without parameters sends
  // {} rather than null.
  nlohmann::json params = nlohmann::json::object(), json = nlohmann::json::object();
  for (const auto& [key, value] : parameters) params[key] = ToJson(value);
  for (const auto& [key, value] : data) json[key] = ToJson(value);
  return backend->SendEvent(event, custom, params, json);
}

// Like most operations below, this one just names the event and its parameters for Send. The
// quoted keys are what the backend receives, so changing one changes the report, while renaming a
// C++ parameter does not.
int Analytics::AchievementStep(int stepIndex, const std::string& achievementId, const EventData& d) {
  return Send("achievement_step", false, {{"step_index", stepIndex}, {"achievement_id", achievementId}}, d);
}
int Analytics::AchievementUnlocked(const std::string& achievementId, const EventData& d) {
  return Send("achievement_unlocked", false, {{"achievement_id", achievementId}}, d);
}
int Analytics::AdOffer(bool rewarded, const std::string& network, const std::string& placementId, const EventData& d) {
  return Send("ad_offer", false, {{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}}, d);
}
int Analytics::AdStart(bool rewarded, const std::string& network, const std::string& placementId, const EventData& d) {
  return Send("ad_start", false, {{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}}, d);
}
int Analytics::AdSkip(bool rewarded, const std::string& network, const std::string& placementId, const EventData& d) {
  return Send("ad_skip", false, {{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}}, d);
}
int Analytics::AdComplete(bool rewarded, const std::string& network, const std::string& placementId,
                          const EventData& d) {
  return Send("ad_complete", false, {{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}}, d);
}
int Analytics::ChatMessageSent(const EventData& d) { return Send("chat_message_sent", false, {}, d); }

int Analytics::Custom(const std::string& eventName, const EventData& d) {
  // Four names, matched exactly, are also attribution milestones. The attribution call goes first,
  // and the event is still sent as an ordinary custom one afterwards.
  if (eventName == "story_clear") {
    // Both numbers are read before either report is made, so a bad "id" cannot leave a
    // half-reported event. Data with "list_id" as the text "3" and "id" as 7 calls
    // EventStoryClear(3, 7).
    const int listId = IntOf(d, "list_id");
    const int id = IntOf(d, "id");
    AttributionCall::EventStoryClear(listId, id);
  } else if (eventName == "teach_word") {
    AttributionCall::EventTeachWord();
  } else if (eventName == "fitting_complete") {
    AttributionCall::EventFittingComplete();
  } else if (eventName == "remake_start") {
    AttributionCall::EventRemakeStart();
  }
  // A custom event has no parameters; whatever the caller wants recorded must be in the event
  // data.
  return Send(eventName, true, {}, d);
}

int Analytics::CutsceneStart(const std::string& name, const EventData& d) {
  return Send("cutscene_start", false, {{"name", name}}, d);
}
int Analytics::CutsceneSkip(const std::string& name, const EventData& d) {
  return Send("cutscene_skip", false, {{"name", name}}, d);
}
// The once-a-run rule lives in the nested service. A direct call, or one through the script
// binding, sends each time.
int Analytics::GameStart(const EventData& d) { return Send("game_start", false, {}, d); }
int Analytics::GameOver(const std::string& name, const EventData& d) { return Send("game_over", false, {{"name", name}}, d); }
int Analytics::ScreenVisit(const std::string& screenName, const EventData& d) {
  return Send("screen_visit", false, {{"screen_name", screenName}}, d);
}
int Analytics::FirstInteraction(const std::string& actionId, const EventData& d) {
  // Attribution is told on each call; no flag here remembers an earlier interaction.
  AttributionCall::Event1stBoot();
  return Send("first_interaction", false, {{"action_id", actionId}}, d);
}
int Analytics::UserSignup(const std::string& authorizationNetwork, const EventData& d) {
  return Send("user_signup", false, {{"authorization_network", authorizationNetwork}}, d);
}
int Analytics::IAPTransaction(const std::string& transactionContext, float price, const std::string& itemId,
                              const std::string& itemType, const std::string& level, const std::string& transactionId,
                              const EventData& d) {
  // The price is widened from float to double for the JSON value. That adds no precision: 0.1f
  // becomes roughly 0.1000000015.
  return Send("iap_transaction", false,
              {{"transaction_context", transactionContext}, {"price", static_cast<double>(price)}, {"item_id", itemId},
               {"item_type", itemType}, {"level", level}, {"transaction_id", transactionId}},
              d);
}
int Analytics::ItemAcquired(foundation::CurrencyType currencyType, const std::string& transactionContext, float amount,
                            const std::string& itemId, const std::string& itemType, const std::string& level,
                            const std::string& transactionId, const EventData& d) {
  return Send("item_acquired", false,
              {{"currency_type", CurrencyName(currencyType)}, {"transaction_context", transactionContext},
               {"amount", static_cast<double>(amount)}, {"item_id", itemId}, {"item_type", itemType},
               {"level", level}, {"transaction_id", transactionId}},
              d);
}
int Analytics::ItemSpent(foundation::CurrencyType currencyType, const std::string& transactionContext, float amount,
                         const std::string& itemId, const std::string& itemType, const std::string& level,
                         const std::string& transactionId, const EventData& d) {
  return Send("item_spent", false,
              {{"currency_type", CurrencyName(currencyType)}, {"transaction_context", transactionContext},
               {"amount", static_cast<double>(amount)}, {"item_id", itemId}, {"item_type", itemType},
               {"level", level}, {"transaction_id", transactionId}},
              d);
}
int Analytics::LevelStart(int index, const EventData& d) {
  // The new GUID must be set before Send so that level_start itself carries it. Later events share
  // it until the next start, which keeps attempts apart: start, fail and start again on level 5
  // gives one GUID to the first two events and another to the third.
  m_currentGuid = NewGuid();
  return Send("level_start", false, {{"index", index}}, d);
}
int Analytics::LevelComplete(int index, const EventData& d) {
  // A completed level is also an attribution milestone, reported with the same index before the
  // analytics event.
  AttributionCall::EventPuzzleClear(index);
  return Send("level_complete", false, {{"index", index}}, d);
}
// Unlike its neighbours this is sent as a custom event, and the index is ignored. It stays in the
// signature to match the other level operations; a caller who needs it recorded must put it in the
// event data.
int Analytics::LevelContinue(int, const EventData& d) { return Send("level_continue", true, {}, d); }
int Analytics::LevelFail(int index, const EventData& d) { return Send("level_fail", false, {{"index", index}}, d); }
int Analytics::LevelQuit(int index, const EventData& d) { return Send("level_quit", false, {{"index", index}}, d); }
int Analytics::LevelSkip(int index, const EventData& d) { return Send("level_skip", false, {{"index", index}}, d); }
int Analytics::LevelUp(int index, const EventData& d) { return Send("level_up", false, {{"index", index}}, d); }
int Analytics::PushNotificationEnable(const EventData& d) { return Send("push_notification_enable", false, {}, d); }
int Analytics::PushNotificationClick(const std::string& message_id, const EventData& d) {
  return Send("push_notification_click", false, {{"message_id", message_id}}, d);
}
int Analytics::SocialShare(const std::string& shareType, const std::string& socialNetwork, const std::string& senderId,
                           const std::string& recipientId, const EventData& d) {
  return Send("social_share", false,
              {{"share_type", shareType}, {"social_network", socialNetwork}, {"sender_id", senderId},
               {"recipient_id", recipientId}},
              d);
}
int Analytics::SocialShareAccept(const std::string& shareType, const std::string& socialNetwork,
                                 const std::string& senderId, const std::string& recipientId, const EventData& d) {
  return Send("social_share_accept", false,
              {{"share_type", shareType}, {"social_network", socialNetwork}, {"sender_id", senderId},
               {"recipient_id", recipientId}},
              d);
}
int Analytics::StoreOpened(foundation::CurrencyType storeType, const EventData& d) {
  return Send("store_opened", false, {{"store_type", CurrencyName(storeType)}}, d);
}
int Analytics::StoreItemClick(foundation::CurrencyType storeType, const std::string& itemId,
                              const std::string& itemName, const EventData& d) {
  return Send("store_item_click", false,
              {{"store_type", CurrencyName(storeType)}, {"item_id", itemId}, {"item_name", itemName}}, d);
}
int Analytics::TutorialStart(const std::string& tutorialId, const EventData& d) {
  return Send("tutorial_start", false, {{"tutorial_id", tutorialId}}, d);
}
int Analytics::TutorialSkip(const std::string& tutorialId, const EventData& d) {
  return Send("tutorial_skip", false, {{"tutorial_id", tutorialId}}, d);
}
int Analytics::TutorialStep(int stepIndex, const std::string& tutorialId, const EventData& d) {
  return Send("tutorial_step", false, {{"step_index", stepIndex}, {"tutorial_id", tutorialId}}, d);
}
int Analytics::TutorialComplete(const std::string& tutorialId, const EventData& d) {
  // The id is compared as text, so exactly "11" triggers the attribution milestone. Other ids send
  // just the analytics event.
  if (tutorialId == "11") AttributionCall::EventTutorial();
  return Send("tutorial_complete", false, {{"tutorial_id", tutorialId}}, d);
}

// The scripts' view: every operation by its name, the parameters by theirs, the event data last.
const foundation::ScriptBinding& Analytics::GetBinding() const {
  using foundation::ScriptArguments;
  using foundation::ScriptResult;
  using Fn = std::function<ScriptResult(Analytics&, const ScriptArguments&)>;
  // Built on the first call and then shared by all instances. For that reason the handlers receive
  // the component as an argument instead of capturing this.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("Analytics");
    const auto add = [&b](const char* name, std::vector<foundation::ScriptParameter> params, Fn fn) {
      // The event data is appended after an operation's own parameters, so its index equals their
      // number, and each handler must pass that index to DataArg. The null default becomes an
      // empty map there.
      params.push_back({"eventData", nullptr});
      b.Custom<Analytics>(name, std::move(params), std::move(fn));
    };
    // These readers capture nothing and are copied into the handlers, which outlive this block. A
    // reference to them would dangle by the time a script calls.
    const auto S = [](const ScriptArguments& a, std::size_t i) { return a.Get<std::string>(i); };
    const auto I = [](const ScriptArguments& a, std::size_t i) { return a.Get<int>(i); };
    const auto F = [](const ScriptArguments& a, std::size_t i) { return a.Get<float>(i); };
    const auto B = [](const ScriptArguments& a, std::size_t i) { return a.Get<bool>(i); };
    using Level = int (Analytics::*)(int, const EventData&);
    // Operations with the same signature share one handler through a member pointer. The pointer
    // is copied into the handler because the table is gone after the loop. A new level operation
    // needs just a row here.
    for (auto [name, op] : std::vector<std::pair<const char*, Level>>{
             {"LevelStart", &Analytics::LevelStart}, {"LevelComplete", &Analytics::LevelComplete},
             {"LevelContinue", &Analytics::LevelContinue}, {"LevelFail", &Analytics::LevelFail},
             {"LevelQuit", &Analytics::LevelQuit}, {"LevelSkip", &Analytics::LevelSkip},
             {"LevelUp", &Analytics::LevelUp}})
      add(name, {{"index"}}, [op, I](Analytics& s, const ScriptArguments& a) {
        return ScriptResult(JsonValue((s.*op)(I(a, 0), DataArg(a, 1))));
      });
    using Named = int (Analytics::*)(const std::string&, const EventData&);
    // The boolean column decides whether the text parameter gets an empty string as its default.
    // With false it is declared without one.
    for (auto [name, param, fallback, op] : std::vector<std::tuple<const char*, const char*, bool, Named>>{
             {"Custom", "eventName", false, &Analytics::Custom},
             {"AchievementUnlocked", "achievementId", false, &Analytics::AchievementUnlocked},
             {"CutsceneStart", "name", false, &Analytics::CutsceneStart},
             {"CutsceneSkip", "name", false, &Analytics::CutsceneSkip},
             {"GameOver", "name", true, &Analytics::GameOver},
             {"ScreenVisit", "screenName", false, &Analytics::ScreenVisit},
             {"FirstInteraction", "actionId", true, &Analytics::FirstInteraction},
             {"UserSignup", "authorizationNetwork", false, &Analytics::UserSignup},
             {"PushNotificationClick", "message_id", false, &Analytics::PushNotificationClick},
             {"TutorialStart", "tutorialId", true, &Analytics::TutorialStart},
             {"TutorialSkip", "tutorialId", true, &Analytics::TutorialSkip},
             {"TutorialComplete", "tutorialId", true, &Analytics::TutorialComplete}}) {
      foundation::ScriptParameter p = fallback ? foundation::ScriptParameter{param, ""} : foundation::ScriptParameter{param};
      add(name, {p}, [op, S](Analytics& s, const ScriptArguments& a) {
        return ScriptResult(JsonValue((s.*op)(S(a, 0), DataArg(a, 1))));
      });
    }
    using Plain = int (Analytics::*)(const EventData&);
    // These have no parameters of their own, so the event data is argument 0.
    for (auto [name, op] : std::vector<std::pair<const char*, Plain>>{
             {"ChatMessageSent", &Analytics::ChatMessageSent}, {"GameStart", &Analytics::GameStart},
             {"PushNotificationEnable", &Analytics::PushNotificationEnable}})
      add(name, {}, [op](Analytics& s, const ScriptArguments& a) { return ScriptResult(JsonValue((s.*op)(DataArg(a, 0)))); });
    using Ad = int (Analytics::*)(bool, const std::string&, const std::string&, const EventData&);
    for (auto [name, op] : std::vector<std::pair<const char*, Ad>>{{"AdOffer", &Analytics::AdOffer},
                                                                   {"AdStart", &Analytics::AdStart},
                                                                   {"AdSkip", &Analytics::AdSkip},
                                                                   {"AdComplete", &Analytics::AdComplete}})
      add(name, {{"rewarded"}, {"network", ""}, {"placementId", ""}}, [op, B, S](Analytics& s, const ScriptArguments& a) {
        return ScriptResult(JsonValue((s.*op)(B(a, 0), S(a, 1), S(a, 2), DataArg(a, 3))));
      });
    add("AchievementStep", {{"stepIndex"}, {"achievementId"}}, [I, S](Analytics& s, const ScriptArguments& a) {
      return ScriptResult(JsonValue(s.AchievementStep(I(a, 0), S(a, 1), DataArg(a, 2))));
    });
    // The tutorial id has a default here, whereas the achievement id above has none.
    add("TutorialStep", {{"stepIndex"}, {"tutorialId", ""}}, [I, S](Analytics& s, const ScriptArguments& a) {
      return ScriptResult(JsonValue(s.TutorialStep(I(a, 0), S(a, 1), DataArg(a, 2))));
    });
    add("IAPTransaction",
        {{"transactionContext"}, {"price"}, {"itemId", ""}, {"itemType", ""}, {"level", ""}, {"transactionId", ""}},
        [S, F](Analytics& s, const ScriptArguments& a) {
          // Six parameters come first, so the event data is argument 6. The order must follow both
          // the list above and the C++ signature, since five of them are strings and a swap would
          // still compile.
          return ScriptResult(JsonValue(s.IAPTransaction(S(a, 0), F(a, 1), S(a, 2), S(a, 3), S(a, 4), S(a, 5), DataArg(a, 6))));
        });
    using Item = int (Analytics::*)(foundation::CurrencyType, const std::string&, float, const std::string&,
                                    const std::string&, const std::string&, const std::string&, const EventData&);
    for (auto [name, op] : std::vector<std::pair<const char*, Item>>{{"ItemAcquired", &Analytics::ItemAcquired},
                                                                     {"ItemSpent", &Analytics::ItemSpent}})
      add(name,
          {{"currencyType"}, {"transactionContext"}, {"amount"}, {"itemId", ""}, {"itemType", ""}, {"level", ""},
           {"transactionId", ""}},
          [op, S, F](Analytics& s, const ScriptArguments& a) {
            // The currency goes through CurrencyArg, so a script may pass "premium" or 1 for the
            // same result. Seven parameters precede the event data at index 7.
            return ScriptResult(JsonValue(
                (s.*op)(CurrencyArg(a, 0), S(a, 1), F(a, 2), S(a, 3), S(a, 4), S(a, 5), S(a, 6), DataArg(a, 7))));
          });
    using Share = int (Analytics::*)(const std::string&, const std::string&, const std::string&, const std::string&,
                                     const EventData&);
    // Sender and recipient may be left out and are then reported as empty strings; the share type
    // and the network have no default.
    for (auto [name, op] : std::vector<std::pair<const char*, Share>>{{"SocialShare", &Analytics::SocialShare},
                                                                      {"SocialShareAccept", &Analytics::SocialShareAccept}})
      add(name, {{"shareType"}, {"socialNetwork"}, {"senderId", ""}, {"recipientId", ""}},
          [op, S](Analytics& s, const ScriptArguments& a) {
            return ScriptResult(JsonValue((s.*op)(S(a, 0), S(a, 1), S(a, 2), S(a, 3), DataArg(a, 4))));
          });
    // The store type is read like a currency, so an unknown name is reported as "soft" rather than
    // refused.
    add("StoreOpened", {{"storeType"}}, [](Analytics& s, const ScriptArguments& a) {
      return ScriptResult(JsonValue(s.StoreOpened(CurrencyArg(a, 0), DataArg(a, 1))));
    });
    add("StoreItemClick", {{"storeType"}, {"itemId"}, {"itemName", ""}}, [S](Analytics& s, const ScriptArguments& a) {
      return ScriptResult(JsonValue(s.StoreItemClick(CurrencyArg(a, 0), S(a, 1), S(a, 2), DataArg(a, 3))));
    });
    return b;
  }();
  return binding;
}

}  // namespace services
