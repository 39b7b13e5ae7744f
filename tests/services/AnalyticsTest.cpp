// The analytics report and the attribution calls over the engine's JSON-lines stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../foundation/AppStateFixture.h"
#include "foundation/appstate/Inventory.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/services/AnalyticsBackend.h"
#include "foundation/appstate/AppData.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AttributionCall.h"

namespace servicestest {
namespace {

using foundation::JsonValue;
using services::Analytics;
using services::AttributionCall;

// Sets one recording backend behind both the analytics and the attribution interface. Reports of
// both kinds land in one list in the order they were sent, told apart by "service", so a test can
// check what went first. The engine, the app data and the script targets come from the base
// fixture.
class AnalyticsTest : public test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    std::string error;
    // The tables are loaded by a static call and outlive a test, so they are loaded afresh here. A
    // failed load ends SetUp, and the test body does not run.
    ASSERT_TRUE(AttributionCall::LoadTables(std::filesystem::path(MT_CONTENT_DIR) / "settings" / "Attribution.json", &error))
        << error;
    backend = std::make_shared<engine::JsonLinesAnalytics>();
    // Both interfaces are registered before the component is created, so it finds them from its
    // first frame on; the step below gives it that frame.
    eng().SetService<engine::IAnalyticsBackend>(backend);
    eng().SetService<engine::IAttributionBackend>(backend);
    analytics = engine::GameObject::Create("Analytics")->AddComponent<Analytics>();
    eng().Step(0.1);
  }

  // Keeps the order of sending, so the tests can address events by index.
  std::vector<nlohmann::json> Of(const char* service) const {
    std::vector<nlohmann::json> out;
    for (auto& line : backend->Lines())
      if (line["service"] == service) out.push_back(line);
    return out;
  }
  // Gives the tokens of everything sent since SetUp, not just of the last call.
  std::vector<std::string> Tokens() const {
    std::vector<std::string> out;
    for (auto& line : Of("attribution")) out.push_back(line["token"]);
    return out;
  }

  std::shared_ptr<engine::JsonLinesAnalytics> backend;
  // Owned by its game object, so it must not be used after a test has destroyed that object.
  Analytics* analytics = nullptr;
};

