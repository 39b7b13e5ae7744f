/*
 * Plays out lost and abandoned levels on a running level: answers are queued on the presenter, the
 * game-over task is stepped to its end, and coins, moves, hearts, the booster box and the flow's
 * counters are compared. The game-over tests queue their answers first, because the dialogs take
 * them in that order while the task runs. The last tests enter through the settings' give-up
 * request instead, and two of them hold the dialogs open to look at the state in between.
 */
#include <algorithm>

#include "PlayerSideFixture.h"
#include "puzzle/board/PlayerControl.h"

namespace puzzle::flow {
namespace {

using gameover::GameoverType;

class GameOverScreenTest : public PlayerSideFixture {
 protected:
  // Runs one game-over activation to its end (the dialogs answered by what was queued).
  void RunGameOver(GameoverType type = GameoverType::MoveCount0) {
    // The limit is 600 steps of 1/30 s, or 20 simulated seconds. A timeout fails the test but
    // returns from this helper only, so the caller still runs its own checks afterwards.
    auto task = side->gameOver.Activate(type);
    ASSERT_TRUE(engine.StepUntil([&] { return task.IsCompleted(); }, 600, 1.0 / 30.0));
    task.GetResult();
  }
  // Counts requests in the presenter's log, so a dialog that is asked again in the same game over
  // counts again.
  int Asked(LevelDialogKind kind) {
    return static_cast<int>(std::count_if(presenter->asked.begin(), presenter->asked.end(),
                                          [kind](const LevelDialogRequest& r) { return r.kind == kind; }));
  }
};

TEST(ContinueOfferTable, EntryByCoinContinueCountRepeatsTheLastAndAnEmptyTableOffersNone) {
  // The prices differ in every row while the moves repeat (5, 5, 15), so the price alone tells
  // which row came back.
  const std::vector<gameover::ContinueMaster> table = {{10, 5, {}}, {20, 5, {}}, {30, 15, {}}};
  struct Case { int count; int price; };
  // The count works as a row index held at the last row: 2 reaches the third row, and 3 and 9 stay
  // there at 30 coins.
  for (auto c : std::vector<Case>{{0, 10}, {1, 20}, {2, 30}, {3, 30}, {9, 30}}) {
    auto* offer = gameover::GetContinueItemData(table, c.count);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->m_coin, c.price) << c.count;
  }
  // With no last row to repeat the answer is null, so a caller has to check the pointer before
  // reading a price.
  EXPECT_EQ(gameover::GetContinueItemData({}, 0), nullptr);
}

TEST_F(GameOverScreenTest, CoinContinuesAdvanceTheOfferAndAFailureStartsItAgain) {
  StartLevel(10);
  SetCoins(200);
  struct Step { int price; int moves; };
  int coins = 200;
  // The fourth round pays the third price again: 200 - 10 - 20 - 30 - 30 leaves 110 coins.
  for (auto s : std::vector<Step>{{10, 5}, {20, 5}, {30, 15}, {30, 15}}) {
    // Read anew in each round, because a continue adds to the moves that are left and does not
    // replace them.
    const int movesBefore = Flow().moves.RemainMove();
    presenter->Queue(LevelDialogKind::Continue, 0);
    RunGameOver();
    coins -= s.price;
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Flow().moves.RemainMove(), movesBefore + s.moves);
    EXPECT_EQ(Flow().result.ResultType, board::ResultType::Undecided);
  }
  EXPECT_EQ(side->gameOver.ContinueCountByCoin, 4);
  EXPECT_EQ(Flow().ctx.app.CurrentLevelContinue, 4);

  // Give up, retry: the next coin continue is the first offer again.
  presenter->Queue(LevelDialogKind::Continue, 2);
  presenter->Queue(LevelDialogKind::Retry, 0);
  RunGameOver();
  // The retried level needs time to start before the next game over is opened on it.
  Settle(60);
  EXPECT_EQ(side->gameOver.ContinueCountByCoin, 0);
  EXPECT_EQ(Asked(LevelDialogKind::Retry), 1);
  presenter->Queue(LevelDialogKind::Continue, 0);
  RunGameOver();
  // 110 - 10 = 100. Had the count of 4 survived the retry, the price would be 30 and 80 coins
  // would remain.
  EXPECT_EQ(Coins(), coins - 10);
}

