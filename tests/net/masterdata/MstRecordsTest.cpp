/*
 * Tests the lookups that single record types add to the common package: reward sets, level icons,
 * login bonuses, typed settings and messages. The helpers build table text from short arguments
 * and load it into the manager's own packages, since MstSettings and GetOne read from there. Each
 * Deserialize replaces the whole table, so a test passes all the records it needs in one call.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "MasterDataFixture.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"

namespace {

using mdtest::kAlways;
using mdtest::Utc;

class MstRecords : public mdtest::MasterDataTest {
 protected:
  // Reward lines as "ID RewardID Weight Type MasterID", one a text.
  net::MstRewardPackage& Rewards(const std::vector<std::string>& lines) {
    // A vector keeps the lines in the order given, which matters because rewards come back in
    // table order.
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& l : lines) {
      std::istringstream in(l);
      std::string id, set, type, master;
      int weight = 0;
      in >> id >> set >> weight >> type >> master;
      // "r1 setA 0 item Coin" becomes a record with ID r1, RewardID setA, Weight 0, Type item and
      // MasterID Coin. The count is fixed at 1.
      records.emplace_back(id, R"({"ID":")" + id + R"(","RewardID":")" + set + R"(","Weight":)" +
                                   std::to_string(weight) + R"(,"Type":")" + type + R"(","MasterID":")" + master +
                                   R"(","Count":1})");
    }
    auto* pkg = Manager().GetMstPackage<net::MstRewardPackage>();
    pkg->Deserialize(Table(records));
    // The package belongs to the manager, so the reference is good only as long as the engine of
    // this test.
    return *pkg;
  }
  static std::string Ids(const std::vector<std::shared_ptr<net::MstReward>>& rewards) {
    std::string s;
    for (auto& r : rewards) s += (s.empty() ? "" : " ") + r->ID;
    return s;
  }

  void Settings(const std::vector<std::pair<std::string, std::string>>& records) {
    Manager().GetMstPackage<net::MstSettingsPackage>()->Deserialize(Table(records));
  }
  // The arguments go into the JSON unescaped and must not contain quotes or backslashes, except
  // `dates`, which is a ready piece of JSON without a comma at its end.
  static std::string Setting(const std::string& id, const std::string& item, const std::string& value,
                             const std::string& dates = kAlways, const std::string& message = "") {
    return R"({"id":")" + id + R"(","SettingItem":")" + item + R"(","Value":")" + value + R"(","Message":")" + message +
           R"(","Weight":1,)" + dates + "}";
  }
};

TEST_F(MstRecords, RewardSetsGrantAllLinesUnlessWeighted) {
  // In setA all weights are 0, so every line is granted. One positive weight, as in setW, turns
  // the set into a draw of a single line. In setN the line n1 has the type "reward" and names
  // setZ, so z1 and z2 take its place ahead of n2.
  auto& rewards =
      Rewards({"r1 setA 0 item Coin", "r2 setA 0 item Heart", "r3 setA 0 item Star", "w1 setW 1 item Coin",
               "w2 setW 0 item Heart", "w3 setW 0 item Star", "n1 setN 0 reward setZ", "n2 setN 0 item Star",
               "z1 setZ 0 item Coin", "z2 setZ 0 item Heart", "one setO 5 item Coin"});
  EXPECT_EQ(Ids(rewards.GetRewards("setA")), "r1 r2 r3");
  EXPECT_EQ(Ids(rewards.GetRewards("setN")), "z1 z2 n2") << "a nested set is replaced by its lines";
  EXPECT_EQ(Ids(rewards.GetRewards("setO")), "one");
  EXPECT_EQ(Ids(rewards.GetRewards("nothing")), "");

  std::map<std::string, int> drawn;
  // A weight of 0 does not rule a line out here, unlike in the draw among records with a shared
  // key. Three equal chances in 3000 draws give about 1000 each with a standard deviation near 26,
  // so 120 is a wide margin.
  for (int i = 0; i < 3000; ++i) {
    auto got = rewards.GetRewards("setW");
    ASSERT_EQ(got.size(), 1u);
    ++drawn[got[0]->ID];
  }
  for (const char* id : {"w1", "w2", "w3"}) EXPECT_NEAR(drawn[id], 1000, 120) << id << " equally likely";
}

TEST_F(MstRecords, RewardSetContainingItselfIsCutOff) {
  mdtest::LogCapture log;
  // Each pass through "rs" opens "rs" again and adds one coin. The outermost set counts as well,
  // so a limit of 2 would give 3 coins, hence kMaxNesting + 1 below.
  auto& rewards = Rewards({"loop rs 0 reward rs", "coin rs 0 item Coin"});
  auto got = rewards.GetRewards("rs");
  EXPECT_EQ(got.size(), std::size_t(net::MstRewardPackage::kMaxNesting + 1));
  EXPECT_TRUE(log.Contains("nests deeper"));
}

TEST_F(MstRecords, LevelIconIsTheGreatestLevelNotAbove) {
  auto* icons = Manager().GetMstPackage<net::MstLevelIconPackage>();
  // The rows are out of level order, so the lookup cannot stop at the first match. l20 and l20b
  // share a level, and the earlier row wins.
  icons->Deserialize(Table({{"l10", R"({"id":"l10","level":10,"icon":"b"})"},
                            {"l1", R"({"id":"l1","level":1,"icon":"a"})"},
                            {"l20", R"({"id":"l20","level":20,"icon":"c"})"},
                            {"l20b", R"({"id":"l20b","level":20,"icon":"d"})"}}));
  struct Case {
    int level;
    const char* id;
  };
  // For level 15 both l1 and l10 qualify and 10 is the greater. Level 0 lies below every row and
  // gives no icon.
  for (const Case& c : {Case{0, ""}, Case{1, "l1"}, Case{9, "l1"}, Case{15, "l10"}, Case{20, "l20"}, Case{99, "l20"}}) {
    auto icon = icons->GetIcon(c.level);
    EXPECT_EQ(icon ? icon->id : std::string(), c.id) << c.level;
  }
}

TEST_F(MstRecords, PeriodLoginBonusesInTableOrder) {
  auto* days = Manager().GetMstPackage<net::MstTotalPeriodLoginBonusPackage>();
  // d2 stands before d1 to show that the result is not sorted by Count. "springtime" only begins
  // with the category asked for and must not match.
  days->Deserialize(Table({{"d2", R"({"ID":"d2","CategoryID":"spring","Count":2})"},
                           {"x1", R"({"ID":"x1","CategoryID":"springtime","Count":1})"},
                           {"d1", R"({"ID":"d1","CategoryID":"spring","Count":1})"}}));
  auto got = days->GetPeriodLoginBonuses("spring");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->ID, "d2");
  EXPECT_EQ(got[1]->ID, "d1");
}

TEST_F(MstRecords, SettingValuesConvertOrFallBack) {
  Settings({{"s1", Setting("s1", "CoinShopEnable", "True")},
            {"s2", Setting("s2", "BackUpEnable", "yes", kAlways, "backup_select")},
            {"s3", Setting("s3", "FriendListMax", " 25 ")},
            {"s4", Setting("s4", "FriendSendMax", "5x")},
            {"s5", Setting("s5", "TermsVersion", "1.0.2")},
            {"s6", Setting("s6", "CoinCost", "99999999999")}});
  using net::MstSettings;
  // The word "True" is accepted with its capital letter.
  EXPECT_TRUE(MstSettings::GetValue<bool>(MstSettings::CoinShopEnableKey, false));
  EXPECT_FALSE(MstSettings::GetValue<bool>(MstSettings::BackUpEnableKey, false)) << "no boolean word";
  // The blanks around 25 are ignored, so the stored number wins over the fallback of 10.
  EXPECT_EQ(MstSettings::GetValue<int>("FriendListMax", 10), 25);
  EXPECT_EQ(MstSettings::GetValue<int>("FriendSendMax", 5), 5);
  // 99999999999 is far above 2147483647, the greatest 32-bit int, so the fallback is returned and
  // not a cut-off number.
  EXPECT_EQ(MstSettings::GetValue<int>(MstSettings::CoinCostKey, 7), 7) << "out of range";
  EXPECT_EQ(MstSettings::GetValue<std::string>("TermsVersion", "0.0.1"), "1.0.2");
  EXPECT_EQ(MstSettings::GetValue<std::string>("Missing", "0.0.1"), "0.0.1");
  // The message does not depend on the value: "yes" failed as a boolean above, yet its message is
  // still given.
  EXPECT_EQ(MstSettings::GetMessage(MstSettings::BackUpEnableKey), "backup_select");
  EXPECT_EQ(MstSettings::GetMessage("Missing"), std::nullopt);
}

TEST_F(MstRecords, ConsecutiveSettingPeriodsMeetAtTheBoundary) {
  // Both records share the key MaxLevel. Their periods meet without overlapping, so one record at
  // most is valid at a time and no draw by weight takes place.
  Settings({{"m1", Setting("m1", "MaxLevel", "100",
                           R"("StartDate":"2024-01-01T00:00:00Z","EndDate":"2024-06-01T00:00:00Z")")},
            {"m2", Setting("m2", "MaxLevel", "200",
                           R"("StartDate":"2024-06-01T00:00:00Z","EndDate":"2025-06-01T00:00:00Z")")}});
  using net::MstSettings;
  EXPECT_EQ(MstSettings::GetValue<int>("MaxLevel", 0, Utc(2024, 5, 31, 23, 59, 59)), 100);
  // At this instant m1 has just ended, because its end is excluded, and m2 begins, because its
  // start is included.
  EXPECT_EQ(MstSettings::GetValue<int>("MaxLevel", 0, Utc(2024, 6, 1)), 200);
  // This is the excluded end of m2, so no record is left and the fallback 0 comes back.
  EXPECT_EQ(MstSettings::GetValue<int>("MaxLevel", 0, Utc(2025, 6, 1)), 0);
  m_now = Utc(2024, 3, 1);
  EXPECT_EQ(MstSettings::GetValue<int>("MaxLevel", 0), 100) << "the zero date-time means now";
}

TEST_F(MstRecords, ExpiredMessageCannotBeOpenedByItsKey) {
  auto* messages = Manager().GetMstPackage<net::MstMessagePackage>();
  messages->Deserialize(Table({{"m1", R"({"id":"m1","key":"old_notice","StartDate":"2020-01-01T00:00:00Z",)"
                                      R"("EndDate":"2024-01-01T00:00:00Z"})"}}));
  // GetOne looks by key and checks the dates, while GetPrimary below takes the id and ignores
  // them, so the expired record is still in the table.
  EXPECT_FALSE(Manager().GetOne<net::MstMessage>("old_notice"));
  EXPECT_TRUE(Manager().GetPrimary<net::MstMessage>("m1"));
}

}  // namespace
