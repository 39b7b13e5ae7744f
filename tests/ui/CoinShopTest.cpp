// The coin shop over the store stand-in and the real purchase manager: its panels, the age question, the
// store's answers and their messages, and deliveries (several in one purchase, products no longer listed,
// earlier purchases delivered when the shop opens).
#include <gtest/gtest.h>

#include "ShopTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/presents/RewardDialog.h"
#include "foundation/appstate/Services.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/CoinShopItemPanel.h"

namespace {

using namespace engine;
using ui::CoinShop;
using ui::CoinShopItemPanel;

// All kinds of event go into one list as short texts, so a test can compare their order across
// kinds as well as their number. Arguments left out of the texts are not checked.
struct Attribution : foundation::IAttribution {
  std::vector<std::string> events;
  void EventActiveDay() override { events.push_back("active day"); }
  void EventPurchasePage() override { events.push_back("page"); }
  void EventPurchase(double revenue, const std::optional<std::string>&) override {
    // The cast drops decimals, so a revenue of 480.0 is recorded as "purchase 480".
    events.push_back("purchase " + std::to_string(static_cast<int>(revenue)));
  }
  void EventPack(double, const std::optional<std::string>&) override { events.push_back("pack"); }
  void EventPackLimit(double, const std::optional<std::string>&) override { events.push_back("limit"); }
};

class CoinShopTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    // The numbers are the price and then the coins of the pack; the last argument of starter_set
    // names its reward group. No test has the server list old_pack, so it can be delivered but not
    // bought in the shop.
    Table<net::MstPurchasePackage>({
        {"coin_1200", Purchase("coin_1200", "p.coin1200", 1200, 1200)},
        {"coin_100", Purchase("coin_100", "p.coin100", 120, 100)},
        {"starter_set", Purchase("starter_set", "p.starter", 480, 300, "starter")},
        {"old_pack", Purchase("old_pack", "p.old", 250, 200)},
    });
    // Both rows carry the group starter, so one purchase of starter_set grants 300 coins and two
    // boost_WHoming.
    Table<net::MstRewardPackage>({
        {"s1", Reward("s1", "starter", "Coin", 300)},
        {"s2", Reward("s2", "starter", "boost_WHoming", 2)},
    });
    Table<net::MstSettingsPackage>({{"CoinShopEnable", Setting("CoinShopEnable", "true", "coinshop_closed")}});
    for (const char* id : {"p.coin1200", "p.coin100", "p.starter", "p.old"}) store.AddProduct(id, 100, id);
    // The new net starts with no products, so each test adds those that the server should list.
    net = std::make_shared<uitest::StoreShopNet>(&store);
    engine.SetService<ui::IShopNet>(net);
    engine.SetService<foundation::IAttribution>(attribution);
  }

  // Opens the shop and steps until it shows its panels.
  Task<void> Open() {
    // This task stays pending for as long as the shop is open. It is handed to the test, which
    // finishes it through Close.
    Task<void> open = CoinShop::TryOpenTask();
    // The shop does not exist in the first frames, so the pointer is tested before anything is
    // read from it.
    engine.StepUntil([&] { return Shop() && Shop()->gameObject()->activeSelf() && Shop()->InOut()->isIn(); }, 600);
    Seconds(0.6);  // the close wait takes nothing for its first half second
    return open;
  }
  CoinShop* Shop() { return engine.FindObjectOfType<CoinShop>(); }
  // Returns null when no panel has the id. Panels are rebuilt after a purchase, so look a panel up
  // again instead of keeping its pointer.
  CoinShopItemPanel* Panel(const std::string& purchaseId) {
    for (auto& h : Shop()->Panels())
      if (h && h->PurchaseID() == purchaseId) return h.Get();
    return nullptr;
  }
  // The result dialog on screen: the counts it shows (the coin slot first, then the rows), then it is
  // confirmed with its button.
  std::vector<std::string> TakeResult() {
    ui::RewardDialog* result = nullptr;
    engine.StepUntil([&] {
      // Name, active flag and `isIn` must all hold, which leaves out other reward dialogs and one
      // that is still coming in.
      for (auto* d : engine.FindObjectsOfType<ui::RewardDialog>())
        if (d->gameObject()->name() == "PurchaseDialog" && d->gameObject()->activeSelf() && d->InOut()->isIn())
          result = d;
      return result != nullptr;
    }, 600);
    // An empty list means that no dialog came within 600 frames, so callers check the size or the
    // whole list before trusting an index.
    if (!result) return {};
    Seconds(0.8);
    std::vector<std::string> counts;
    // The coin slot is read only while active, so index 0 is the coins only when the dialog shows
    // some.
    if (result->m_CoinItem && result->m_CoinItem->gameObject()->activeSelf() && result->m_CoinItem->m_numberText)
      counts.push_back(result->m_CoinItem->m_numberText->text());
    for (Transform* row : result->m_list->children())
      if (auto* item = row->gameObject()->GetComponent<ui::RewardDialogItem>(); item && item->m_numberText)
        counts.push_back(item->m_numberText->text());
    result->m_submitButton->Press();
    // Gives the confirmed dialog time to leave; otherwise a second TakeResult could find the same
    // one again.
    Frames(30);
    return counts;
  }
  void Close(Task<void>& open) {
    Shop()->m_closeButton->Press();
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper only, not the
    // test that called it.
    ASSERT_TRUE(Finish(open));
  }

  Store store;
  std::shared_ptr<uitest::StoreShopNet> net;
  std::shared_ptr<Attribution> attribution = std::make_shared<Attribution>();
};

