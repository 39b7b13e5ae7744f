/*
 * Checks the item store behind the static Inventory calls, together with the services it reports
 * to. Items go in by key: some are kept and counted, heart items turn into hearts at once, and
 * coins are split between the store and the wallet. Fakes for the wallet, analytics and network
 * record what they are given, and the tests compare those records with the counts. Changed counts
 * stay due for upload until an upload that carried them succeeds. The last tests cover the stored
 * text and its saving by the component.
 */
#include <gtest/gtest.h>

#include "AppStateFixture.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

using namespace foundation;

namespace {

class InventoryTest : public test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    // Settles the first-run state, a full stock and a next time ahead of now, so that heart counts
    // set in the tests are not mixed with the first filling.
    App().UpdateHeart();
  }
  // Steps the engine until the task is done, because a task makes progress only while frames run.
  // The limit keeps a task that never ends from hanging the test.
  template <class T>
  T Run(engine::Task<T> task) {
    eng().StepUntil([&] { return task.IsCompleted(); }, 200, 0.016);
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
  }
  // Reduces the events to those of kind "spent" as short lines such as "FreeCoin 30 soft".
  // Comparing whole lists also checks their order.
  std::vector<std::string> Spent() {
    std::vector<std::string> out;
    for (auto& e : analytics->events)
      if (e.kind == "spent")
        out.push_back(fmt::format("{} {} {}", e.name, e.amount, e.currency == CurrencyType::Soft ? "soft" : "premium"));
    return out;
  }
};

}  // namespace

// "Coin" is the sum of both parts, 30 in the store and 20 in the wallet. Adding to "Coin" raises
// the free part, so the event is named "FreeCoin". An add without a context argument is reported
// with "JS".
TEST_F(InventoryTest, CoinsAreFreeAndPaidTogether) {
  Inventory::Add("Coin", 30);
  wallet->coins = 20;
  EXPECT_EQ(Inventory::Get("Coin"), 50);
  EXPECT_EQ(Inventory::Get("FreeCoin"), 30);
  EXPECT_EQ(Inventory::Get("PayedCoin"), 20);
  EXPECT_EQ(App().CoinCount(), 50);
  ASSERT_FALSE(analytics->events.empty());
  EXPECT_EQ(analytics->events.back().name, "FreeCoin");
  EXPECT_EQ(analytics->events.back().context, "JS");
}

TEST_F(InventoryTest, ConsumingCoinsTakesFreeCoinsFirst) {
  struct Case { int free; int paid; int take; std::vector<std::string> events; std::vector<int> walletTakes; int freeLeft; };
  // Taking 50 from 30 free and 20 paid coins uses all the free ones and charges the wallet 20. The
  // free event is sent even when its amount is 0, as long as something is taken. The wallet is
  // touched only for the remainder, and taking 0 reports nothing.
  for (const auto& c : std::vector<Case>{{30, 20, 50, {"FreeCoin 30 soft", "PayedCoin 20 premium"}, {20}, 0},
                                         {0, 40, 30, {"FreeCoin 0 soft", "PayedCoin 30 premium"}, {30}, 0},
                                         {30, 0, 10, {"FreeCoin 10 soft"}, {}, 20},
                                         {5, 0, 0, {}, {}, 5}}) {
    // The store keeps the free coins under the key "Coin"; they are read back as "FreeCoin".
    Inventory::Items().Set("Coin", c.free);
    wallet->coins = c.paid;
    wallet->consumed.clear();
    analytics->events.clear();
    Inventory::Consume("Coin", c.take, "shop");
    EXPECT_EQ(Spent(), c.events) << c.take;
    EXPECT_EQ(wallet->consumed, c.walletTakes);
    EXPECT_EQ(Inventory::Get("FreeCoin"), c.freeLeft);
  }
}

