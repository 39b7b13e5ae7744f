#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.125f;

const char* kPieceController = R"({
  "name": "Piece",
  "parameters": [ {"name": "Hit", "type": "trigger"}, {"name": "Active", "type": "bool"},
                  {"name": "Level", "type": "int", "default": 0} ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "events": [ {"time": 0.5, "function": "Blink"} ]},
    {"name": "Hit", "length": 0.5},
    {"name": "Destroy", "length": 0.5, "events": [ {"time": 0.5, "function": "OnExitDestroyAnimation", "int": 7} ],
     "curves": [ {"property": "scale.x", "keys": [[0, 1], [0.5, 0]]} ]},
    {"name": "Active", "length": 1, "loop": true},
    {"name": "Glow", "length": 2, "loop": true}
  ],
  "layers": [
    {"name": "Base Layer", "default": "Idle",
     "states": [ {"name": "Idle"}, {"name": "hit", "clip": "Hit"}, {"name": "Destroy"}, {"name": "Active"},
                 {"name": "Big", "clip": "Active", "tag": "big"} ],
     "transitions": [
       {"from": "*", "to": "hit", "conditions": [ {"parameter": "Hit", "mode": "if"} ]},
       {"from": "hit", "to": "Idle", "exitTime": 1},
       {"from": "Idle", "to": "Active", "exitTime": 1, "conditions": [ {"parameter": "Active", "mode": "if"} ]},
       {"from": "Active", "to": "Idle", "conditions": [ {"parameter": "Active", "mode": "ifNot"} ]},
       {"from": "Active", "to": "Big", "duration": 0.25, "conditions": [ {"parameter": "Level", "mode": "greater", "threshold": 2} ]}
     ]},
    {"name": "Overlay", "weight": 0, "states": [ {"name": "Glow"} ]}
  ]
})";

// Collects every animation event that reaches the object.
class EventLog : public Component, public IAnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& e) override { names.push_back(e.functionName); }
  std::vector<std::string> names;
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    std::string error;
    controller = AnimatorController::FromJsonText(kPieceController, &error);
    ASSERT_TRUE(controller) << error;
    go = GameObject::Create("piece");
    animator = go->AddComponent<Animator>();
    animator->SetController(controller);
    events = go->AddComponent<EventLog>();
  }
  void Step(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  std::string Current(int layer = 0) const { return animator->GetCurrentAnimatorStateInfo(layer).name; }

  Engine engine;
  std::shared_ptr<AnimatorController> controller;
  GameObject* go = nullptr;
  Animator* animator = nullptr;
  EventLog* events = nullptr;
};

