#include <gtest/gtest.h>

#include "BootTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace boottest {
namespace {

constexpr const char* kWipe = R"({"name": "Wipe",
  "parameters": [{"name": "in", "type": "bool"}, {"name": "out", "type": "bool"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "In", "length": 0.2},
            {"name": "Covered", "length": 1, "loop": true}, {"name": "Out", "length": 0.2}],
  "layers": [{"name": "Base Layer", "default": "Idle",
    "states": [{"name": "Idle"}, {"name": "In"}, {"name": "Covered"}, {"name": "Out"}],
    "transitions": [
      {"from": "Idle", "to": "In", "duration": 0, "conditions": [{"parameter": "in", "mode": "if"}]},
      {"from": "In", "to": "Covered", "exitTime": 1.0, "duration": 0},
      {"from": "Covered", "to": "Out", "duration": 0, "conditions": [{"parameter": "out", "mode": "if"}]}]}]})";

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto controller = engine::AnimatorController::FromJsonText(kWipe);
    scene.engine.RegisterTemplate("Wipe/Test", [controller](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Wipe", parent);
      go->AddComponent<engine::Animator>()->SetController(controller);
      return go;
    });
    scene.fade->OnFadeOut.Subscribe([this](const engine::Unit&) { ++fadeOuts; }).AddTo(scene.fade->gameObject()->disposables());
    scene.fade->OnFadeIn.Subscribe([this](const engine::Unit&) { ++fadeIns; }).AddTo(scene.fade->gameObject()->disposables());
  }
  // Game seconds the task took, stepping 1 ms frames.
  double Run(engine::Task<void>& task) {
    const double start = scene.engine.time.time;
    scene.engine.StepUntil([&] { return task.IsCompleted(); }, 20000, 0.001);
    EXPECT_TRUE(task.IsCompleted());
    return scene.engine.time.time - start;
  }
  FlowScene scene{false};
  int fadeOuts = 0, fadeIns = 0;
};

TEST_F(FadeTest, AnEmptyWipeNameEndsAtOnceWithoutTheCallback) {
  bool called = false;
  engine::Task<void> out = boot::Fade::FadeOut({"", "", 1.0f}, [&] { called = true; });
  engine::Task<void> in = boot::Fade::FadeIn({"", "", 1.0f}, [&] { called = true; });
  EXPECT_TRUE(out.IsCompleted());
  EXPECT_TRUE(in.IsCompleted());
  EXPECT_FALSE(called);
  EXPECT_FALSE(scene.fade->IsRunning());
}

TEST_F(FadeTest, HoldIsWholeMillisecondsOfTheDuration) {
  for (auto [seconds, ms] : std::vector<std::pair<float, int>>{{1.0f, 1000}, {0.0015f, 1}, {0.0f, 0}, {0.3f, 300}})
    EXPECT_EQ(boot::Fade::HoldMilliseconds(seconds), ms) << seconds;
}

TEST_F(FadeTest, AFadeOutHoldsItsWipeAndTheFadeInReleasesIt) {
  bool covered = false;
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Test", "Mask/None", 0.5f}, [&] { covered = true; });
  const double held = Run(out);
  EXPECT_TRUE(covered);
  EXPECT_GE(held, 0.5);
  EXPECT_LT(held, 0.6);
  EXPECT_EQ(fadeOuts, 1);
  EXPECT_NE(scene.fade->CurrentWipe(), nullptr) << "the wipe stays on screen";
  EXPECT_FALSE(scene.fade->IsRunning());
  engine::Task<void> waiter = boot::Fade::WaitForFadeIn();
  scene.Step();
  EXPECT_FALSE(waiter.IsCompleted()) << "it waits for the fade-in to come";
  engine::Task<void> in = boot::Fade::FadeIn({"Wipe/Test", "", 0.0f});
  Run(in);
  scene.Step(2);
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_EQ(fadeIns, 1);
  scene.Step();
  EXPECT_EQ(scene.fade->CurrentWipe(), nullptr);
  engine::Task<void> idle = boot::Fade::WaitForFadeIn();
  EXPECT_TRUE(idle.IsCompleted()) << "no wipe on screen: nothing to wait for";
}

TEST_F(FadeTest, AWipeThatCannotBeLoadedLeavesNothingRunning) {
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Missing", "", 1.0f});
  Run(out);
  EXPECT_TRUE(out.IsFaulted());
  EXPECT_FALSE(scene.fade->IsRunning());
}

}  // namespace
}  // namespace boottest