// One activation covers the whole detour: the continue is refused for lack of coins, the message
// leads to the shop, and the continue dialog is asked a second time.
TEST_F(GameOverScreenTest, CoinsShortLeadToTheShopAndTheContinueIsBoughtInTheSameDialog) {
  StartLevel(10);
  SetCoins(5);
  // What the shop visit adds: 5 + 20 = 25 coins, and the first offer's price of 10 leaves the 15
  // checked below.
  shop->coinsBought = 20;
  presenter->Queue(LevelDialogKind::Continue, 0);  // too few coins
  presenter->Queue(LevelDialogKind::Message, 0);   // "coin_short": to the shop
  presenter->Queue(LevelDialogKind::Continue, 0);  // again, now with coins
  const int movesBefore = Flow().moves.RemainMove();
  RunGameOver();
  EXPECT_EQ(shop->visits, 1);
  EXPECT_EQ(Coins(), 15);
  EXPECT_EQ(Asked(LevelDialogKind::Continue), 2);
  ASSERT_EQ(Asked(LevelDialogKind::Message), 1);
  // Requests are logged in the order they were asked: 0 is the first continue, 1 this message, 2
  // the repeated continue.
  EXPECT_EQ(presenter->asked[1].messageId, "coin_short");
  EXPECT_EQ(Flow().moves.RemainMove(), movesBefore + 5);
  EXPECT_EQ(side->gameOver.ContinueCountByCoin, 1);
}

TEST_F(GameOverScreenTest, AnAdvertContinueKeepsTheOfferAndItsRewardIsGivenOnce) {
  StartLevel(10);
  SetCoins(100);
  app->SetVideoAdPuzzleItems("ad_moves");
  presenter->Queue(LevelDialogKind::Continue, 1);  // the advert
  presenter->Queue(LevelDialogKind::Message, 1);   // "watch_ad_puzzle": watch
  int moves = Flow().moves.RemainMove();
  RunGameOver();
  // The advert gives 3 moves, not the 5 of the first coin offer, and leaves the coin count at zero
  // so that the offer does not advance.
  EXPECT_EQ(Flow().moves.RemainMove(), moves + 3);
  EXPECT_EQ(side->gameOver.ContinueCountByCoin, 0);
  EXPECT_EQ(ad->shown, std::vector<std::string>{"puzzleGameOver"});
  // Both places that can hold the reward must be empty after its use: the app's stored advert
  // items and the level's booster box.
  EXPECT_TRUE(app->videoAdPuzzleItems().empty());
  EXPECT_TRUE(side->boosters.Box().empty());
  EXPECT_EQ(Coins(), 100);

  // The next coin continue is the first offer, and the advert's moves are not given again.
  moves = Flow().moves.RemainMove();
  presenter->Queue(LevelDialogKind::Continue, 0);
  RunGameOver();
  EXPECT_EQ(Coins(), 90);
  // A reward left behind would show here as 8 moves instead of 5.
  EXPECT_EQ(Flow().moves.RemainMove(), moves + 5);
}

TEST_F(GameOverScreenTest, AnInterruptedAdvertEmptiesTheBoxAndHidesTheAdvert) {
  StartLevel(10);
  app->SetVideoAdPuzzleItems("ad_moves");
  // With this result the advert counts as interrupted: no reward is given and the interruption
  // message follows.
  ad->result = 1;
  presenter->Queue(LevelDialogKind::Continue, 1);
  presenter->Queue(LevelDialogKind::Message, 1);  // watch
  presenter->Queue(LevelDialogKind::Message, 0);  // "watch_ad_interruption"
  presenter->Queue(LevelDialogKind::Continue, 1);  // the advert again: hidden now, asked once more
  presenter->Queue(LevelDialogKind::Continue, 2);  // give up
  RunGameOver();
  Settle(10);
  EXPECT_TRUE(side->boosters.Box().empty());
  // The size check guards the indexes below. The log reads: 0 continue, 1 the question whether to
  // watch, 2 the interruption notice, 3 the reopened continue, now with button 1 hidden.
  ASSERT_GE(presenter->asked.size(), 4u);
  EXPECT_EQ(presenter->asked[2].messageId, "watch_ad_interruption");
  EXPECT_FALSE(presenter->asked[3].buttons[1].shown);
}

TEST_F(GameOverScreenTest, AnEmptyOfferTableHidesTheCoinContinue) {
  StartLevel(10);
  SetCoins(100);
  // There are coins enough, so it is the empty table that hides button 0 and not a lack of money;
  // a shortage would keep the button and lead to the shop.
  side->gameOver.ContinueMasterTable.clear();
  presenter->Queue(LevelDialogKind::Continue, 0);  // the hidden continue: ignored
  presenter->Queue(LevelDialogKind::Continue, 2);  // give up
  RunGameOver();
  Settle(10);
  // An answer for a hidden button is not accepted, so the dialog is asked again before the give-up
  // gets through.
  ASSERT_GE(Asked(LevelDialogKind::Continue), 2);
  EXPECT_FALSE(presenter->asked[0].buttons[0].shown);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Asked(LevelDialogKind::Retry), 1);
}