TEST_F(CoinShopTest, PanelsShowTheirRecordAsTheShopExamplesSay) {
  struct Case {
    const char* name;
    int coin;
    std::vector<std::pair<std::string, int>> rewards;
    bool no1, recommend;
    float saleOff;
    int limit;
    bool bonusShown;
    std::string coinText, bonusText;
    std::size_t setRows;
    std::string sticker, offText, limitText;
  };
  // In the bonus case the Coin row is added to the pack, 1200 + 300 = 1,500, and only the boost
  // remains as a set row. A sale of 0.3 is shown as 30. The last case sets both marks, and the No.
  // 1 sticker wins over the recommendation.
  const Case cases[] = {
      {"plain", 1200, {}, false, false, 0, 0, false, "1,200", "", 0, "", "", ""},
      {"bonus", 1200, {{"Coin", 300}, {"boost_WHoming", 2}}, false, true, 0.3f, 3, true, "1,500", "ボーナス300ふくむ", 1,
       "CoinShop/sticker_recommend", "30", "3"},
      {"rows without coin", 500, {{"boost_Rainbow", 1}, {"boost_WBomb", 2}}, true, true, 0, 0, false, "500", "", 2,
       "CoinShop/sticker_no1", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::size_t i = 0; i < c.rewards.size(); ++i)
      rows.push_back({"r" + std::to_string(i), Reward("r" + std::to_string(i), "case", c.rewards[i].first,
                                                      c.rewards[i].second)});
    // Replaces the whole reward table, so rows of the fixture or of an earlier case cannot join
    // the group case.
    Table<net::MstRewardPackage>(rows);
    auto* go = engine.Instantiate("CoinShop/SetPanel", canvas->transform());
    auto* panel = go->GetComponent<CoinShopItemPanel>();
    net::MstPurchase entry;
    entry.PurchaseID = "case_set";
    entry.Price = 1200;
    entry.Coin = c.coin;
    entry.Reward = c.rewards.empty() ? "" : "case";
    entry.No1Mark = c.no1;
    entry.Recommend = c.recommend;
    entry.SaleOff = c.saleOff;
    entry.Limit = c.limit;
    // Emptied first, so the blank text expected without a sale does not depend on what the
    // template held.
    panel->m_offText->SetText("");
    panel->Setup(entry);
    EXPECT_EQ(panel->m_priceText->text(), "￥1,200");
    auto* shown = c.bonusShown ? panel->m_bonusCoinColumn.Get() : panel->m_coinColumn.Get();
    auto* hidden = c.bonusShown ? panel->m_coinColumn.Get() : panel->m_bonusCoinColumn.Get();
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_EQ(shown->m_coinText->text(), c.coinText);
    if (c.bonusShown) {
      EXPECT_EQ(shown->m_freeCoinText->text(), c.bonusText);
    }
    // There is one child more than there are rows, even in the plain case with none.
    EXPECT_EQ(panel->m_setItemContent->childCount(), static_cast<int>(c.setRows) + 1);
    EXPECT_EQ(panel->m_stickerImage->gameObject()->activeSelf(), !c.sticker.empty());
    if (!c.sticker.empty()) {
      EXPECT_EQ(panel->m_stickerImage->sprite()->name, c.sticker);
    }
    EXPECT_EQ(panel->m_offText->text(), c.offText);
    EXPECT_EQ(panel->m_animator->gameObject()->activeSelf(), c.saleOff != 0);
    EXPECT_EQ(panel->m_limitSet->activeSelf(), c.limit > 0);
    if (c.limit > 0) {
      EXPECT_EQ(panel->m_limitCountText->text(), c.limitText);
    }
    Destroy(go);
    Frames(1);
  }
}