TEST_F(AnalyticsTest, EveryEventCarriesThePublicIdThePlayIdAndItsOwnId) {
  App().SetPublicId("PUB123");
  eng().Step(0.1);
  EXPECT_EQ(analytics->ScreenVisit("Home", {{"Userid", JsonValue("someone else")}, {"extra", JsonValue(3)}}), 0);
  EXPECT_EQ(analytics->Custom("update_star", {{"amount", JsonValue(2)}}), 0);
  const auto events = Of("analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "screen_visit");
  EXPECT_EQ(events[0]["custom"], false);
  EXPECT_EQ(events[0]["parameters"]["screen_name"], "Home");
  EXPECT_EQ(events[0]["data"]["Userid"], "PUB123") << "the app data's id replaces the caller's";
  EXPECT_EQ(events[0]["data"]["extra"], 3);
  EXPECT_EQ(events[1]["event"], "update_star");
  EXPECT_EQ(events[1]["custom"], true);
  EXPECT_EQ(events[0]["data"]["Guid"], analytics->CurrentGuid());
  EXPECT_EQ(events[1]["data"]["Guid"], analytics->CurrentGuid()) << "one play, one id";
  // Guid names the play and is shared by its events, while event_uid names a single event. 36
  // characters are a UUID as text: 32 hex digits and four hyphens.
  EXPECT_NE(events[0]["data"]["event_uid"], events[1]["data"]["event_uid"]);
  EXPECT_EQ(std::string(events[0]["data"]["event_uid"]).size(), 36u);
}

TEST_F(AnalyticsTest, ALevelStartBeginsANewPlayAndTheContinueGoesAsACustomEventOfItsDataAlone) {
  const std::string before = analytics->CurrentGuid();
  analytics->LevelStart(12, {{"Booster", JsonValue("boost_WBomb")}});
  EXPECT_NE(analytics->CurrentGuid(), before);
  analytics->LevelContinue(12, {{"coin_consumption", JsonValue(90)}});
  const auto events = Of("analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "level_start");
  EXPECT_EQ(events[0]["parameters"]["index"], 12);
  // The start event already carries the new id, so LevelStart has to change the id before it
  // builds the event. Otherwise the start would be counted to the play before.
  EXPECT_EQ(events[0]["data"]["Guid"], analytics->CurrentGuid());
  EXPECT_EQ(events[1]["event"], "level_continue");
  EXPECT_EQ(events[1]["custom"], true);
  EXPECT_FALSE(events[1].contains("parameters")) << "the index is not sent";
  EXPECT_EQ(events[1]["data"]["coin_consumption"], 90);
  EXPECT_EQ(analytics->Custom("x"), 0);
}

TEST_F(AnalyticsTest, MilestonesSendTheirAttributionEventFirst) {
  // A case makes one call and lists the attribution tokens it must send; an empty list means that
  // the analytics event goes alone. Tutorial step "12" and level 24 show that a milestone depends
  // on the value and not on the call. The story's id is given as the text "14" and still counts as
  // a number.
  struct Case {
    std::function<void()> send;
    std::vector<std::string> tokens;
  } cases[] = {
      {[&] { analytics->TutorialComplete("11"); }, {"d5sm2q"}},
      {[&] { analytics->TutorialComplete("12"); }, {}},
      {[&] { analytics->FirstInteraction("StartApplication"); }, {"j8tc6r"}},
      {[&] { analytics->LevelComplete(29); }, {"t4kd7v"}},
      {[&] { analytics->LevelComplete(24); }, {}},
      {[&] { analytics->Custom("story_clear", {{"list_id", JsonValue(3)}, {"id", JsonValue("14")}}); }, {"a9qe5m"}},
      {[&] { analytics->Custom("teach_word"); }, {"f7tm2h"}},
      {[&] { analytics->Custom("fitting_complete"); }, {"q6bk5n"}},
      {[&] { analytics->Custom("remake_start"); }, {"w3ej8p"}},
  };
  for (auto& c : cases) {
    const std::size_t before = backend->Lines().size();
    c.send();
    const auto lines = backend->Lines();
    std::vector<std::string> tokens;
    // The backend keeps the lines of earlier cases, so the scan starts at the size noted before
    // the call.
    for (std::size_t i = before; i < lines.size(); ++i)
      if (lines[i]["service"] == "attribution") tokens.push_back(lines[i]["token"]);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(lines.back()["service"], "analytics") << "the analytics event comes last";
  }
  // "story_clear" without its ids fails before anything is sent.
  const std::size_t before = backend->Lines().size();
  EXPECT_THROW(analytics->Custom("story_clear", {{"list_id", JsonValue(3)}}), std::invalid_argument);
  // Here both ids are present, but "three" cannot be read as a number, unlike the text "14" in the
  // table above.
  EXPECT_THROW(analytics->Custom("story_clear", {{"list_id", JsonValue("three")}, {"id", JsonValue(1)}}),
               std::invalid_argument);
  // The count covers both services, so the refused calls have sent neither an attribution token
  // nor an analytics event.
  EXPECT_EQ(backend->Lines().size(), before);
}

// The scripts start at the title before the login and again after the download: one game start a run,
// sent once the player is known.
TEST_F(AnalyticsTest, TheGameStartGoesOnceARunWithThePlayer) {
  // Three calls, one event. The call before the public id is set must not send a start without a
  // player, nor may it use up the one start of the run. The last call is a plain repeat.
  auto* service = foundation::FindService<foundation::IAnalytics>();
  service->GameStart();
  App().SetPublicId("PUB123");
  service->GameStart();
  service->GameStart();
  const auto events = Of("analytics");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "game_start");
  EXPECT_EQ(events[0]["data"]["Userid"], "PUB123");
}

TEST_F(AnalyticsTest, TheLowerLayersAndTheScriptsReachTheReport) {
  // The calls below go through the interfaces that lower layers look up, not through the component
  // pointer, so this also checks that the component registers itself.
  auto* service = foundation::FindService<foundation::IAnalytics>();
  ASSERT_NE(service, nullptr);
  service->LevelFail(4, {{"ConsumeMove", JsonValue(20)}});
  service->ItemSpent(foundation::CurrencyType::Premium, "CoinShop", 30, "PayedCoin");
  foundation::FindService<foundation::IAttribution>()->EventActiveDay();
  // Scripts reach the component by the target name "Analytics" and the method by its name as text,
  // with the arguments as JSON nodes. A renamed method would still compile and fail only here.
  auto it = scripts->targets.find("Analytics");
  ASSERT_NE(it, scripts->targets.end());
  it->second->Invoke("TutorialStep", {foundation::JsonNode(JsonValue(2)), foundation::JsonNode(JsonValue("t1"))});
  const auto events = Of("analytics");
  // Three and not four: the active-day call is recorded under "attribution" and shows up in
  // Tokens() alone.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"], "level_fail");
  EXPECT_EQ(events[1]["parameters"]["currency_type"], "premium");
  EXPECT_EQ(events[1]["parameters"]["item_id"], "PayedCoin");
  EXPECT_EQ(events[2]["event"], "tutorial_step");
  EXPECT_EQ(events[2]["parameters"]["step_index"], 2);
  EXPECT_EQ(Tokens(), std::vector<std::string>{"p3xk9a"});
  engine::Destroy(analytics->gameObject());
  // The step lets the engine carry out the destruction; after it the lookup has to give null and
  // not a pointer to the dead component.
  eng().Step(0.1);
  EXPECT_EQ(foundation::FindService<foundation::IAnalytics>(), nullptr) << "gone with the component";
}

// The inventory reports through the real report: a gain as an item acquired, coins as "FreeCoin".
TEST_F(AnalyticsTest, TheInventorysGainsArriveAsItemsAcquired) {
  App();
  auto* inventory = engine::GameObject::Create("Inventory")->AddComponent<foundation::Inventory>();
  eng().Step(0.1);
  (void)inventory;
  // Add is a static call, which is why the pointer from above is not used for it.
  foundation::Inventory::Add("Coin", 25, "Reward");
  const auto events = Of("analytics");
  // Stops the test when nothing was sent, since back() on an empty vector is undefined. Looking at
  // the last event keeps the test independent of events sent earlier.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "item_acquired");
  EXPECT_EQ(events.back()["parameters"]["item_id"], "FreeCoin");
  EXPECT_EQ(events.back()["parameters"]["transaction_context"], "Reward");
  EXPECT_EQ(events.back()["parameters"]["amount"], 25.0);
  EXPECT_EQ(events.back()["data"]["Guid"], analytics->CurrentGuid());
}

TEST_F(AnalyticsTest, AttributionTablesSendTheirKeywordsTokens) {
  // The keyword depends on list and id together: id 14 has one in lists 3 and 10 but none in lists
  // 2 and 11, and list 1 has its keyword at id 7, not at 8.
  struct Story {
    int list, id;
    std::optional<std::string> keyword;
  } stories[] = {{1, 7, "chapter-01"}, {1, 8, std::nullopt}, {2, 14, std::nullopt}, {3, 14, "chapter-03"},
                 {10, 14, "chapter-10"}, {11, 14, std::nullopt}};
  for (const auto& s : stories) EXPECT_EQ(AttributionCall::ChapterKeyword(s.list, s.id), s.keyword) << s.list << "/" << s.id;
  // Level 24 lies between two levels with a keyword and has none, and 501 has none although 500
  // does, so a keyword does not carry over to the levels after it.
  struct Level {
    int level;
    std::optional<std::string> keyword;
  } levels[] = {{23, "puzzle-hard"}, {24, std::nullopt}, {29, "puzzle-Lv29"}, {75, "puzzle-veryhard"},
                {100, "puzzle-Lv100"}, {500, "puzzle-Lv500"}, {501, std::nullopt}};
  for (const auto& l : levels) EXPECT_EQ(AttributionCall::LevelKeyword(l.level), l.keyword) << l.level;

  // None of these three has a keyword in the tables above. That is an ordinary case, so the calls
  // send nothing and do not throw.
  AttributionCall::EventStoryClear(1, 8);
  AttributionCall::EventStoryClear(2, 14);
  AttributionCall::EventPuzzleClear(24);
  EXPECT_TRUE(Tokens().empty());
  AttributionCall::EventPurchase({120, ""});
  AttributionCall::EventPackLimit({500, "USD"});
  const auto sent = Of("attribution");
  // Two calls give four lines, so a single purchase event can send more than one token. The order
  // matters, since the checks below pick lines by index.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"hn4p8e", "tq9v2c", "n5cf0q", "w7gd2h"}));
  EXPECT_EQ(sent[0]["currency"], "JPY");
  EXPECT_EQ(sent[0]["revenue"], 120.0);
  EXPECT_EQ(sent[2]["currency"], "USD");
  // Unlike a level without a keyword, a keyword without a token is an error and throws. The count
  // below shows that nothing was sent before the throw.
  EXPECT_THROW(AttributionCall::TrackEvent("no-such-keyword"), std::out_of_range);
  EXPECT_EQ(Of("attribution").size(), 4u);
}

TEST_F(AnalyticsTest, BrokenAttributionTablesAreRefusedWithTheFault) {
  // The process id keeps test processes running at the same time from writing the same file.
  const auto dir = std::filesystem::temp_directory_path() / ("mt-attribution-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A text breaks one rule: no "tokens" object, a token in upper case, a level whose keyword has
  // no token, or a negative list id. `error` is only a part of the expected message, so the
  // wording around it may change.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "no object \"tokens\""},
      {R"({"tokens": {"a": "ABCDEF"}})", "the token of \"a\" is not 6 lower-case letters or digits"},
      {R"({"tokens": {"a": "abc123"}, "levels": [{"level": 3, "keyword": "b"}]})", "levels: the keyword \"b\" has no token"},
      {R"({"tokens": {"a": "abc123"}, "chapters": [{"listId": -1, "id": 2, "keyword": "a"}]})", "needs a whole"},
  };
  for (const auto& c : cases) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before LoadTables reads it.
    std::ofstream(dir / "a.json") << c.text;
    std::string error;
    EXPECT_FALSE(AttributionCall::LoadTables(dir / "a.json", &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // SetUp had loaded good tables, so the throw shows that a failed load also drops the earlier
    // ones and does not go on with them.
    EXPECT_THROW(AttributionCall::EventActiveDay(), std::out_of_range) << "nothing half-loaded";
  }
  std::filesystem::remove_all(dir);
  // Puts the good tables back, since the static tables outlive this test, and shows that the error
  // argument may be left out.
  EXPECT_TRUE(AttributionCall::LoadTables(std::filesystem::path(MT_CONTENT_DIR) / "settings" / "Attribution.json"));
}

}  // namespace
}  // namespace servicestest
