/*
 * Checks the heart stock of the app data: recovery over time, consumption, invincibility and the
 * texts shown for them. The tests set a stock and a next recovery time relative to the fixture's
 * clock, call an update or a consume, and compare the count, the new time and the texts. Unless a
 * test changes the parameters, the maximum is 5 hearts and one comes back every 20 minutes. The
 * last test lets the component start and tick by itself instead of calling the update.
 */
#include <gtest/gtest.h>

#include "AppStateFixture.h"

using namespace foundation;

namespace {

class HeartsTest : public test::AppStateTest {
 protected:
  // Reads the clock on each call, so a result is relative to the current test time; negative
  // minutes give a time in the past.
  DateTime Minutes(double m) { return Now() + TimeSpan::FromMinutes(m); }
};

}  // namespace

TEST_F(HeartsTest, RecoveryFillsOneHeartPerPassedInterval) {
  struct Case { int max; int stock; double nextInMinutes; int expectStock; double expectNextMinutes; const char* timer; };
  // With the next heart due 50 minutes ago and an interval of 20, the times -50, -30 and -10 have
  // passed. That gives three hearts, 2 + 3 = 5, and the next one is due at +10. At a maximum of 5
  // the timer then reads "MAX", at 10 it counts down from "10:00".
  for (auto c : std::vector<Case>{{5, 2, -50, 5, 10, "MAX"},
                                  {10, 2, -50, 5, 10, "10:00"},
                                  {10, 9, 5.5, 9, 5.5, "5:30"},
                                  {10, 12, 5, 10, 5, "MAX"},          // above the maximum: brought back
                                  {10, 10, -90, 10, -90, "MAX"}}) {   // full: the time is not advanced
    // Each case builds its own AppData, so saved values of the previous case must be gone first.
    SaveData::Instance().SaveDataClear();
    params.CategoryLimits[0].thresholdValue = c.max;
    auto* go = engine::GameObject::Create("AppData");
    auto* app = go->AddComponent<AppData>();
    // The setter accepts a count above the maximum; it is UpdateHeart that brings 12 back to 10.
    app->SetHeartCount(c.stock);
    app->SetHeartNextUpdate(Minutes(c.nextInMinutes));
    app->UpdateHeart();
    EXPECT_EQ(app->HeartCount(), c.expectStock) << "max " << c.max;
    EXPECT_EQ(app->HeartNextUpdate(), Minutes(c.expectNextMinutes)) << "max " << c.max;
    EXPECT_EQ(app->HeartTimeText, c.timer);
    EXPECT_EQ(app->HeartCountText, fmt::format("{}", c.expectStock));
    engine::Destroy(go);
    eng().Step(0.01);
  }
}

TEST_F(HeartsTest, FirstRunGivesAFullStockAndZeroIntervalFillsAtOnce) {
  App().UpdateHeart();
  EXPECT_EQ(App().HeartCount(), 5);
  EXPECT_EQ(App().HeartNextUpdate(), Minutes(20));
  EXPECT_EQ(App().HeartTimeText, "MAX");
  // With an interval of 0 no number of steps would move the next time past now, so the update has
  // to fill the stock directly, from 1 to 5.
  params.HeartUpdateMinutes = 0;
  App().SetHeartCount(1);
  App().SetHeartNextUpdate(Now());
  App().UpdateHeart();
  EXPECT_EQ(App().HeartCount(), 5);
}

// Taking a heart from a full stock sets the next time to the later of its old value and now + 20
// minutes.
TEST_F(HeartsTest, ConsumeHeartStartsTheTimerFromAFullStockOnly) {
  App().SetHeartCount(5);
  App().SetHeartNextUpdate(Minutes(30));
  EXPECT_TRUE(App().ConsumeHeart());
  EXPECT_EQ(App().HeartCount(), 4);
  EXPECT_EQ(App().HeartNextUpdate(), Minutes(30));  // already later than now + 20
  EXPECT_EQ(App().HeartCountText, "4");
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "heart_spent");

  App().SetHeartCount(5);
  // A time this far back is left over from the full stock. If it stayed, the next update would
  // count the passed intervals and give the heart straight back.
  App().SetHeartNextUpdate(Minutes(-100));
  EXPECT_TRUE(App().ConsumeHeart());
  EXPECT_EQ(App().HeartNextUpdate(), Minutes(20));

  // Cleared so that the check below covers the refused call alone: no heart, no change of time, no
  // event.
  analytics->events.clear();
  App().SetHeartCount(0);
  App().SetHeartNextUpdate(Minutes(3));
  EXPECT_FALSE(App().ConsumeHeart());
  EXPECT_EQ(App().HeartCount(), 0);
  EXPECT_EQ(App().HeartNextUpdate(), Minutes(3));
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_FALSE(App().HasHeart());
}

