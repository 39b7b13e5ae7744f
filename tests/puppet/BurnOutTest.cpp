/*
 * Plays a one-shot effect on an animator and checks that its object lives exactly as long as the
 * chosen state's clip. The fixture builds the animator from a small controller text and owns the
 * engine that each test steps by hand. Handing over a callback is optional; the removal happens
 * either way.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "puppet/BurnOut.h"

namespace {

constexpr const char* kController = R"({
  "name": "Effect",
  "clips": [ {"name": "Idle", "length": 1, "loop": true}, {"name": "BurnOut", "length": 0.5},
             {"name": "Pop", "length": 0.3} ],
  "layers": [ {"name": "Base Layer", "default": "Idle",
               "states": [ {"name": "Idle"}, {"name": "BurnOut"}, {"name": "Pop"} ] } ] })";

class BurnOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    effect = engine::GameObject::Create("Effect");
    animator = effect->AddComponent<engine::Animator>();
    std::string error;
    // A parse error is reported through the string, so it is checked before any state is played.
    animator->SetController(engine::AnimatorController::FromJsonText(kController, &error));
    ASSERT_EQ(error, "");
    burnOut = effect->AddComponent<puppet::BurnOut>();
    engine.Step(0.1);
  }
  void TearDown() override { engine.DestroyAll(); }

  engine::Engine engine;
  engine::Handle<engine::GameObject> effect;
  engine::Animator* animator = nullptr;
  puppet::BurnOut* burnOut = nullptr;
};

TEST_F(BurnOutTest, PlaysTheNamedOrDefaultStateThenCallsBackAndRemovesItsObject) {
  struct Case {
    const char* name;
    const char* played;
    int framesBefore;  // frames of 0.1 s still alive
  };
  // An empty name falls back to "BurnOut". Its 0.5 s clip is still running after 4 frames and over
  // by the seventh; the 0.3 s "Pop" is checked after 2 and 5.
  for (const Case c : {Case{"", "BurnOut", 4}, Case{"Pop", "Pop", 2}}) {
    // The effect removes its own object, so each case needs a new one.
    SetUp();
    int called = 0;
    burnOut->Play(c.name, [&] { ++called; });
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.played)) << c.name;
    engine.StepFrames(c.framesBefore, 0.1);
    // The handle turns false once its object is destroyed, which a plain pointer could not show.
    EXPECT_TRUE(effect) << c.name;
    EXPECT_EQ(called, 0) << c.name;
    engine.StepFrames(3, 0.1);
    EXPECT_EQ(called, 1) << c.name;
    EXPECT_FALSE(effect) << c.name;
  }
}

TEST_F(BurnOutTest, WithoutACallbackItStillRemovesItsObject) {
  burnOut->Play();
  engine.StepFrames(10, 0.1);
  EXPECT_FALSE(effect);
}

}  // namespace