TEST_F(AnimatorTest, StateInfoNamesHashesAndTime) {
  Step(0.25f);
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_FALSE(info.IsName("Active"));
  EXPECT_EQ(info.shortNameHash, StringToHash("Idle"));
  EXPECT_FLOAT_EQ(info.length, 1);
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  Step(1.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);  // counts on through loops

  animator->Play("Big", 0, 0.5f);
  info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Big"));
  EXPECT_TRUE(info.IsTag("big"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  animator->Play("Big");  // already playing: keeps its time
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_TRUE(animator->HasState(0, StringToHash("Destroy")));
  EXPECT_FALSE(animator->HasState(1, StringToHash("Destroy")));

  Log::ResetCounts();
  animator->Play("NoSuchState");
  EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1);
  EXPECT_EQ(Current(), "Big");
}

TEST_F(AnimatorTest, TriggersAndExitTimesDriveTransitions) {
  std::vector<std::string> flow;
  auto entered = animator->stateEntered().Subscribe([&](const AnimatorStateEvent& e) { flow.push_back("+" + e.state.name); });
  auto exited = animator->stateExited().Subscribe([&](const AnimatorStateEvent& e) { flow.push_back("-" + e.state.name); });

  Step(0.25f);
  animator->SetTrigger("Hit");
  engine.Step(kFrame);
  EXPECT_EQ(Current(), "hit");
  EXPECT_FALSE(animator->GetBool("Hit"));  // consumed by the transition
  Step(0.5f);                              // the hit clip plays out, then back to idle
  EXPECT_EQ(Current(), "Idle");

  // A looping state with an exit time waits for the end of its loop even when the condition holds earlier.
  Step(0.25f);
  animator->SetBool("Active", true);
  Step(0.5f);
  EXPECT_EQ(Current(), "Idle");
  Step(0.5f);
  EXPECT_EQ(Current(), "Active");
  // Without exit time the way back is immediate.
  animator->SetBool("Active", false);
  engine.Step(kFrame);
  EXPECT_EQ(Current(), "Idle");
  EXPECT_EQ(flow, (std::vector<std::string>{"-Idle", "+hit", "-hit", "+Idle", "-Idle", "+Active", "-Active", "+Idle"}));
}

TEST_F(AnimatorTest, CrossFadeBlendsAndFinishes) {
  animator->SetBool("Active", true);
  animator->Play("Active", 0, 0);
  animator->SetInteger("Level", 3);
  engine.Step(kFrame);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Active");
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Big");
  Step(0.25f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(Current(), "Big");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5);  // it ran during the fade

  animator->CrossFadeInFixedTime("Destroy", 0.25f);
  EXPECT_TRUE(animator->IsInTransition(0));
  Step(0.25f);
  EXPECT_EQ(Current(), "Destroy");
}

TEST_F(AnimatorTest, DestroyClipEndEventFiresAfterItsLengthAndMayDestroyTheObject) {
  int handled = 0, intArg = 0;
  auto sub = animator->AddEventHandler("OnExitDestroyAnimation", [&](const AnimationEvent& e) {
    ++handled;
    intArg = e.intParameter;
    Destroy(go);
  });
  Handle<Animator> alive(animator);
  animator->CrossFadeInFixedTime("Destroy", 0.1f);
  Step(0.375f);
  EXPECT_EQ(handled, 0);
  EXPECT_NEAR(go->transform()->localScale().x, 0.25f, 1e-4);  // the clip's curve shrinks it
  engine.Step(kFrame);  // 0.5 s into the clip
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(intArg, 7);
  EXPECT_FALSE(alive);
  Step(1.0f);
  EXPECT_EQ(handled, 1);
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopAndOverridesSwapClips) {
  Step(3.25f);
  EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "Blink"), 3);

  // Override the idle clip with a shorter one carrying its own event.
  auto quick = std::make_shared<AnimationClip>();
  quick->name = "QuickIdle";
  quick->length = 0.5f;
  quick->loop = true;
  quick->events.push_back({0.25f, "Twitch", "", 0, 0});
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  overrides->Set("Idle", quick);
  animator->SetOverrideController(overrides);
  EXPECT_EQ(Current(), "Idle");  // the same controller underneath: the state keeps playing
  events->names.clear();
  animator->Play("Idle", 0, 0);
  Step(1.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.5f);
  EXPECT_EQ(events->names, (std::vector<std::string>{"Twitch", "Twitch"}));
}

TEST_F(AnimatorTest, LayersKeepTheirOwnStatesAndWeights) {
  ASSERT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("Overlay"), 1);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);
  animator->SetLayerWeight(1, 0.5f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
  animator->SetLayerWeight(0, 0.2f);  // the base layer always counts fully
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
  Step(0.5f);
  EXPECT_EQ(Current(1), "Glow");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.25f);
  animator->Play("Glow");  // found on its layer
  animator->Play("hit");
  EXPECT_EQ(Current(0), "hit");
  EXPECT_EQ(Current(1), "Glow");

  // Manual mode: only Evaluate moves it.
  animator->SetUpdateMode(AnimatorUpdateMode::Manual);
  animator->Play("Idle", 0, 0);
  Step(1.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  animator->Evaluate(0.5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// A new controller starts every layer afresh, whether it has fewer layers than the last one or more.
TEST_F(AnimatorTest, ANewControllerStartsItsLayersAfresh) {
  std::string error;
  auto single = AnimatorController::FromJsonText(R"({
    "name": "Single", "clips": [ {"name": "A", "length": 1, "loop": true} ],
    "layers": [ {"name": "Only", "states": [ {"name": "A"} ]} ] })", &error);
  ASSERT_TRUE(single) << error;
  animator->SetLayerWeight(1, 0.5f);
  animator->Play("hit");
  Step(0.25f);
  animator->SetController(single);
  ASSERT_EQ(animator->layerCount(), 1);
  EXPECT_EQ(Current(0), "A");
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  Step(0.5f);
  animator->SetController(controller);
  ASSERT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(Current(0), "Idle");
  EXPECT_EQ(Current(1), "Glow");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0);
  animator->SetController(single);
  EXPECT_EQ(animator->GetLayerName(0), "Only");
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);  // no such layer now
}

// A switch on one layer may run code that swaps the clips a later layer plays: that layer reads the new ones
// in the same frame (the replaced clip is gone by then).
TEST_F(AnimatorTest, ASwitchOnOneLayerMaySwapTheClipsOfTheNext) {
  auto glow = [](const char* event) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = event;
    clip->length = 2;
    clip->loop = true;
    clip->events.push_back({0.5f, event, "", 0, 0});
    return clip;
  };
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  overrides->Set("Glow", glow("Old"));
  animator->SetOverrideController(overrides);
  auto sub = animator->stateEntered().Subscribe([&](const AnimatorStateEvent& e) {
    if (e.layer == 0 && e.state.name == "Idle") overrides->Set("Glow", glow("New"));
  });
  animator->Play("hit");
  Step(0.5f);  // the hit ends in the frame the overlay reaches its event
  ASSERT_EQ(Current(0), "Idle");
  std::vector<std::string> glowEvents;
  for (auto& n : events->names)
    if (n == "Old" || n == "New") glowEvents.push_back(n);
  EXPECT_EQ(glowEvents, (std::vector<std::string>{"New"}));
}