TEST_F(CoinShopTest, ABuyDeliversGrantsAndRebuildsWithTheServersNewCount) {
  net->AddProduct("coin_1200", 0);
  // The second argument is the server's remaining count: 1 is shown on the panel, while 0 hides
  // the limit display.
  net->AddProduct("starter_set", 1);
  auto open = Open();
  ASSERT_NE(Shop(), nullptr);
  // Set panels first, then the regular ones; the limit is the server's.
  ASSERT_EQ(Shop()->Panels().size(), 2u);
  EXPECT_EQ(Shop()->Panels()[0]->PurchaseID(), "starter_set");
  EXPECT_TRUE(Shop()->m_saleItems->activeSelf() == false);
  EXPECT_EQ(Panel("starter_set")->m_limitCountText->text(), "1");
  // Index 1 is starter_set, the second product added. Its count changes before the press, but the
  // open shop still shows the old one until it lists again after the purchase.
  net->products[1].set_limit(0);
  Panel("starter_set")->m_submitButton->Press();
  const auto lines = TakeResult();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "600");  // the pack's 300 and the reward row's 300
  EXPECT_EQ(lines[1], "2");
  EXPECT_EQ(Coins(), 300);             // free coins of the row; the pack's own come with the wallet
  EXPECT_EQ(foundation::Inventory::Get("boost_WHoming"), 2);
  EXPECT_EQ(net->credited, std::vector<std::string>{"p.starter"});
  Frames(10);
  EXPECT_FALSE(Panel("starter_set")->m_limitSet->activeSelf());  // rebuilt from the new list
  // The coin-only purchases in the test of two deliveries log just "purchase"; this limited set
  // adds "pack" and "limit". The second "page" comes once the shop is shown again.
  EXPECT_EQ(attribution->events, (std::vector<std::string>{"page", "purchase 480", "pack", "limit", "page"}));
  Close(open);
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(CoinShopTest, StoreFailuresShowTheirMessageAndTheShopStays) {
  struct Case {
    StoreOutcome outcome;
    std::string key;
    std::vector<std::string> values;
  };
  // Cancelling and deferring have messages of their own without values; the other two failures
  // share one message and differ only in the code it carries.
  const Case cases[] = {
      {StoreOutcome::Fail(PurchaseFailureReason::UserCancelled), "coin_charge_cancel", {}},
      {StoreOutcome::Defer(), "coin_charge_consentwait", {}},
      {StoreOutcome::Fail(PurchaseFailureReason::DuplicateTransaction), "coin_charge_err", {"(6006)"}},
      {StoreOutcome::Fail(PurchaseFailureReason::PaymentDeclined), "coin_charge_err", {"(9999)"}},
  };
  net->AddProduct("coin_100", 0);
  auto open = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Emptied for each case, so the size check below counts the messages of this attempt alone.
    screens->shown.clear();
    // The outcome must be queued before the press, since it decides how that purchase ends.
    store.QueueOutcome(c.outcome);
    Panel("coin_100")->m_submitButton->Press();
    engine.StepUntil([&] { return !screens->shown.empty(); }, 600);
    ASSERT_EQ(screens->shown.size(), 1u);
    EXPECT_EQ(screens->shown[0].key, c.key);
    EXPECT_EQ(screens->shown[0].values, c.values);
    Seconds(0.7);
    ASSERT_NE(Panel("coin_100"), nullptr);  // the shop is shown again
  }
  // None of the four attempts may grant coins, the deferred one included.
  EXPECT_EQ(Coins(), 0);
  Close(open);
}

