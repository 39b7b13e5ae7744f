// An animator with nothing to do but count time leaves the frame's work and makes the time up when it wakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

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


// A landing-like clip, which only counts time to an immediate exit into a resting state, played by an asleep
// animator is not visited at all; what it does is played back when the animator is asked or touched. Each
// script runs twice: with followers of the state changes on every animator (which keeps them visited) and
// without; every frame's states, times and the events' frames and order must be the same.
namespace landing {

const char* kController = R"({
  "name": "Landing",
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Land", "length": 0.3},
    {"name": "Pop", "length": 0.25, "events": [ {"time": 0.25, "function": "Popped"} ]}
  ],
  "layers": [
    {"name": "Base Layer", "default": "Idle",
     "states": [ {"name": "Idle"}, {"name": "Land"}, {"name": "Pop"} ],
     "transitions": [ {"from": "Land", "to": "Idle", "exitTime": 1}, {"from": "Pop", "to": "Idle", "exitTime": 1} ]}
  ]
})";

enum class Act { Land, Pop, FadeToPop, Speed, Off, On };
struct Touch {
  int frame;
  Act act;
  int who;
  float value = 0;
};
struct Script {
  const char* name;
  std::vector<Touch> touches;
  std::vector<float> steps;  // frame lengths; the last one repeats up to `frames`
  int frames = 40;
  int chainFrom = -1, chainTo = -1;  // the first one's event plays Land (keeping its time) or Pop on the second
  bool chainLands = false;
  float timeScaleFrom = -1;          // from this frame on the game runs at half speed
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

struct Played {
  std::vector<std::string> frames;
  std::size_t mostDeferred = 0;
};

Played Play(const Script& script, bool followed) {
  Engine engine;
  std::string error;
  auto controller = AnimatorController::FromJsonText(kController, &error);
  EXPECT_TRUE(controller) << error;
  std::vector<Animator*> animators;
  std::vector<Subscription> subs;
  std::string events;
  int frame = 0;
  for (int i = 0; i < 3; ++i) {
    auto* a = GameObject::Create("a" + std::to_string(i))->AddComponent<Animator>();
    a->SetController(controller);
    if (followed) subs.push_back(a->stateExited().Subscribe([](const AnimatorStateEvent&) {}));
    subs.push_back(a->AddEventHandler("Popped", [&, i](const AnimationEvent&) {
      events += " " + std::to_string(frame) + ":" + std::to_string(i);
      if (i != script.chainFrom) return;
      Animator* to = animators[static_cast<std::size_t>(script.chainTo)];
      if (script.chainLands) to->Play("Land");
      else to->Play("Pop", 0, 0);
    }));
    animators.push_back(a);
  }
  engine.Step(0.1);  // every one asleep in Idle
  Played run;
  for (frame = 0; frame < script.frames; ++frame) {
    for (const Touch& t : script.touches) {
      if (t.frame != frame) continue;
      Animator* a = animators[static_cast<std::size_t>(t.who)];
      switch (t.act) {
        case Act::Land: a->Play("Land"); break;
        case Act::Pop: a->Play("Pop", 0, 0); break;
        case Act::FadeToPop: a->CrossFade("Pop", t.value); break;  // a share of the current clip's length
        case Act::Speed: a->SetSpeed(t.value); break;
        case Act::Off: a->gameObject()->SetActive(false); break;
        case Act::On: a->gameObject()->SetActive(true); break;
      }
    }
    if (frame == static_cast<int>(script.timeScaleFrom)) engine.time.timeScale = 0.5f;
    const std::size_t k = std::min(static_cast<std::size_t>(frame), script.steps.size() - 1);
    engine.Step(script.steps[k]);
    run.mostDeferred = std::max(run.mostDeferred, AnimatorSystem::Of(engine).DeferredCount());
    std::string line;
    char buf[96];
    for (Animator* a : animators) {
      const auto info = a->GetCurrentAnimatorStateInfo(0);
      std::snprintf(buf, sizeof buf, " %s %a%s", info.name.c_str(), static_cast<double>(info.normalizedTime),
                    a->IsInTransition(0) ? "+" : "");
      line += buf;
    }
    run.frames.push_back(line + " |" + events);
  }
  return run;
}

const float k30 = 1.0f / 30, k60 = 1.0f / 60;
const Script kScripts[] = {
    // Long past the frames the system keeps a log of, then woken.
    {"untouched", {{1, Act::Land, 0}, {30, Act::Pop, 0}}, {k30}},
    {"played again mid-clip and after", {{1, Act::Land, 0}, {4, Act::Land, 0}, {9, Act::Land, 0}, {14, Act::Land, 0}}, {k30}},
    {"uneven frames and a slower game", {{0, Act::Land, 0}, {2, Act::Land, 1}, {12, Act::Land, 0}},
     {k30, k60, 0.05f, k60, 0.02f, k30}, 40, -1, -1, false, 5},
    // a0 lands first, a1 wakes after it: popping on the same frame, a0 keeps its earlier place.
    {"its place among the others", {{1, Act::Land, 0}, {2, Act::Pop, 1}, {2, Act::Pop, 0}}, {k30}},
    // An event of another one touches it mid-clip: the frame has or has not visited its place yet.
    {"woken by an earlier one's event", {{0, Act::Pop, 1}, {1, Act::Land, 0}}, {k30}, 30, 1, 0, true},
    {"woken by a later one's event", {{1, Act::Land, 0}, {1, Act::Pop, 1}}, {k30}, 30, 1, 0, true},
    {"woken by an event on the frame of its exit", {{0, Act::Land, 0}, {2, Act::Pop, 1}}, {k30}, 30, 1, 0},
    {"speed changed mid-clip", {{1, Act::Land, 0}, {3, Act::Speed, 0, 0.5f}, {20, Act::Land, 0}, {21, Act::Speed, 0, 2}}, {k30}},
    {"off and on mid-clip", {{1, Act::Land, 0}, {3, Act::Off, 0}, {6, Act::On, 0}, {20, Act::Land, 1}, {25, Act::Off, 1}}, {k30}},
    {"a fade sized by the clip it leaves", {{1, Act::Land, 0}, {3, Act::FadeToPop, 0, 0.5f}, {10, Act::Land, 1}, {24, Act::FadeToPop, 1, 0.5f}}, {k30}},
};

class LandingDeferTest : public ::testing::TestWithParam<Script> {};

TEST_P(LandingDeferTest, PlaysAsAVisitedAnimator) {
  Log::SetConsoleOutput(false);
  const Played visited = Play(GetParam(), true);
  const Played deferred = Play(GetParam(), false);
  EXPECT_EQ(visited.mostDeferred, 0u);
  EXPECT_GT(deferred.mostDeferred, 0u);
  ASSERT_EQ(visited.frames.size(), deferred.frames.size());
  for (std::size_t i = 0; i < visited.frames.size(); ++i) EXPECT_EQ(deferred.frames[i], visited.frames[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LandingDeferTest, ::testing::ValuesIn(kScripts), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace landing

}  // namespace
