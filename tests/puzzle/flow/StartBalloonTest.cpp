/*
 * Covers the start balloon that a level's script shows before play begins. Two clocks run from the
 * moment it is shown: the hide delay, which only removes the balloon from view, and the animation,
 * whose end closes the start screen and lets the level go on. The tests set the delay shorter
 * than, longer than and equal to nothing against a one-second animation. They reach the balloon
 * both directly and through the script registry.
 */
#include "PlayerSideFixture.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonNode.h"
#include "puzzle/flow/StartBalloon.h"
#include "engine/Transform.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace puzzle::flow {
namespace {

using foundation::JsonNode;
using foundation::JsonValue;

// Builds positional arguments, one node per number in the order given.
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
    // The bridge must not answer by itself, so that the start screen stays up until the balloon's
    // animation ends.
    session->script->answer = false;
    balloon = side->balloon.Get();
    ASSERT_NE(balloon, nullptr);
    // The waits below are chosen around this one second.
    balloon->animationSeconds = 1.0f;
    ASSERT_TRUE(Make("? ? ? ?\n? ? ? ?\n? ? ? ?\n? ? ? ?\n", 10));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
    Start();
    ASSERT_TRUE(StepUntil([this] { return Flow().startScreen.IsShown; }));
  }
  // Adding 0.5 rounds to the nearest frame: 0.6 seconds is 24 frames of 1/40 second, and 0.5 more
  // makes 44, or 1.1 seconds in total.
  void Step(double seconds) { engine.StepFrames(static_cast<int>(seconds * 40 + 0.5), 1.0 / 40.0); }
  StartBalloon* balloon = nullptr;
};

TEST_F(StartBalloonTest, ShowAndHideHidesAfterItsTimeAndTheLevelStartsAtTheAnimationsEnd) {
  const int lock = Lock();
  // The first three numbers are the position and the fourth is the hide delay, here half the
  // animation's length.
  EXPECT_NO_THROW(balloon->Invoke("ShowAndHide", Numbers({0, 1.5, 0, 0.5})));
  EXPECT_TRUE(balloon->IsShown);
  Step(0.6);
  EXPECT_FALSE(balloon->IsShown);
  EXPECT_TRUE(Flow().startScreen.IsShown);  // the balloon is gone, its animation is not over
  Step(0.5);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  // The animation's end gives back exactly one lock.
  EXPECT_EQ(Lock(), lock - 1);
}

TEST_F(StartBalloonTest, AHideLongerThanTheAnimationStillHidesAndEndsNothingTwice) {
  int ends = 0;
  auto sub = balloon->OnDeactivateObservable().Subscribe([&](const engine::Unit&) { ++ends; });
  // The delay is twice the animation: at 1.1 seconds the level has started with the balloon still
  // in view, and at 2.1 it is hidden.
  balloon->ShowAndHide(0, 0, 0, 2.0f);
  Step(1.1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  EXPECT_TRUE(balloon->IsShown);
  Step(1.0);
  EXPECT_FALSE(balloon->IsShown);
  balloon->OnExit();  // a late animation event
  EXPECT_EQ(ends, 1);
  // The handler refers to a local counter, so it is detached before the counter goes.
  sub.Dispose();
}

TEST_F(StartBalloonTest, ShowTakesNoHideAndOtherOperationsAreRefused) {
  balloon->Invoke("Show", Numbers({1, 2, 3}));
  // Three times the animation's length: the start screen has closed, yet without a delay the
  // balloon stays.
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

TEST_F(StartBalloonTest, TheScriptReachesTheBalloonByNameUntilItGoesWithTheLevel) {
  auto& registry = foundation::ScriptTargetRegistry();
  engine.StepFrames(1);  // it registers when it starts
  foundation::ScriptRef target = registry.FindTarget(StartBalloon::ObjectName);
  ASSERT_TRUE(target == balloon);
  target.Target()->Invoke("ShowAndHide", Numbers({0, 0, 0, 0.2}));
  EXPECT_TRUE(balloon->IsShown);
  Step(1.1);
  EXPECT_FALSE(Flow().startScreen.IsShown);
  // The moves of every script-driven object are the balloon's too.
  target.Target()->Invoke("SetPosition", {JsonNode(JsonValue(foundation::JsonArray{3.0, 4.0, 0.0}))});
  EXPECT_TRUE(balloon->transform()->localPosition() == engine::Vector3(3, 4, 0));
  // Destroying the player side takes the balloon with it, so the pointer must not be used after
  // this; only the registry is asked.
  side.reset();
  engine.StepFrames(1);
  EXPECT_FALSE(registry.FindTarget(StartBalloon::ObjectName));
}

}  // namespace
}  // namespace puzzle::flow