TEST_F(CoinShopTest, AnExpiredAgeAsksTheBracketAndListsAgainOrCloses) {
  net->ageExpired = true;
  net->AddProduct("coin_100", 0);
  // The answer 1 to the age question becomes UNDER20 in the second request; the first goes out
  // with NONE and finds the age expired. An answer of -1 declines.
  screens->answers["age_check"] = {1};
  auto open = Open();
  EXPECT_EQ(net->ages, (std::vector<api::PurchaseListRequest::Age>{api::PurchaseListRequest::NONE,
                                                                   api::PurchaseListRequest::UNDER20}));
  ASSERT_NE(Panel("coin_100"), nullptr);
  Close(open);

  // Declined: the shop exits at once.
  net->ages.clear();
  screens->answers["age_check"] = {-1};
  // Open is not used here, because it waits for a shop that never shows.
  Task<void> again = CoinShop::TryOpenTask();
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(net->ages.size(), 1u);
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(CoinShopTest, TwoDeliveriesInOnePurchaseAreGrantedThenShownInOrder) {
  net->AddProduct("coin_100", 0);
  auto open = Open();
  // A purchase made elsewhere of a product the server no longer lists, waiting in the purchase manager.
  store.DeliverOutside("p.old");
  // Lets the outside delivery reach the purchase manager before the button starts another
  // purchase, which puts p.old first in the order checked below.
  Frames(3);
  // Drops the page event of the opening, so the list compared below holds purchases only.
  attribution->events.clear();
  Panel("coin_100")->m_submitButton->Press();
  const auto first = TakeResult();
  // Both deliveries' attribution went out before the first dialog.
  EXPECT_EQ(attribution->events, (std::vector<std::string>{"purchase 250", "purchase 120"}));
  const auto second = TakeResult();
  EXPECT_EQ(first, std::vector<std::string>{"200"});
  EXPECT_EQ(second, std::vector<std::string>{"100"});
  EXPECT_EQ(net->credited, (std::vector<std::string>{"p.old", "p.coin100"}));
  Close(open);
}

TEST_F(CoinShopTest, EarlierPurchasesAreDeliveredWhenTheShopOpens) {
  store.DeliverOutside("p.old");  // delivered at the store's next initialisation
  net->AddProduct("coin_100", 0);
  // Open would not do here: the result of the earlier purchase comes up before the shop and has to
  // be confirmed first.
  Task<void> open = CoinShop::TryOpenTask();
  const auto lines = TakeResult();
  EXPECT_EQ(lines, std::vector<std::string>{"200"});
  ASSERT_FALSE(screens->shown.empty());
  EXPECT_EQ(screens->shown[0].key, "coin_charge_recovery");
  engine.StepUntil([&] { return Shop() && Shop()->InOut()->isIn(); }, 600);
  Seconds(0.6);
  Close(open);
}

TEST_F(CoinShopTest, AnEmptyListShowsTheNoticeAndStillCloses) {
  auto open = Open();
  EXPECT_TRUE(Shop()->m_noitem->activeSelf());
  EXPECT_TRUE(Shop()->Panels().empty());
  EXPECT_FALSE(Shop()->m_saleItems->activeSelf());
  EXPECT_EQ(Shop()->m_regularContent->childCount(), 1);  // its template alone
  Close(open);
}

TEST_F(CoinShopTest, ADisabledShopShowsOnlyTheSettingsMessage) {
  // Replaces the row from SetUp. The third value is the key of the message shown while the shop is
  // off.
  Table<net::MstSettingsPackage>({{"CoinShopEnable", Setting("CoinShopEnable", "false", "coinshop_closed")}});
  Task<void> open = CoinShop::TryOpenTask();
  ASSERT_TRUE(Finish(open));
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"coinshop_closed"});
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(CoinShopTest, AFailedListIsShownAndTheShopCloses) {
  net->listFailure = net::NetException(500, "server down");
  Task<void> open = CoinShop::TryOpenTask();
  // The task ends by itself without a press on the close button, as there is no shop to close.
  ASSERT_TRUE(Finish(open));
  ASSERT_EQ(screens->shown.size(), 1u);
  EXPECT_EQ(screens->shown[0].key, "net_err_xxxx");
  EXPECT_EQ(screens->shown[0].values, std::vector<std::string>{"server down"});
  EXPECT_EQ(Shop(), nullptr);
}

}  // namespace
