/*
 * Tests a table package from its text to its records, mostly on packages made directly instead of
 * through the manager. Deserialize turns each record line into a record. GetPrimary then finds it
 * by primary key whatever its dates, while Get uses the record's lookup key, keeps to the valid
 * period and draws by weight among records that share the key. The fixture's m_now supplies the
 * time when none is passed, and the engine's random generator supplies the draws.
 */
#include <gtest/gtest.h>

#include "MasterDataFixture.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"

namespace {

using mdtest::kAlways;
using mdtest::Utc;
using net::DateTime;

class MstPackage : public mdtest::MasterDataTest {};

TEST_F(MstPackage, ReadsEveryFieldKindFromARecordLine) {
  net::MstPurchasePackage purchases;
  // The "Unknown" field has no member to go to and must not spoil the record. The start, 09:00 at
  // +09:00, is midnight UTC on 1 January.
  purchases.Deserialize(
      Table({{"coin_100", R"({"PurchaseID":"coin_100","ProductID":"game.coin100","Store":"google","Price":120,)"
                          R"("Title":"100 coins","Image":"coin_s","Coin":100,"Reward":"","Limit":3,"SaleOff":0.25,)"
                          R"("No1Mark":true,"Recommend":false,"Unknown":5,"StartDate":"2024-01-01T09:00:00+09:00",)"
                          R"("EndDate":"2024-02-01T00:00:00Z"})"}}));
  auto p = purchases.GetPrimary("coin_100");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ProductID, "game.coin100");
  EXPECT_EQ(p->Price, 120);
  EXPECT_EQ(p->Limit, 3);
  EXPECT_FLOAT_EQ(p->SaleOff, 0.25f);
  EXPECT_TRUE(p->No1Mark);
  EXPECT_FALSE(p->Recommend);
  EXPECT_EQ(p->StartDate, Utc(2024, 1, 1));  // the offset is taken into account
  EXPECT_EQ(p->EndDate, Utc(2024, 2, 1));

  net::MstMessagePackage messages;
  messages.Deserialize(Table({{"m1", R"({"id":"m1","key":"download_err","category":"Ok","message":["a {0}","b"],)"
                                     R"("button":["OK"],"closeButton":true,)" +
                                         std::string(kAlways) + "}"}}));
  // Get takes the "key" field here, not the id "m1", and finds the message only because kAlways
  // gives it dates.
  auto m = messages.Get("download_err");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->message, (std::vector<std::string>{"a {0}", "b"}));
  EXPECT_EQ(m->button, (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(m->closeButton);

  net::MstAchievementPackage achievements;
  achievements.Deserialize(
      Table({{"ach1", R"({"id":"ach1","title":"T","value":3,)"
                      R"("reward":[{"item":"Coin","count":5},{"item":"Heart_Plus1","count":1}]})"}}));
  auto a = achievements.GetPrimary("ach1");
  // This record has no dates, so it is read by its primary key.
  ASSERT_TRUE(a);
  ASSERT_EQ(a->reward.size(), 2u);
  EXPECT_EQ(a->reward[1].item, "Heart_Plus1");
  EXPECT_EQ(a->reward[0].count, 5);
}

TEST_F(MstPackage, DatedValidityIncludesTheStartAndExcludesTheEnd) {
  net::MstItemPackage items;
  items.Deserialize(
      Table({{"i1", R"({"id":"i1","StartDate":"2024-01-01T00:00:00Z","EndDate":"2024-02-01T00:00:00Z"})"}}));
  const DateTime start = Utc(2024, 1, 1), end = Utc(2024, 2, 1);
  // One tick before each boundary shows exactly where validity changes: start is valid and end is
  // not, so back-to-back periods neither overlap nor leave a gap.
  const foundation::TimeSpan tick{1};
  struct Case {
    DateTime at;
    bool valid;
  };
  for (const Case& c : {Case{start - tick, false}, Case{start, true}, Case{end - tick, true}, Case{end, false}}) {
    // Setting the clock to the same instant makes the calls without a time agree with the one that
    // passes it.
    m_now = c.at;
    EXPECT_EQ(items.Get("i1", c.at) != nullptr, c.valid) << c.at.ToString();
    EXPECT_EQ(items.Get("i1") != nullptr, c.valid) << "now " << c.at.ToString();
    EXPECT_EQ(items.ContainsKey("i1"), c.valid) << c.at.ToString();
    EXPECT_TRUE(items.GetPrimary("i1")) << "validity plays no part for the primary key";
  }
}

// Missing dates do not mean unlimited validity. A record meant to be found through Get needs a
// period that covers the time asked for.
TEST_F(MstPackage, RecordWithoutDatesIsNeverValid) {
  net::MstItemPackage items;
  items.Deserialize(Table({{"i1", R"({"id":"i1"})"}}));
  EXPECT_FALSE(items.Get("i1"));
  EXPECT_TRUE(items.GetPrimary("i1"));
}

TEST_F(MstPackage, DuplicatePrimaryKeyKeepsTheFirstAndWarnsOnce) {
  mdtest::LogCapture log;
  net::MstItemPackage items;
  // The records are passed as a list of pairs, so both lines with the key "i1" reach the text and
  // the package has to settle the clash.
  items.Deserialize(Table({{"i1", mdtest::ItemLine("i1", "first")}, {"i1", mdtest::ItemLine("i1", "second")}}));
  EXPECT_EQ(items.Count(), 1);
  EXPECT_EQ(items.GetPrimary("i1")->name, "first");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("MstItemPackage: i1 already exist."));
}