// Hearts at a booked failure: the last heart leads to the field, unlimited hearts cost nothing.
struct HeartCase {
  int hearts;
  bool invincible;
  int heartsAfter;
  // False means that the flow has to head for the field instead; the test checks both outcomes
  // from this one flag.
  bool retryDialog;
};
// The parameter comes in through WithParamInterface, because TestWithParam would bring a second
// ::testing::Test base beside the fixture's.
class HeartsAtFailure : public GameOverScreenTest, public ::testing::WithParamInterface<HeartCase> {};

TEST_P(HeartsAtFailure, GiveUpSpendsAHeartOrSendsToTheField) {
  const auto c = GetParam();
  StartLevel(10);
  app->SetHeartCount(c.hearts);
  if (c.invincible) app->AddHeartInvincible(30);
  // Marks the level as played. Leaving a level before its first move costs no heart and books no
  // failure, as a later test shows.
  Flow().moves.ClearConsumptionMove = 2;
  presenter->Queue(LevelDialogKind::Continue, 2);  // give up
  // Stays unused in the case where the last heart is spent, since no retry dialog opens there.
  presenter->Queue(LevelDialogKind::Retry, 0);     // retry
  RunGameOver();
  Settle(60);
  EXPECT_EQ(app->HeartCount(), c.heartsAfter);
  EXPECT_EQ(Asked(LevelDialogKind::Retry), c.retryDialog ? 1 : 0);
  EXPECT_EQ(Flow().IsReturningToField, !c.retryDialog);
  EXPECT_EQ(Flow().ctx.app.PuzzleFailTotal, 1);
  // The mark of a spent move has to be down once the failure is booked, also when unlimited hearts
  // meant that none was taken.
  EXPECT_FALSE(app->PuzzleMoveCountConsumed());
}

// One heart drops to 0 and leads to the field, three drop to 2 and allow a retry. With unlimited
// hearts the count stays 0 and the retry is still offered, so the count alone does not decide.
INSTANTIATE_TEST_SUITE_P(Cases, HeartsAtFailure,
                         ::testing::Values(HeartCase{1, false, 0, false}, HeartCase{3, false, 2, true},
                                           HeartCase{0, true, 0, true}));

TEST_F(GameOverScreenTest, RetryPutsTheChosenOwnedBoostersInTheBoxInIconOrder) {
  StartLevel(10);
  // Ban ids are not icon indexes: id 2 bans the booster at index 1.
  level.m_bannedBoosterItemTypes = {2};  // the running level bans "boost_Rainbow"
  foundation::Inventory::Add("boost_WHoming", 1, "test");
  foundation::Inventory::Add("boost_WBomb", 1, "test");
  foundation::Inventory::Add("boost_Rainbow", 1, "test");
  // All four boosters are ticked. Index 1 is banned and index 3 is not owned, which leaves indexes
  // 0 and 2 for the box.
  presenter->Queue(LevelDialogKind::Retry, LevelDialogAnswer{0, {true, true, true, true}});
  // This type goes past the continue offer, so an answer for the retry dialog is enough.
  RunGameOver(GameoverType::Giveup);
  Settle(5);
  // Banned (index 1) and unowned (index 3) boosters cannot be switched on.
  auto& box = side->boosters.Box();
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(box[0].BoostName, "boost_WHoming");
  EXPECT_EQ(box[1].BoostName, "boost_WBomb");
  // The entry keeps its icon index, 2, although it is second in the box; the two numbers must not
  // be mixed up.
  EXPECT_EQ(box[1].BoosterItemConsumeIndex, 2);
  EXPECT_TRUE(box[0].IsConsumeBoosterItem);
}

TEST_F(GameOverScreenTest, ABoardWithoutAMoveOffersNoContinueAndARetryClearsTheMark) {
  StartLevel(10);
  SetCoins(200);
  Flow().moves.ClearConsumptionMove = 1;
  presenter->Queue(LevelDialogKind::Retry, 0);
  // The result is Failed at once, but the screen is opened by the script, so there is no task to
  // wait for and the level is stepped instead.
  Flow().result.FailByStalemate();  // the level's script opens the game over
  ASSERT_EQ(Flow().result.ResultType, board::ResultType::Failed);
  Settle(90);
  EXPECT_EQ(Asked(LevelDialogKind::Continue), 0) << "more moves cannot help a board without a move";
  EXPECT_EQ(Asked(LevelDialogKind::Retry), 1);
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(Flow().result.IsFailedByStalemate) << "the retried level may be continued again";
}

