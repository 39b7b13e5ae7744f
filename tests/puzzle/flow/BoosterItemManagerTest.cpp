/*
 * Checks the boosters taken into a level: their name and index tables, the parsing of their
 * counts, their placement as bombs and extra moves, and their removal from the inventory. A
 * booster passes through two stages that share one box: ApplyBoosts puts its effect on the board
 * and drops the entries not marked for consumption, then the first move takes the marked ones from
 * the inventory and empties the box. The last tests check which box the level reads, with app data
 * and without.
 */
#include <algorithm>
#include <set>

#include "PlayerSideFixture.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::flow {
namespace {

class BoosterItemManagerTest : public PlayerSideFixture {};

TEST(BoosterNames, IndexAndNameTablesAndTheirMisses) {
  const char* names[] = {"boost_WHoming", "boost_Rainbow", "boost_WBomb", "boost_RainbowAndBigBomb"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(BoosterItemManager::GetBoosterName(i), names[i]);
    EXPECT_EQ(BoosterItemManager::GetBoosterItemIndex(names[i]), i);
  }
  EXPECT_EQ(BoosterItemManager::GetBoosterName(4), std::nullopt);
  EXPECT_EQ(BoosterItemManager::GetBoosterName(-1), std::nullopt);
  // An unknown name gives 0, which is also the index of boost_WHoming, so the index alone does not
  // tell a miss from a hit.
  EXPECT_EQ(BoosterItemManager::GetBoosterItemIndex("boost_none"), 0);
}

TEST(BoosterUseRecord, MissingMembersCountZeroAndBrokenTextGivesNone) {
  auto u = BoosterUse::Parse(R"({"MissileBomb": 2, "MoveUp": 5})");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->MissileBomb, 2);
  EXPECT_EQ(u->MoveUp, 5);
  EXPECT_EQ(u->MiddleBomb + u->LargeBomb + u->ColorSweepBomb, 0);
  // Empty text, an array, a cut-off object and a bare number: the record must be a complete JSON
  // object.
  for (const char* bad : {"", "[1,2]", "{\"MissileBomb\": ", "7"}) EXPECT_FALSE(BoosterUse::Parse(bad)) << bad;
  // Counts no board can use, or that would carry the move counter past its range, refuse the record.
  for (const char* bad : {R"({"MoveUp": 2147483647})", R"({"MissileBomb": 1000001})", R"({"LargeBomb": -1})",
                          R"({"ColorSweepBomb": 18446744073709551615})", R"({"MiddleBomb": 4294967298})"})
    EXPECT_FALSE(BoosterUse::Parse(bad)) << bad;
  // The bound is inclusive: 1000000 passes while 1000001 above is refused. The refused 4294967298
  // is 2^32 + 2, which would pass as 2 if it were cut to 32 bits before the check.
  EXPECT_EQ(BoosterUse::Parse(R"({"MoveUp": 1000000})")->MoveUp, 1'000'000);
}

// A booster whose master record carries such a count places nothing and leaves the moves as they were.
TEST_F(BoosterItemManagerTest, ABoosterWithACountPastItsBoundChangesNothing) {
  // With the pool in place, a missing bomb type cannot be the reason that nothing is placed.
  AddBombPool(PieceType::MiniCrossAndMissileBomb);
  master->items.push_back({"boost_broken", "BoosterItem", R"({"MissileBomb": 2147483647, "MoveUp": 2147483647})"});
  StartLevel(10);
  const int moves = Flow().moves.RemainMove();
  side->boosters.Box() = {{"boost_broken", true, 0}};
  side->boosters.ApplyBoosts();
  EXPECT_TRUE(side->boosters.LastPlacedSlots.empty());
  EXPECT_EQ(Flow().moves.RemainMove(), moves);
}