TEST_F(InventoryTest, HeartItemsBecomeHeartsAndAreNeverKept) {
  App().SetHeartCount(1);
  Inventory::Add("Heart1", 3, "present");
  EXPECT_EQ(App().HeartCount(), 4);
  // The hearts went into the stock, 1 + 3 = 4, and no entry may remain that could be uploaded or
  // counted again.
  EXPECT_EQ(Inventory::Items().Find("Heart1"), nullptr);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "Heart1");
  EXPECT_EQ(analytics->events[0].amount, 3);
  Inventory::Add("Inv30", 2);
  EXPECT_EQ(App().HeartInvincibleEnd(), Now() + TimeSpan::FromMinutes(60));
  struct Case { const char* key; const char* getMessage; const char* consumeMessage; };
  // The messages name the category in brackets, not the key that was asked for: "Heart1" gives
  // [Heart].
  for (auto c : std::vector<Case>{{"Heart1", "Inventory.Get:[Heart]類は管理外です。", "Inventory.Consume:[Heart]類は管理外です。"},
                                  {"Inv30", "Inventory.Get:[HeartInvincible]類は管理外です。",
                                   "Inventory.Consume:[HeartInvincible]類は管理外です。"}}) {
    try {
      Inventory::Get(c.key);
      FAIL();
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()), c.getMessage);
    }
    try {
      Inventory::Consume(c.key, 1);
      FAIL();
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()), c.consumeMessage);
    }
  }
  EXPECT_THROW(Inventory::Get("Unknown"), InvalidOperationException);
}

TEST_F(InventoryTest, AddingZeroAndListingByCategory) {
  Inventory::Add("Glove", 2);
  Inventory::Add("Hammer", 5);
  analytics->events.clear();
  Inventory::Add("Glove", 0);
  // Adding 0 of a new key still creates its entry, but sends no event.
  Inventory::Add("Bomb", 0);
  EXPECT_TRUE(analytics->events.empty());
  ASSERT_NE(Inventory::Items().Find("Bomb"), nullptr);
  // The text is compared exactly: ids come in the order they were added, and each entry, the last
  // included, is followed by a comma and a space.
  EXPECT_EQ(Inventory::GetListByCategory("HelpItem"), R"([{ id:"Glove", count:2 }, { id:"Hammer", count:5 }, ])");
  EXPECT_EQ(Inventory::GetListByCategory("Nothing"), "[]");
}

TEST_F(InventoryTest, UploadedItemsAreNotSentAgainUntilTheyChange) {
  Inventory::Add("Glove", 2);
  auto data = Inventory::Items().MakeUploadData();
  // The upload carries the new total as text, not the difference.
  EXPECT_EQ(std::get<std::string>(data.at("ServerData.Item.Glove")), "2");
  // The clock moves between changes and uploads, so that no two of them share the same time.
  Advance(1);
  Inventory::Items().PostUpload(true);
  EXPECT_TRUE(Inventory::Items().MakeUploadData().empty());
  Advance(1);
  Inventory::Add("Glove", 1);
  EXPECT_EQ(std::get<std::string>(Inventory::Items().MakeUploadData().at("ServerData.Item.Glove")), "3");
  // A change while the upload is in flight stays due.
  Inventory::Add("Glove", 1);
  Advance(1);
  Inventory::Items().PostUpload(true);
  EXPECT_EQ(std::get<std::string>(Inventory::Items().MakeUploadData().at("ServerData.Item.Glove")), "4");
}