TEST_F(MstPackage, BrokenRecordLinesAreSkipped) {
  mdtest::LogCapture log;
  net::MstItemPackage items;
  // The "bad" line never closes its object. Lines are parsed one by one, so the damage ends with
  // that line and "i1" still loads.
  items.Deserialize("{\n\"bad\":{\"id\":\"bad\",\n\"i1\":" + mdtest::ItemLine("i1", "one") + "\n}\n");
  EXPECT_EQ(items.Count(), 1);
  EXPECT_TRUE(items.Get("i1"));
}

TEST_F(MstPackage, EmptyTextChangesNothingAndOtherTextReplacesTheTable) {
  mdtest::LogCapture log;
  net::MstItemPackage items;
  const std::string good = Table({{"i1", mdtest::ItemLine("i1", "one")}});
  items.Deserialize(good);
  // Empty text is treated as a failed read, so the earlier records and the earlier text both stay.
  items.Deserialize("");
  EXPECT_TRUE(log.Contains("Deserialize:MstItemPackage failed."));
  EXPECT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Serialize(), good);

  // Text that is present but no table still replaces the old one: the records go, and Serialize
  // returns the new text as it was given.
  items.Deserialize("not a table");
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.Serialize(), "not a table");
}

TEST_F(MstPackage, RecordsHeldByACallerOutliveAReload) {
  net::MstItemPackage items;
  items.Deserialize(Table({{"i1", mdtest::ItemLine("i1", "old")}}));
  auto held = items.Get("i1");
  // A reload makes new records instead of changing the old ones, so the shared pointer taken
  // before it keeps its values.
  items.Deserialize(Table({{"i1", mdtest::ItemLine("i1", "new")}}));
  EXPECT_EQ(held->name, "old");
  EXPECT_EQ(items.Get("i1")->name, "new");
}

