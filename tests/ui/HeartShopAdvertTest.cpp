// The heart shop's conversation and the advert player over the advert stand-in.
#include <gtest/gtest.h>

#include "ShopTestSupport.h"
#include "engine/services/Adverts.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "foundation/appstate/Services.h"
#include "ui/shop/ADPlayer.h"
#include "ui/shop/HeartShop.h"

namespace {

using namespace engine;

class HeartShopTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    // With the coin shop disabled, a visit to it is just the message "coinshop_closed", which
    // keeps these tests inside the conversation. The price is set to 300.
    Table<net::MstSettingsPackage>({{"CoinShopEnable", Setting("CoinShopEnable", "false", "coinshop_closed")},
                                    {"CoinCost", Setting("CoinCost", "300")}});
    app->SetHeartCount(0);
  }
  void Run() {
    Task<void> t = ui::HeartShop::OpenTask();
    ASSERT_TRUE(Finish(t));
    // Reading the result of the finished task lets an exception from the conversation reach the
    // test.
    t.GetResult();
  }
};

TEST_F(HeartShopTest, APlayerWithHeartsIsOnlyTold) {
  app->SetHeartCount(1);
  SetCoins(1000);
  Run();
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"heart_comment"});
  EXPECT_EQ(Coins(), 1000);

  screens->shown.clear();
  app->SetHeartCount(0);
  // No hearts are left, but a running half hour of unlimited play counts as having them, so the
  // player is told and nothing is sold.
  app->SetHeartInvincibleStart(now);
  app->SetHeartInvincibleEnd(now + foundation::TimeSpan::FromSeconds(1800));
  Run();
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"heart_comment"});
}

TEST_F(HeartShopTest, ExactlyThePriceRefillsTheHeartLimit) {
  // Coins equal to the price are enough, and the purchase takes them down to exactly 0.
  SetCoins(300);
  screens->answers["heart_recovery"] = {1};
  Run();
  EXPECT_EQ(screens->keys(), (std::vector<std::string>{"heart_recovery", "heart_recovery_comp"}));
  EXPECT_EQ(screens->shown[0].values, std::vector<std::string>{"300"});
  EXPECT_EQ(Coins(), 0);
  // The refill goes up to the limit; it does not add a single heart.
  EXPECT_EQ(app->HeartCount(), app->HeartCountMax());
}

TEST_F(HeartShopTest, TooFewCoinsLeadToTheShopAndTheOfferComesBack) {
  SetCoins(100);
  // One answer is used up for each showing, so the second 1 accepts the offer when it returns. For
  // the shortage question it is 0 that leads to the shop.
  screens->answers["heart_recovery"] = {1, 1};
  screens->answers["coin_short"] = {0};
  // The visit to the shop brings coins.
  screens->onShown = [this](const std::string& key) {
    if (key == "coinshop_closed") SetCoins(500);
  };
  Run();
  EXPECT_EQ(screens->keys(), (std::vector<std::string>{"heart_recovery", "coin_short", "coinshop_closed",
                                                       "heart_recovery", "heart_recovery_comp"}));
  // The visit raised the coins to 500 and the second offer took 300, which leaves 200. Nothing was
  // taken at the first attempt.
  EXPECT_EQ(Coins(), 200);
  EXPECT_TRUE(app->HasHeart());
}

TEST_F(HeartShopTest, DecliningEndsWithoutARefillAndTheDefaultPriceIs900) {
  // The empty table replaces the one from SetUp, so no price is set and the built-in 900 applies.
  Table<net::MstSettingsPackage>({});
  // There are coins enough for the price, so the refusal alone can be what prevents the refill.
  SetCoins(5000);
  screens->answers["heart_recovery"] = {0};
  Run();
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"heart_recovery"});
  EXPECT_EQ(screens->shown[0].values, std::vector<std::string>{"900"});
  EXPECT_EQ(Coins(), 5000);
  EXPECT_FALSE(app->HasHeart());
}

// Notes start, skip and complete, each with the advert's id, in the order they are reported. The
// other events are dropped, so an empty list says nothing about them.
struct AdAnalytics : foundation::IAnalytics {
  using Data = std::map<std::string, foundation::JsonValue>;
  std::vector<std::string> events;
  void Note(const char* what, const Data& data) {
    // The id must be present and be a string: at() throws if the key is missing.
    events.push_back(std::string(what) + " " + *data.at("ad_id").As<std::string>());
  }
  void Custom(const std::string&, const Data&) override {}
  void AdOffer(bool, const std::optional<std::string>&, const std::optional<std::string>&, const Data&) override {}
  void ItemAcquired(foundation::CurrencyType, const std::string&, float, const std::string&) override {}
  void ItemSpent(foundation::CurrencyType, const std::string&, float, const std::string&) override {}
  void AdStart(bool, const std::optional<std::string>&, const std::optional<std::string>&, const Data& d) override {
    Note("start", d);
  }
  void AdSkip(bool, const std::optional<std::string>&, const std::optional<std::string>&, const Data& d) override {
    Note("skip", d);
  }
  void AdComplete(bool, const std::optional<std::string>&, const std::optional<std::string>&,
                  const Data& d) override {
    Note("complete", d);
  }
};

class AdPlayerTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    engine.SetService<ui::IShopNet>(net);
    engine.SetService<foundation::IAnalytics>(analytics);
    ui::InstallShopServices();
  }
  // A show through the level flow's advert interface, stepped to its end.
  int Show(const std::string& from, double maxSeconds = 40) {
    Task<int> t = engine.GetService<puzzle::flow::IRewardedAdPlayer>()->ShowTask(from);
    // Sixty steps make a second, so the default of 40 seconds is 2400 steps, longer than the
    // thirty seconds the player itself allows a silent service.
    engine.StepUntil([&] { return t.IsCompleted(); }, static_cast<int>(maxSeconds * 60));
    // -1 marks a show that had not ended in time. It is none of the real results: 0 for failed, 1
    // for skipped, 2 for watched to the end.
    return t.IsCompleted() ? t.GetResult() : -1;
  }
  Adverts& ads() { return Adverts::Get(); }

  std::shared_ptr<uitest::StoreShopNet> net = std::make_shared<uitest::StoreShopNet>(nullptr);
  std::shared_ptr<AdAnalytics> analytics = std::make_shared<AdAnalytics>();
};

TEST_F(AdPlayerTest, EachFamilyShowsItsPlacement) {
  struct Case {
    std::string from, placement, adId;
  };
  // An unknown name falls back to the field advert in both respects: it shows the dace placement
  // and is reported as fieldDace, not under the name it was called with.
  const Case cases[] = {{"puzzleGameOver", "Retry", "puzzleGameOver"},
                        {"puzzleStart", "start", "puzzleStart"},
                        {"fieldDace", "dace", "fieldDace"},
                        {"somethingElse", "dace", "fieldDace"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    analytics->events.clear();
    // The continue dialog stamps the puzzle advert's time just before the call: the clock check passes.
    app->SetVideoAdPuzzlePlayDate(now);
    EXPECT_EQ(Show(c.from), 2);
    EXPECT_EQ(ads().ShownPlacements().back(), c.placement);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"start " + c.adId, "complete " + c.adId}));
    EXPECT_EQ(engine.FindObjectOfType<ui::ADPlayer>(), nullptr);  // released
  }
}

TEST_F(AdPlayerTest, SkippedAndErroredShowsReportTheirEnd) {
  ads().QueueShow({ShowResult::Skipped, 1.0, false});
  EXPECT_EQ(Show("puzzleStart"), 1);
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"start puzzleStart", "skip puzzleStart"}));
  // The service errs and never reports the end: the show ends as failed instead of waiting for ever.
  analytics->events.clear();
  ads().QueueShow({ShowResult::Finished, 1.0, true});
  // Five seconds are far less than the thirty-second limit, so the end must come from the error
  // and not from the timeout.
  EXPECT_EQ(Show("puzzleStart", 5), 0);
  // The start was already reported, but an errored show adds neither a skip nor a completion.
  EXPECT_EQ(analytics->events, std::vector<std::string>{"start puzzleStart"});
}

TEST_F(AdPlayerTest, AClockSetBackBehindTheLastPlayFailsWithTheTimeError) {
  // The field advert's last play lies an hour ahead of the clock, yet a puzzle advert is asked
  // for: the check looks at the other family's time too.
  app->SetVideoAdFieldPlayDate(now + foundation::TimeSpan::FromSeconds(3600));
  EXPECT_EQ(Show("puzzleStart"), 0);
  ASSERT_EQ(net->errorDialogs.size(), 1u);
  try {
    // A stored exception can be examined only by throwing it again.
    std::rethrow_exception(net->errorDialogs[0]);
  } catch (const net::NetException& e) {
    EXPECT_EQ(e.Code(), 1002);
  }
  // The clock is checked before anything is loaded or reported.
  EXPECT_TRUE(ads().LoadedPlacements().empty());
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AdPlayerTest, AServiceThatNeverAnswersIsGivenThirtySecondsOfRealTime) {
  // The load never answers, so nothing but the player's own limit can end this show.
  ads().SetLoadBehaviour(Adverts::Answer::NeverAnswer);
  Task<int> t = engine.GetService<puzzle::flow::IRewardedAdPlayer>()->ShowTask("puzzleStart");
  Time::Get().timeScale = 0;  // game time stands still; the limit runs on real time
  // 29 seconds are just short of the limit, and the two that follow take it to 31.
  Seconds(29);
  EXPECT_FALSE(t.IsCompleted());
  Seconds(2);
  Time::Get().timeScale = 1;  // the exit fades on game time
  ASSERT_TRUE(Finish(t));
  EXPECT_EQ(t.GetResult(), 0);
  // The show never began, so no start is reported.
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AdPlayerTest, OfflineFailsWithoutAShow) {
  net->turnOnline = false;
  // Being offline gives the same 0 as any other failure, and no placement is shown.
  EXPECT_EQ(Show("fieldDace"), 0);
  EXPECT_TRUE(ads().ShownPlacements().empty());
}

}  // namespace
