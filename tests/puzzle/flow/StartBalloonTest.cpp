#include "PlayerSideFixture.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonNode.h"
#include "puzzle/flow/StartBalloon.h"

namespace puzzle::flow {
namespace {

using foundation::JsonNode;
using foundation::JsonValue;

std::vector<JsonNode> Numbers(std::initializer_list<double> values) {
  std::vector<JsonNode> args;
  for (double v : values) args.emplace_back(JsonValue(v));
  return args;
}

// The level's script answers "preStart" through the balloon, as a downloaded script does.
class StartBalloonTest : public PlayerSideFixture {
 protected:
  void SetUp() override {
    PlayerSideFixture::SetUp();
    session->script->answer = false;
    balloon = &side->balloon;
    balloon->animationSeconds = 1.0f;
    ASSERT_TRUE(Make("? ? ? ?\n? ? ? ?\n? ? ? ?\n? ? ? ?\n", 10));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
    Start();
    ASSERT_TRUE(StepUntil([this] { return Flow().startScreen.IsShown; }));
  }
  void Step(double seconds) { engine.StepFrames(static_cast<int>(seconds * 40 + 0.5), 1.0 / 40.0); }
  StartBalloon* balloon = nullptr;
};

TEST_F(StartBalloonTest, ShowAndHideHidesAfterItsTimeAndTheLevelStartsAtTheAnimationsEnd) {
  const int lock = Lock();
  EXPECT_NO_THROW(balloon->Invoke("ShowAndHide", Numbers({0, 1.5, 0, 0.5})));
  EXPECT_TRUE(balloon->IsShown);
  Step(0.6);
  EXPECT_FALSE(balloon->IsShown);
  EXPECT_TRUE(Flow().startScreen.IsShown);  // the balloon is gone, its animation is not over
  Step(0.5);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  EXPECT_EQ(Lock(), lock - 1);
}

TEST_F(StartBalloonTest, AHideLongerThanTheAnimationStillHidesAndEndsNothingTwice) {
  int ends = 0;
  auto sub = balloon->OnDeactivateObservable().Subscribe([&](const engine::Unit&) { ++ends; });
  balloon->ShowAndHide(0, 0, 0, 2.0f);
  Step(1.1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  EXPECT_TRUE(balloon->IsShown);
  Step(1.0);
  EXPECT_FALSE(balloon->IsShown);
  balloon->OnExit();  // a late animation event
  EXPECT_EQ(ends, 1);
  sub.Dispose();
}

TEST_F(StartBalloonTest, ShowTakesNoHideAndOtherOperationsAreRefused) {
  balloon->Invoke("Show", Numbers({1, 2, 3}));
  Step(3.0);
  EXPECT_TRUE(balloon->IsShown);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  EXPECT_THROW(balloon->Invoke("Hide", {}), foundation::InvalidOperationException);
  EXPECT_THROW(balloon->Invoke("Fly", Numbers({1})), foundation::InvalidOperationException);
  // Missing arguments read as 0: a hide at once, the end still at the animation's.
  balloon->Invoke("ShowAndHide", {});
  Step(0.1);
  EXPECT_FALSE(balloon->IsShown);
}

TEST_F(StartBalloonTest, TheScriptReachesTheBalloonByNameAndAGoneBalloonFailsWithoutACrash) {
  auto registry = std::make_shared<test::FakeScriptRegistry>();
  engine.SetService<foundation::IScriptTargetRegistry>(registry);
  balloon->Register();
  balloon->Register();  // once is enough: one entry
  ASSERT_EQ(registry->targets.count(StartBalloon::ObjectName), 1u);
  foundation::IScriptTarget* target = registry->targets[StartBalloon::ObjectName];
  target->Invoke("ShowAndHide", Numbers({0, 0, 0, 0.2}));
  EXPECT_TRUE(balloon->IsShown);
  Step(1.1);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  side.reset();  // the scene's balloon is gone; the registry still holds what it was given
  EXPECT_THROW(target->Invoke("Show", Numbers({0, 0, 0})), foundation::InvalidOperationException);
}

}  // namespace
}  // namespace puzzle::flow