TEST_F(GameOverScreenTest, GivingUpBeforeAMoveLeavesAtOnceWithoutAHeart) {
  StartLevel(10);
  auto task = side->settings.TryGiveup();
  Settle(5);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(Flow().IsReturningToField);
  // The tests start with 5 hearts; compare the 4 left after a confirmed give-up in a played level.
  EXPECT_EQ(app->HeartCount(), 5);
  EXPECT_EQ(Asked(LevelDialogKind::GiveupConfirmation), 0);
  EXPECT_EQ(Flow().ctx.app.PuzzleFailTotal, 0);
  ASSERT_FALSE(Flow().ctx.analytics.empty());
  EXPECT_EQ(Flow().ctx.analytics.back().name, "level_quit");
}

TEST_F(GameOverScreenTest, TwoGiveUpRequestsInOneFrameOpenOneConfirmation) {
  StartLevel(10);
  Flow().moves.ClearConsumptionMove = 1;
  // Keeps the dialog unanswered, so that both requests below meet while it is open.
  presenter->hold = true;
  auto fromButton = side->settings.TryGiveup();
  auto fromBackKey = side->settings.TryGiveup();
  Settle(5);
  EXPECT_EQ(side->giveupConfirmation.Opened, 1);
  EXPECT_EQ(Asked(LevelDialogKind::GiveupConfirmation), 1);
  // The second request ends by itself while the dialog of the first is still held; it does not
  // wait for the answer.
  EXPECT_TRUE(fromBackKey.IsCompleted());
  presenter->Queue(LevelDialogKind::GiveupConfirmation, 1);  // give up
  presenter->hold = false;
  Settle(30);
  EXPECT_TRUE(fromButton.IsCompleted());
  EXPECT_FALSE(side->giveupConfirmation.IsExistDialog());
  EXPECT_EQ(app->HeartCount(), 4);
  EXPECT_EQ(Flow().ctx.app.PuzzleFailTotal, 1);
  EXPECT_EQ(Asked(LevelDialogKind::Retry), 1);
  // A confirmed give-up goes straight to the retry dialog without offering a continue.
  EXPECT_EQ(Asked(LevelDialogKind::Continue), 0);
}

TEST_F(GameOverScreenTest, AClearWhileTheConfirmationIsUpClosesItWithoutGivingUp) {
  StartLevel(10);
  Flow().moves.ClearConsumptionMove = 1;
  presenter->hold = true;
  auto first = side->settings.TryGiveup();
  Settle(3);
  ASSERT_TRUE(side->giveupConfirmation.IsExistDialog());
  // Clearing the level has to close the dialog although the presenter still holds it and no answer
  // was queued.
  Flow().waves.TestAchieveAllWaves();
  Settle(10);
  EXPECT_TRUE(first.IsCompleted());
  EXPECT_FALSE(side->giveupConfirmation.IsExistDialog());
  EXPECT_EQ(app->HeartCount(), 5);
  EXPECT_EQ(Flow().ctx.app.PuzzleFailTotal, 0);
  auto second = side->settings.TryGiveup();
  Settle(3);
  // The count going from 1 to 2 shows that the forced close does not block a later request.
  EXPECT_EQ(side->giveupConfirmation.Opened, 2);
  presenter->hold = false;
  Settle(3);
}

TEST_F(GameOverScreenTest, KeepingOnPlayingLeavesTheControlLockWhereItWas) {
  StartLevel(10);
  Flow().moves.ClearConsumptionMove = 1;
  auto* control = board::PlayerControl::Instance();
  // Locks are counted, so the test compares with the count at the start and not with a fixed
  // number.
  const int before = control->LockCount();
  presenter->Queue(LevelDialogKind::GiveupConfirmation, 0);
  auto task = side->settings.TryGiveup();
  Settle(10);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(control->LockCount(), before);
  EXPECT_EQ(app->HeartCount(), 5);
  side->settings.ToggleWindow();
  // The open settings window holds one lock of its own and gives it back when closed; a lock left
  // over from the confirmation would shift these counts.
  EXPECT_EQ(control->LockCount(), before + 1);
  side->settings.ToggleWindow();
  EXPECT_EQ(control->LockCount(), before);
}

}  // namespace
}  // namespace puzzle::flow