TEST_F(HeartsTest, InvincibilityStacksAndTakesNothing) {
  App().SetHeartCount(0);
  App().AddHeartInvincible(30);
  // The second call extends the end from 30 to 60 minutes and leaves the start alone.
  App().AddHeartInvincible(30);
  EXPECT_EQ(App().HeartInvincibleStart(), Now());
  EXPECT_EQ(App().HeartInvincibleEnd(), Minutes(60));
  EXPECT_TRUE(App().HasHeart());
  // While invincible the view shows the maximum, although the real stock is 0.
  EXPECT_EQ(App().ViewHeartCount(), 5);
  EXPECT_TRUE(App().ConsumeHeart());
  EXPECT_EQ(App().HeartCount(), 0);
  EXPECT_EQ(App().HeartCountText, "∞");
  EXPECT_EQ(App().HeartTimeText, "1:00");  // an hour or more: hours and minutes
  SetNow(Minutes(60));
  EXPECT_FALSE(App().IsHeartInvincible());  // the end is exclusive
}

TEST_F(HeartsTest, InvincibilityTimerTexts) {
  struct Case { double minutesLeft; const char* text; };
  // Below one hour the text is minutes and seconds, from there on hours and minutes: 45 min 5 s
  // gives "45:05", 123 min gives "2:03". Hours run on past a day, as in "24:30", and 100 hours or
  // more stay at "99:59".
  for (auto c : std::vector<Case>{{150 * 60, "99:59"}, {45 + 5 / 60.0, "45:05"}, {123, "2:03"},
                                  {24 * 60 + 30, "24:30"}, {7 + 5 / 60.0, "7:05"}, {100 * 60, "99:59"}}) {
    App().SetHeartInvincibleStart(Now());
    App().SetHeartInvincibleEnd(Minutes(c.minutesLeft));
    App().UpdateHeart();
    EXPECT_EQ(App().HeartTimeText, c.text) << c.minutesLeft;
  }
}

TEST_F(HeartsTest, AddHeartAboveTheMaximumIsBroughtBack) {
  App().UpdateHeart();
  // 5 + 3 would be 8; AddHeart itself cuts it back, with no further update call.
  App().AddHeart(3);
  EXPECT_EQ(App().HeartCount(), 5);
  EXPECT_EQ(App().HeartTimeText, "MAX");
}

TEST_F(HeartsTest, WithoutGameParametersTheUpdateDoesNothing) {
  params.Clear();
  App().SetHeartCount(2);
  App().UpdateHeart();
  EXPECT_EQ(App().HeartCount(), 2);
  // Consuming cannot go on without the parameters and throws, whereas the update above returns
  // quietly.
  EXPECT_THROW(App().ConsumeHeart(), InvalidOperationException);
}

TEST_F(HeartsTest, TheStartConsumesTheHeartOfAnUnfinishedLevelAndTicksEverySecond) {
  App().SetHeartCount(3);
  App().SetHeartNextUpdate(Minutes(1.0 / 60));
  App().SetPuzzleMoveCountConsumed(true);
  StepSeconds(0.5);
  EXPECT_TRUE(App().IsStarted());
  EXPECT_FALSE(App().PuzzleMoveCountConsumed());
  // The start charges the open level once and clears the flag, so it is not charged again. The
  // stock of 3 was not full, so the recovery time stays one second after the beginning.
  EXPECT_EQ(App().HeartCount(), 2);
  EXPECT_EQ(scripts->targets.count("AppData"), 1u);
  StepSeconds(1.5);
  EXPECT_EQ(App().HeartCount(), 3);  // the recovery time passed; the timer picked it up
  // The next heart is due 20 min 1 s after the beginning, so a tick in the second after the
  // recovery shows 19:59.
  EXPECT_EQ(App().HeartTimeText, "19:59");
}