TEST_F(BoosterItemManagerTest, BoostersShareOneCandidateListSoNoTwoBombsShareASlot) {
  for (auto type : {PieceType::MiniCrossAndMissileBomb, PieceType::MiddleBomb, PieceType::LargeBomb,
                    PieceType::ColorSweepBomb})
    AddBombPool(type);
  StartLevel(10);
  // Held by reference, so the size check at the end sees what ApplyBoosts removed.
  auto& box = side->boosters.Box();
  // The fields are the name, whether the first move consumes it, and its index. The unknown name
  // places nothing, yet stays in the box because it is marked for consumption.
  box = {{"boost_WHoming", true, 0}, {"boost_WBomb", true, 2}, {"boost_RainbowAndBigBomb", false, 3}, {"unknown", true, 0}};
  const int moves = Flow().moves.RemainMove();
  side->boosters.ApplyBoosts();
  const auto& placed = side->boosters.LastPlacedSlots;
  // A slot used twice would shrink the set below the seven entries of the list.
  std::set<board::Slot*> distinct(placed.begin(), placed.end());
  EXPECT_EQ(placed.size(), 7u);  // 2 missile, 2 middle + 1 large, 1 colour sweep + 1 large
  EXPECT_EQ(distinct.size(), placed.size());
  std::multiset<PieceType> kinds;
  for (auto* slot : placed) kinds.insert(slot->GetPiece()->GetPieceType());
  EXPECT_EQ(kinds.count(PieceType::MiniCrossAndMissileBomb), 2u);
  EXPECT_EQ(kinds.count(PieceType::LargeBomb), 2u);
  EXPECT_EQ(Flow().moves.RemainMove(), moves);
  // The advert reward left the box once applied; the chosen boosters wait for the first move.
  ASSERT_EQ(box.size(), 3u);
  for (const auto& b : box) EXPECT_TRUE(b.IsConsumeBoosterItem);
}

TEST_F(BoosterItemManagerTest, TheFirstMoveTakesTheChosenBoostersAndEmptiesTheBox) {
  foundation::Inventory::Add("boost_WHoming", 2, "test");
  foundation::Inventory::Add("boost_WBomb", 1, "test");
  side->boosters.Box() = {{"boost_WHoming", true, 0}, {"boost_WBomb", true, 2}, {"ad_moves", false, 0}};
  StartLevel(10);
  int consumed = 0;
  auto sub = side->boosters.OnConsumeBoosterItemObservable().Subscribe([&](const engine::Unit&) { ++consumed; });
  // Applied when the start screen closed: the advert's moves once.
  EXPECT_EQ(Flow().moves.RemainMove(), 13);
  // Placing the bombs has not touched the inventory yet; a player who leaves before the first move
  // still owns both.
  EXPECT_EQ(foundation::Inventory::Get("boost_WHoming"), 2);
  Flow().moves.OnInitialMove();
  EXPECT_EQ(foundation::Inventory::Get("boost_WHoming"), 1);
  EXPECT_EQ(foundation::Inventory::Get("boost_WBomb"), 0);
  EXPECT_TRUE(side->boosters.Box().empty());
  // One notification covers the whole box, although two boosters were taken.
  EXPECT_EQ(consumed, 1);
  int reports = 0;
  // The comparison adds 1 for a matching event: one for each of the two consumed boosters, none
  // for ad_moves.
  for (const auto& e : Flow().ctx.analytics) reports += e.name == "use_booster";
  EXPECT_EQ(reports, 2);
}

// The level reads one boost box: the app data's when there is app data, its own otherwise.
TEST_F(BoosterItemManagerTest, TheLevelStartReportsTheBoxOfTheAppData) {
  side->boosters.Box() = {{"boost_WHoming", true, 0}, {"boost_WBomb", true, 2}};
  // Addresses are compared, not contents, since two equal copies could drift apart later.
  EXPECT_EQ(&side->boosters.Box(), &app->BoostItemBox());
  EXPECT_EQ(&Flow().ctx.BoostItemBox(), &app->BoostItemBox());
  StartLevel(10);
  const auto& events = Flow().ctx.analytics;
  auto start = std::find_if(events.begin(), events.end(), [](const AnalyticsEvent& e) { return e.name == "level_start"; });
  ASSERT_NE(start, events.end());
  // The names are joined by commas in box order, as the last entry of the event's data.
  EXPECT_EQ(start->data.back(), std::make_pair(std::string("Booster"), std::string("boost_WHoming,boost_WBomb")));
}

class BoostBoxWithoutAppData : public FlowFixture {};

TEST_F(BoostBoxWithoutAppData, TheLevelKeepsItsOwnBox) {
  // The precondition of the test: with app data present the entry would go to the other box.
  ASSERT_EQ(foundation::AppData::Instance(), nullptr);
  Flow().ctx.BoostItemBox().push_back({"boost_Rainbow", true, 1});
  ASSERT_EQ(Flow().ctx.app.BoostItemBox.size(), 1u);
  EXPECT_EQ(Flow().ctx.app.BoostItemBox[0].BoosterItemConsumeIndex, 1);
}

}  // namespace
}  // namespace puzzle::flow
