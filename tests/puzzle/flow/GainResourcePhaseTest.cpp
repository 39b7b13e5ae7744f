#include "PlayerSideFixture.h"
#include "engine/input/Input.h"
#include "puzzle/flow/ClearSequence.h"

namespace puzzle::flow {
namespace {

constexpr double kFrame = 1.0 / 64.0;  // exact in binary

class GainResourcePhaseTest : public PlayerSideFixture {
 protected:
  void SetUp() override {
    PlayerSideFixture::SetUp();
    StartLevel(10);
    phase = &side->gainResource;
    auto& s = Flow().ctx.settings;
    s.doubleStarTimeLag = 0.25f;
    s.clearStarMoveDuration = 0.5f;
    s.gainCoinParticleMoveDuration = 0.5f;
    s.gainCoinParticleMoveWholeDuration = 1.2f;
    s.clearScreenFinishWait = 0.25f;
    m_exit = phase->OnExitPhaseObservable().Subscribe([this](const engine::Unit&) { ++exits; });
  }
  void TearDown() override {
    m_exit.Dispose();
    PlayerSideFixture::TearDown();
  }
  // Steps `seconds` of the clock (the game's time scale may differ).
  void Step(double seconds) { engine.StepFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
  GainResourcePhase* phase = nullptr;
  int exits = 0;

 private:
  engine::Subscription m_exit;
};

TEST_F(GainResourcePhaseTest, OneStarUnlessVeryHardWhenTheTwoComeOneAfterTheOther) {
  struct Case {
    LevelDifficulty difficulty;
    std::size_t stars;
  };
  for (const Case c : {Case{LevelDifficulty::Normal, 1}, Case{LevelDifficulty::Hard, 1}, Case{LevelDifficulty::VeryHard, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.difficulty));
    level.m_difficulty = c.difficulty;
    phase->Deactivate();
    app->SetResourceCount(7);
    phase->Activate();
    ASSERT_EQ(phase->Stars.size(), c.stars);
    EXPECT_TRUE(phase->Stars[0].IsShown);
    EXPECT_TRUE(phase->IsDimmed);
    EXPECT_TRUE(Flow().blackFilter.IsActive()) << "the board is dimmed under the stars";
    EXPECT_EQ(phase->StarNumber, 7);
    if (c.stars == 2) {
      EXPECT_FALSE(phase->Stars[1].IsShown);
      Step(0.3);
      EXPECT_TRUE(phase->Stars[1].IsShown);
    }
    phase->OnTapScreen();
    EXPECT_TRUE(phase->Stars[0].IsStarted);
    Step(0.5 + kFrame);
    EXPECT_TRUE(phase->Stars[0].IsLanded);
    EXPECT_FALSE(phase->Stars[0].IsShown);
    if (c.stars == 2) {
      EXPECT_TRUE(phase->Stars[1].IsStarted);
      EXPECT_FALSE(phase->Stars[1].IsLanded);  // it started a lag later
      Step(0.25);
      EXPECT_TRUE(phase->Stars[1].IsLanded);
    }
    EXPECT_EQ(phase->StarNumber, 7 + static_cast<int>(c.stars));
  }
}

TEST_F(GainResourcePhaseTest, TwelveCoinsStartATenthApartInRealTimeAndThePhaseEndsAfterTheWait) {
  SetCoins(100);
  Flow().coins.Window.CoinCount = 12;
  engine.time.timeScale = 0.5f;  // the coins keep to the clock, not to the game's time
  phase->Activate();
  EXPECT_EQ(phase->CoinNumber, 100);
  phase->OnTapScreen();
  struct Check {
    double at;  // seconds after the tap
    int window, flying, counter;
  };
  double now = 0;
  for (const Check c : {Check{0.0, 11, 1, 100}, Check{0.25, 9, 3, 100}, Check{0.75, 4, 5, 103},
                        Check{1.25, 0, 4, 108}, Check{1.75, 0, 0, 112}}) {
    Step(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    EXPECT_EQ(Flow().coins.Window.CoinCount, c.window);
    EXPECT_EQ(phase->FlyingCoins, c.flying);
    EXPECT_EQ(phase->CoinNumber, c.counter);
    EXPECT_TRUE(phase->IsActive);
  }
  phase->OnTapScreen();  // a late tap flies nothing more and moves no end
  Step(1.9 - now);
  EXPECT_TRUE(phase->IsActive);
  EXPECT_EQ(exits, 0);
  Step(0.1);  // 1.2 + 0.5 + 0.25 after the first tap
  EXPECT_FALSE(phase->IsActive);
  EXPECT_FALSE(phase->IsDimmed);
  EXPECT_FALSE(Flow().blackFilter.IsActive());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(phase->CoinNumber, 112);
  EXPECT_EQ(Coins(), 100);  // the presentation stores nothing; the talk does
}

TEST_F(GainResourcePhaseTest, ASecondTapMidFlightNeverFliesACoinTwice) {
  Flow().coins.Window.CoinCount = 5;
  SetCoins(0);
  phase->Activate();
  phase->OnTapScreen();
  Step(0.3);
  phase->OnTapScreen();
  phase->OnTapScreen();
  Step(2.5);
  EXPECT_EQ(Flow().coins.Window.CoinCount, 0);
  EXPECT_EQ(phase->CoinNumber, 5);
  EXPECT_EQ(exits, 1);
}

TEST_F(GainResourcePhaseTest, NoCoinsFlyNoneAndEndAfterTheSameWait) {
  Flow().coins.Window.CoinCount = 0;
  phase->Activate();
  phase->Activate();  // a second activation changes nothing
  phase->OnTapScreen();
  EXPECT_EQ(phase->FlyingCoins, 0);
  Step(1.9);
  EXPECT_EQ(exits, 0);
  Step(0.1);
  EXPECT_EQ(exits, 1);
  phase->Deactivate();
  EXPECT_EQ(exits, 1);
}

// The clear path: bonus time ends, the presentation waits for a tap, and only after it the talk is sent,
// the coins stored and the field asked for.
TEST_F(GainResourcePhaseTest, TheTalkWaitsForTheTapAndThePresentationsEnd) {
  SetCoins(50);
  Flow().moves.SetRemainMove(0);
  Flow().result.ResultType = board::ResultType::Clear;
  EXPECT_FALSE(Flow().coins.Window.IsShown);
  Flow().ActivateClearScreen();
  // The intro takes the bars out and brings the coin window up; it stays through bonus time.
  const auto& intro = Flow().clearScreen.Intro;
  EXPECT_EQ(intro.RightUIState, "RightBar_out");
  EXPECT_EQ(intro.SPGaugeUIState, "SP_out");
  EXPECT_TRUE(Flow().coins.Window.IsShown);
  ASSERT_TRUE(StepUntil([this] { return phase->IsActive; }, 600));
  EXPECT_TRUE(Flow().coins.Window.IsShown);
  const int gained = Flow().coins.CoinCount;
  EXPECT_EQ(Flow().coins.Window.CoinCount, gained);
  Step(5);
  auto talks = [this] {
    return std::count_if(Sent().begin(), Sent().end(), [](const std::string& s) { return s.rfind("onTrigger(\"talk\"", 0) == 0; });
  };
  EXPECT_EQ(talks(), 0);
  EXPECT_FALSE(Flow().IsReturningToField);
  engine::Input::InjectMouseButton(0, true, {10, 10});
  engine.Step(kFrame);
  engine::Input::InjectMouseButton(0, false, {10, 10});
  EXPECT_GE(phase->Taps, 1);
  EXPECT_EQ(Coins(), 50);
  ASSERT_TRUE(StepUntil([this] { return !phase->IsActive; }, 600));
  EXPECT_FALSE(Flow().coins.Window.IsShown) << "the resource gain's end takes the coin window down";
  ASSERT_TRUE(StepUntil([this] { return Flow().IsReturningToField; }, 600));
  EXPECT_EQ(talks(), 1);
  EXPECT_EQ(phase->CoinNumber, 50 + gained);
  EXPECT_EQ(Coins(), 50 + gained);
}

}  // namespace
}  // namespace puzzle::flow