// A handler may let go of the very clip whose events the frame is sending: the rest still arrive whole.
TEST_F(AnimatorTest, AHandlerThatReplacesThePlayingClipStillGetsTheFramesOtherEvents) {
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  {
    auto pair = std::make_shared<AnimationClip>();
    pair->name = "Pair";
    pair->length = 0.5f;
    pair->events.push_back({0.25f, "FirstOfAPairWithALongName", "first", 1, 0});
    pair->events.push_back({0.25f, "SecondOfAPairWithALongName", "second", 2, 0});
    overrides->Set("Hit", pair);  // the overrides hold it alone
  }
  animator->SetOverrideController(overrides);
  std::vector<std::string> got;
  auto first = animator->AddEventHandler("FirstOfAPairWithALongName", [&](const AnimationEvent& e) {
    got.push_back(e.stringParameter);
    overrides->Set("Hit", std::make_shared<AnimationClip>());
    got.push_back(e.functionName);
  });
  auto second = animator->AddEventHandler("SecondOfAPairWithALongName", [&](const AnimationEvent& e) {
    got.push_back(e.stringParameter + std::to_string(e.intParameter));
  });
  animator->Play("hit", 0, 0);
  Step(0.25f);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "FirstOfAPairWithALongName", "second2"}));
}

// Frames short of a state's first event and exit time only move its time; the frame reaching either does it.
// Curves marked as only the look are left out in an engine that draws no frame; the time, the events and the
// way back out fall on the same frames either way, and unmarked curves are always written.
TEST(AnimatorLooksTest, LookOnlyCurvesAreSkippedOnlyWhenNothingDraws) {
  Log::SetConsoleOutput(false);
  std::string error;
  auto controller = AnimatorController::FromJsonText(kPieceController, &error);
  ASSERT_TRUE(controller) << error;
  struct Case {
    bool drawn, lookOnly, posed;
  };
  for (const Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, false, true}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "drawn " << c.drawn << ", look only " << c.lookOnly);
    Engine engine;
    engine.framesDrawn = c.drawn;
    auto* go = GameObject::Create("piece");
    auto* animator = go->AddComponent<Animator>();
    animator->curvesOnlyLook = c.lookOnly;
    animator->SetController(controller);
    auto* log = go->AddComponent<EventLog>();
    animator->CrossFadeInFixedTime("Destroy", 0.1f);
    for (int frame = 0; frame < 3; ++frame) engine.Step(kFrame);
    EXPECT_TRUE(log->names.empty());
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5);
    EXPECT_NEAR(go->transform()->localScale().x, c.posed ? 0.25f : 1.0f, 1e-4);
    engine.Step(kFrame);  // 0.5 s into the clip
    EXPECT_EQ(log->names, std::vector<std::string>{"OnExitDestroyAnimation"});
    animator->Play("Idle");
    animator->SetTrigger("Hit");
    engine.Step(kFrame);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "hit");
  }
}

TEST(AnimatorTimingTest, EventsAndExitTimesFallOnTheFramesThatReachThem) {
  Log::SetConsoleOutput(false);
  Engine engine;
  std::string error;
  auto controller = AnimatorController::FromJsonText(R"({
    "name": "Timed",
    "clips": [ {"name": "Idle", "length": 1, "loop": true},
               {"name": "Pop", "length": 1, "events": [ {"time": 0.375, "function": "Mid"} ]} ],
    "layers": [ {"name": "Base Layer", "default": "Idle", "states": [ {"name": "Idle"}, {"name": "Pop"} ],
                 "transitions": [ {"from": "Pop", "to": "Idle", "exitTime": 0.625} ]} ] })", &error);
  ASSERT_TRUE(controller) << error;
  auto* go = GameObject::Create("timed");
  auto* animator = go->AddComponent<Animator>();
  animator->SetController(controller);
  auto* log = go->AddComponent<EventLog>();
  std::vector<std::string> flow;
  auto entered = animator->stateEntered().Subscribe([&](const AnimatorStateEvent& e) { flow.push_back("+" + e.state.name); });
  animator->Play("Pop", 0, 0);
  flow.clear();
  for (int frame = 1; frame <= 6; ++frame) {
    engine.Step(kFrame);
    flow.push_back(std::to_string(frame) + (log->names.empty() ? "" : " " + log->names.back()));
    log->names.clear();
  }
  EXPECT_EQ(flow, (std::vector<std::string>{"1", "2", "3 Mid", "4", "+Idle", "5", "6"}));
}