TEST_F(InventoryTest, PresentBoxesSendFirstAndApplyOnlyWhenAccepted) {
  Inventory::Add("Glove", 1);
  App().SetHeartCount(1);
  // The send carries totals as they will be after opening: 1 + 2 + 3 = 6 gloves. The heart entry
  // appears only among the identifiers, since hearts are not items of the store.
  std::vector<PresentEntry> entries{{11, {"Glove", 2}}, {12, {"Glove", 3}}, {13, {"Heart1", 1}}};
  network->answer = false;
  EXPECT_FALSE(Run(Inventory::OpenPresentBoxTask(entries, true)));
  // A refused send must leave the counts as they were, or the presents could be taken twice.
  EXPECT_EQ(Inventory::Get("Glove"), 1);
  ASSERT_EQ(network->sends.size(), 1u);
  auto& sent = network->sends[0].datas;
  EXPECT_EQ(std::get<std::vector<int>>(sent.at("PresentBox")), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(std::get<std::string>(sent.at("ServerData.Item.Glove")), "6");
  EXPECT_EQ(sent.size(), 2u);

  network->answer = true;
  // The second argument selects the key the identifiers are sent under: "PresentBox" for true,
  // "LoginBonus" for false.
  EXPECT_TRUE(Run(Inventory::OpenPresentBoxTask(entries, false)));
  EXPECT_EQ(Inventory::Get("Glove"), 6);
  EXPECT_EQ(App().HeartCount(), 2);
  EXPECT_TRUE(network->sends[1].datas.count("LoginBonus"));
  EXPECT_TRUE(Inventory::Items().MakeUploadData().empty());  // the server has 6
  // With no entries the task succeeds without a send, so the number of sends stays at 2.
  EXPECT_TRUE(Run(Inventory::OpenPresentBoxTask({}, true)));
  EXPECT_EQ(network->sends.size(), 2u);
}

TEST_F(InventoryTest, APresentCountChangedDuringTheSendStaysDue) {
  // The fake network holds back its answer until "released" is set, which gives the test a frame
  // in which the send is still open.
  network->holdUntilReleased = true;
  auto task = Inventory::OpenPresentBoxTask({{1, {"Glove", 2}}}, true);
  eng().Step(0.016);
  Inventory::Add("Glove", 5);  // while the send is in flight
  network->released = true;
  eng().StepUntil([&] { return task.IsCompleted(); }, 100);
  EXPECT_TRUE(task.GetResult());
  // The present has to be added to the current count, 5 + 2 = 7. Storing the total that was sent,
  // 2, would lose the gloves added meanwhile, and because the server knows only 2, the 7 stays
  // due.
  EXPECT_EQ(Inventory::Get("Glove"), 7);
  EXPECT_EQ(std::get<std::string>(Inventory::Items().MakeUploadData().at("ServerData.Item.Glove")), "7");
}

TEST_F(InventoryTest, OnlyPresentHeartsSendOnlyTheIdentifiers) {
  App().SetHeartCount(1);
  EXPECT_TRUE(Run(Inventory::OpenPresentBoxTask({{5, {"Heart1", 2}}}, true)));
  ASSERT_EQ(network->sends.size(), 1u);
  // Just the identifiers: no store item changes, so no item total goes along.
  EXPECT_EQ(network->sends[0].datas.size(), 1u);
  EXPECT_EQ(App().HeartCount(), 3);
}

TEST_F(InventoryTest, TheStoredListRoundTripsAndADuplicateIsRefused) {
  Inventory::Add("Glove", 2);
  Inventory::Add("Bomb", 1);
  std::string text = Inventory::Items().Serialize();
  auto node = JsonNode::Parse(text);
  ASSERT_EQ(node["m_itemList"].Count(), 2);
  EXPECT_EQ(node["m_itemList"][0]["id"].Get<std::string>(), "Glove");
  ItemList back;
  back.Deserialize(text);
  EXPECT_EQ(back.Get("Bomb"), 1);
  // A repeated id fails the whole read, so the list may be replaced only once everything has been
  // read.
  EXPECT_THROW(back.Deserialize(R"({"m_itemList":[{"id":"A","count":1},{"id":"A","count":2}]})"),
               InvalidOperationException);
  EXPECT_EQ(back.Get("Bomb"), 1);  // unchanged by the failed read
}

TEST_F(InventoryTest, ADuplicateInTheStoreIsLoggedAndTheOtherKeysStillLoad) {
  SaveData::Instance().SaveDataClear();
  // Written straight to the preferences, because the store itself cannot produce a list with a
  // repeated id.
  CryptPlayerPrefs::SetString("Inventory", R"({"m_itemList":[{"id":"A","count":1},{"id":"A","count":2}]})");
  CryptPlayerPrefs::SetString("PlayerData", R"({"puzzleLevel": 17})");
  SaveData::Instance().LoadSaveData();
  // Here the failure is caught and logged for each key: the inventory stays empty while the player
  // data after it is still read.
  EXPECT_EQ(Inventory::Items().Container().size(), 0u);
  EXPECT_EQ(App().PuzzleLevel(), 17);
  EXPECT_TRUE(log.Contains("twice"));
}

TEST_F(InventoryTest, TheComponentSavesChangesOncePerFrame) {
  auto* go = engine::GameObject::Create("Inventory");
  go->AddComponent<Inventory>();
  // Lets the component start and register itself as a script target before anything changes.
  StepSeconds(0.5);
  EXPECT_EQ(scripts->targets.count("Inventory"), 1u);
  // Both adds fall between two frames, so the next save writes the total of 2.
  Inventory::Add("Glove", 1);
  Inventory::Add("Glove", 1);
  StepSeconds(0.5);
  EXPECT_EQ(JsonNode::Parse(CryptPlayerPrefs::GetString("Inventory"))["m_itemList"][0]["count"].Get<int>(), 2);
  EXPECT_TRUE(SaveData::Instance().IsUploadRequested());
}
