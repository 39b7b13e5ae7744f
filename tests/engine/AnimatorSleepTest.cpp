// An animator with nothing to do but count time leaves the frame's work and makes the time up when it wakes.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.125f;

const char* kController = R"({
  "name": "Resting",
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Pop", "length": 0.5, "events": [ {"time": 0.5, "function": "Popped"} ]},
    {"name": "Spin", "length": 1, "loop": true, "curves": [ {"property": "rotation.z", "keys": [[0, 0], [1, 90]]} ]}
  ],
  "layers": [
    {"name": "Base Layer", "default": "Idle",
     "states": [ {"name": "Idle"}, {"name": "Pop"}, {"name": "Spin"} ],
     "transitions": [ {"from": "Pop", "to": "Idle", "exitTime": 1} ]}
  ]
})";

class AnimatorSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    std::string error;
    controller = AnimatorController::FromJsonText(kController, &error);
    ASSERT_TRUE(controller) << error;
    animator = Make("a");
  }
  Animator* Make(const char* name) {
    auto* go = GameObject::Create(name);
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  }
  void Step(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  std::size_t Visited() { return AnimatorSystem::Of(engine).Count(); }
  float Time(Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; }

  Engine engine;
  std::shared_ptr<AnimatorController> controller;
  Animator* animator = nullptr;
};

TEST_F(AnimatorSleepTest, ARestingAnimatorSleepsAndItsTimeStillRuns) {
  Step(kFrame);
  EXPECT_EQ(Visited(), 0u);
  Step(0.625f);
  EXPECT_FLOAT_EQ(Time(animator), 0.75f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Playing a state wakes it; the state's event and its way back run as for any animator.
  int popped = 0;
  auto sub = animator->AddEventHandler("Popped", [&](const AnimationEvent&) { ++popped; });
  animator->Play("Pop");
  EXPECT_EQ(Visited(), 1u);
  Step(0.375f);
  EXPECT_EQ(popped, 0);
  Step(kFrame);
  EXPECT_EQ(popped, 1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Step(kFrame);
  EXPECT_EQ(Visited(), 0u);
}

TEST_F(AnimatorSleepTest, TimeOffWhileDisabledIsNotCounted) {
  Step(0.25f);
  ASSERT_EQ(Visited(), 0u);
  animator->gameObject()->SetActive(false);
  Step(1.0f);
  animator->gameObject()->SetActive(true);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Time(animator), 0.5f);
}

TEST_F(AnimatorSleepTest, AManualEvaluateCarriesTheSleptTimeOn) {
  Step(0.5f);
  ASSERT_EQ(Visited(), 0u);
  animator->Evaluate(0.125f);
  EXPECT_FLOAT_EQ(Time(animator), 0.625f);
  animator->Play("Idle", 0, 0);
  EXPECT_FLOAT_EQ(Time(animator), 0);
}

TEST_F(AnimatorSleepTest, CurvesKeepAnAnimatorAwakeAndARestingOverriddenOneSleeps) {
  animator->Play("Spin");
  auto* overridden = Make("b");
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  overridden->SetOverrideController(overrides);
  Step(0.5f);
  EXPECT_EQ(Visited(), 1u);
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 45.0f, 1e-3);
  Step(0.25f);
  EXPECT_NEAR(animator->transform()->localEulerAngles().z, 67.5f, 1e-3);
  EXPECT_FLOAT_EQ(Time(overridden), 0.75f);
}

// A clip set anew in the overrides of a sleeping animator wakes it: the new clip's event is not slept through.
TEST_F(AnimatorSleepTest, AClipSetInTheOverridesWakesASleeper) {
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  animator->SetOverrideController(overrides);
  int popped = 0;
  auto sub = animator->AddEventHandler("Popped", [&](const AnimationEvent&) { ++popped; });
  Step(0.25f);
  ASSERT_EQ(Visited(), 0u);
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "Idle";
  idle->length = 1;
  idle->events.push_back(AnimationEvent{});
  idle->events.back().time = 0.5f;
  idle->events.back().functionName = "Popped";
  overrides->Set("Idle", idle);
  EXPECT_EQ(Visited(), 1u);
  Step(kFrame);
  EXPECT_EQ(popped, 0);
  Step(kFrame);
  EXPECT_EQ(popped, 1);
  EXPECT_FLOAT_EQ(Time(animator), 0.5f);
}

// One that goes while asleep leaves its overrides: a later Set touches nothing freed.
TEST_F(AnimatorSleepTest, AnAnimatorDestroyedAsleepLeavesItsOverrides) {
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  animator->SetOverrideController(overrides);
  auto* other = Make("b");
  other->SetOverrideController(overrides);
  Step(0.25f);
  ASSERT_EQ(Visited(), 0u);
  Destroy(animator->gameObject());
  Step(kFrame);
  overrides->Set("Idle", nullptr);
  EXPECT_EQ(Visited(), 1u);
  Step(kFrame);
  ASSERT_EQ(Visited(), 0u);
  other->SetController(controller);  // asleep: it leaves the overrides it drops
  Step(kFrame);
  ASSERT_EQ(Visited(), 0u);
  overrides->Set("Idle", nullptr);
  EXPECT_EQ(Visited(), 0u);
}

// One layer only moving its time towards an exit while the next one fires an event: the animator sleeps only
// once every layer rests.
TEST(AnimatorLayersSleepTest, ItSleepsOnlyWhenEveryLayerRests) {
  Log::SetConsoleOutput(false);
  Engine engine;
  std::string error;
  auto controller = AnimatorController::FromJsonText(R"({
    "name": "TwoLayers",
    "clips": [
      {"name": "Idle", "length": 1, "loop": true},
      {"name": "Wait", "length": 1},
      {"name": "Pop", "length": 0.5, "events": [ {"time": 0.5, "function": "Popped"} ]}
    ],
    "layers": [
      {"name": "Base Layer", "default": "Idle", "states": [ {"name": "Idle"}, {"name": "Wait"} ],
       "transitions": [ {"from": "Wait", "to": "Idle", "exitTime": 1} ]},
      {"name": "Top", "default": "Idle", "states": [ {"name": "Idle"}, {"name": "Pop"} ],
       "transitions": [ {"from": "Pop", "to": "Idle", "exitTime": 1} ]}
    ]
  })", &error);
  ASSERT_TRUE(controller) << error;
  auto* animator = GameObject::Create("a")->AddComponent<Animator>();
  animator->SetController(controller);
  int popped = 0;
  auto sub = animator->AddEventHandler("Popped", [&](const AnimationEvent&) { ++popped; });
  auto visited = [&] { return AnimatorSystem::Of(engine).Count(); };
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  };
  step(1);
  ASSERT_EQ(visited(), 0u);
  animator->Play("Wait", 0);
  animator->Play("Pop", 1);
  step(4);  // 0.5 s: the event is due on the top layer, the base one is halfway
  EXPECT_EQ(popped, 1);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  step(2);  // the top layer is back in Idle, the base one still waits
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Idle"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wait"));
  EXPECT_EQ(visited(), 1u);
  step(2);  // 1 s: the base layer leaves Wait
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  step(1);
  EXPECT_EQ(visited(), 0u);
  EXPECT_EQ(popped, 1);
}

}  // namespace