// Play on any layer takes the first layer that has the state; a full path names the layer. A new controller
// is searched anew.
TEST_F(AnimatorTest, PlayOnAnyLayerTakesTheFirstLayerWithTheState) {
  std::string error;
  auto twoLayers = AnimatorController::FromJsonText(R"({
    "name": "Two",
    "clips": [ {"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 1, "loop": true} ],
    "layers": [ {"name": "Base Layer", "states": [ {"name": "A"}, {"name": "Shared", "clip": "B"} ]},
                {"name": "Top", "states": [ {"name": "B"}, {"name": "Shared", "clip": "A"}, {"name": "OnlyTop", "clip": "A"} ]} ] })",
                                                    &error);
  ASSERT_TRUE(twoLayers) << error;
  animator->Play("Active");
  EXPECT_EQ(Current(0), "Active");
  animator->SetController(twoLayers);
  Log::ResetCounts();
  animator->Play("Active");  // the old controller's state is gone
  EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1);
  animator->Play("Shared");
  EXPECT_EQ(Current(0), "Shared");
  EXPECT_EQ(Current(1), "B");
  animator->Play("Top.Shared");
  EXPECT_EQ(Current(1), "Shared");
  animator->Play("OnlyTop");
  EXPECT_EQ(Current(1), "OnlyTop");
  animator->Play(StringToHash("Base Layer.A"));
  EXPECT_EQ(Current(0), "A");
}

// Animators of one controller share what it plays; an override set belongs to the animator it is given to,
// and a controller made anew (perhaps where a released one was) is worked out anew.
TEST_F(AnimatorTest, AnimatorsShareTheirControllerButNeitherOverridesNorAReleasedController) {
  auto* other = GameObject::Create("other")->AddComponent<Animator>();
  other->SetController(controller);
  auto idleLength = [](const Animator* a) { return a->GetCurrentAnimatorStateInfo(0).length; };
  auto quick = std::make_shared<AnimationClip>();
  quick->name = "QuickIdle";
  quick->length = 0.5f;
  quick->loop = true;
  auto overrides = std::make_shared<AnimatorOverrides>(controller);
  overrides->Set("Idle", quick);
  animator->SetOverrideController(overrides);
  EXPECT_FLOAT_EQ(idleLength(animator), 0.5f);
  EXPECT_FLOAT_EQ(idleLength(other), 1.0f);
  overrides->Set("Idle", nullptr);  // back to the controller's own clip
  EXPECT_FLOAT_EQ(idleLength(animator), 1.0f);

  auto withIdle = [](float length) {
    return AnimatorController::FromJsonText(
        R"({"clips": [ {"name": "Idle", "length": )" + std::to_string(length) +
        R"(, "loop": true} ], "layers": [ {"states": [ {"name": "Idle"} ]} ]})");
  };
  for (float length : {3.0f, 4.0f, 5.0f}) {
    auto made = withIdle(length);
    ASSERT_TRUE(made);
    other->SetController(made);
    EXPECT_FLOAT_EQ(idleLength(other), length);
    other->SetController(controller);  // lets go of `made`: the next one may take its place
  }
  EXPECT_FLOAT_EQ(idleLength(other), 1.0f);
}

TEST(AnimatorControllerTest, RejectsBrokenDefinitions) {
  struct Case {
    const char* json;
    const char* why;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"layers": []})", "at least one layer"},
      {R"({"clips": [{"name": "A", "length": 0}], "layers": [{"states": [{"name": "A"}]}]})", "not positive"},
      {R"({"clips": [{"name": "A"}], "layers": [{"states": [{"name": "B"}]}]})", "unknown clip 'B'"},
      {R"({"clips": [{"name": "A"}], "layers": [{"states": [{"name": "A"}], "transitions": [{"to": "C"}]}]})",
       "unknown state 'C'"},
      {R"({"clips": [{"name": "A"}], "layers": [{"states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]})", "unknown parameter 'P'"},
      {R"({"clips": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}],
          "layers": [{"states": [{"name": "A"}]}]})", "outside the clip"},
      {R"({"parameters": [{"name": "P", "type": "colour"}], "clips": [{"name": "A"}], "layers": [{"states": [{"name": "A"}]}]})",
       "unknown parameter type"},
      // Whole numbers past an int's range cannot be converted.
      {R"({"clips": [{"name": "A", "events": [{"time": 0, "function": "F", "int": 1e10}]}],
          "layers": [{"states": [{"name": "A"}]}]})", "the int of event 'F'"},
      {R"({"parameters": [{"name": "P", "type": "int", "default": -3e9}], "clips": [{"name": "A"}],
          "layers": [{"states": [{"name": "A"}]}]})", "the default of parameter 'P'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJsonText(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