// Two settings records share the key "k"; the table of weights gives the chance of the second.
TEST_F(MstPackage, SharedKeysAreDrawnByWeight) {
  struct Case {
    int first, second;
    double secondShare;
  };
  // With weights 1 and 3 the second record gets 3 / (1 + 3) = 0.75 of the draws. A weight of 0
  // beside a positive one is not drawn, and when both are 0 the last record is taken.
  for (const Case& c : {Case{1, 3, 0.75}, Case{0, 0, 1.0}, Case{1, 0, 0.0}, Case{2, 2, 0.5}}) {
    net::MstSettingsPackage settings;
    // The value repeats the id, so the value returned by Get tells which record was drawn.
    auto line = [](const std::string& id, int weight) {
      return R"({"id":")" + id + R"(","SettingItem":"k","Value":")" + id + R"(","Weight":)" + std::to_string(weight) +
             "," + kAlways + "}";
    };
    settings.Deserialize(Table({{"s1", line("s1", c.first)}, {"s2", line("s2", c.second)}}));
    int second = 0;
    // At an even chance 4000 draws have a standard deviation of about 0.008, so the tolerance of
    // 0.03 leaves nearly four of them.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) second += settings.Get("k")->Value == "s2";
    EXPECT_NEAR(second / double(draws), c.secondShare, 0.03) << c.first << "/" << c.second;
  }
}

TEST_F(MstPackage, SeededDrawsRepeat) {
  net::MstSettingsPackage settings;
  auto line = [](const std::string& id) {
    return R"({"id":")" + id + R"(","SettingItem":"k","Value":")" + id + R"(","Weight":1,)" + kAlways + "}";
  };
  settings.Deserialize(Table({{"a", line("a")}, {"b", line("b")}, {"c", line("c")}}));
  // Resetting the engine's generator before each run must repeat all 32 draws, which holds only
  // while Get takes its randomness from there.
  auto sequence = [&] {
    m_engine->random.InitState(99);
    std::string s;
    for (int i = 0; i < 32; ++i) s += settings.Get("k")->Value;
    return s;
  };
  EXPECT_EQ(sequence(), sequence());
}

TEST_F(MstPackage, ScriptAccessorGivesTablesAndRecordsWithoutDates) {
  // The text goes into the manager's own package because the script accessor looks tables up
  // there. The raw string keeps the backslashes, so the name is Coin "x" once parsed and has to be
  // escaped again on output.
  Manager().GetMstPackage<net::MstItemPackage>()->Deserialize(
      Table({{"i1", mdtest::ItemLine("i1", R"(Coin \"x\")")}, {"i2", mdtest::ItemLine("i2", "two")}}));
  const std::string whole = *Manager().GetMstPackage<net::MstItemPackage>()->Serialize();
  // An empty key asks for the whole table, returned as its stored text. The name works with or
  // without the "Package" ending.
  EXPECT_EQ(Manager().Get("MstItem", ""), whole);
  EXPECT_EQ(Manager().Get("MstItemPackage", ""), whole);
  EXPECT_EQ(Manager().Get("MstItem", "i1"), R"({"id":"i1","name":"Coin \"x\"","parameter":"","category":"Coin"})");
  EXPECT_EQ(Manager().Get("MstItem", "missing"), "");
  EXPECT_EQ(Manager().Get("MstNothing", ""), "");
  // The year 2101 lies past the end date of these records, while the 2050 passed below lies within
  // it.
  m_now = Utc(2101, 1, 1);
  EXPECT_EQ(Manager().Get("MstItem", "i1"), "") << "an expired record is not chosen";
  EXPECT_NE(Manager().Get("MstItem", "i1", Utc(2050, 1, 1)), "");

  // The clock still stands at 2101, so the record is found only if the "dt" argument is parsed and
  // used.
  auto args = foundation::JsonNode::Parse(R"({"name":"MstItemPackage","key":"i2","dt":"2050-01-01T00:00:00Z"})");
  EXPECT_EQ(Manager().CallFromScript("Get", args), R"({"id":"i2","name":"two","parameter":"","category":"Coin"})");
  // A method name the manager does not offer gives an empty result.
  EXPECT_FALSE(Manager().CallFromScript("Set", args));
}

}  // namespace
