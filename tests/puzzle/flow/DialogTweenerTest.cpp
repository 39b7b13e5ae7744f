/*
 * Checks the panel fades by stepping an engine by hand and reading the canvas group's alpha.
 * Showing runs from 0 to 1 and hiding from 1 to 0, each with its own duration and ease, and a
 * callback reports the end. The cases also cover a fade that is slowed, replaced, cut off by
 * destruction or has nothing to fade.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "puzzle/flow/DialogTweener.h"

namespace puzzle::flow {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary

class DialogTweenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    panel = engine::GameObject::Create("Panel");
    group = panel->AddComponent<engine::CanvasGroup>();
    tweener = panel->AddComponent<DialogTweener>();
    engine.StepFrames(1);
  }
  void Step(float seconds) {
    // The small margin keeps rounding from adding a frame: 0.5 seconds is exactly 4 frames.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  engine::Engine engine;
  engine::GameObject* panel = nullptr;
  engine::CanvasGroup* group = nullptr;
  DialogTweener* tweener = nullptr;
};

TEST_F(DialogTweenerTest, ShowAndHideFadeFromTheirEndsWithTheirEaseAndCallBackOnce) {
  struct Case {
    bool show;
    float duration;
    engine::Ease ease;
  };
  // Every half duration is a whole number of frames, down to 0.125 for the last case. OutQuad is
  // at 0.75 halfway, so that hide stands at 0.25 there.
  for (const Case c : {Case{true, 0.5f, engine::Ease::OutQuad}, Case{false, 0.5f, engine::Ease::InQuad},
                       Case{true, 1.0f, engine::Ease::Linear}, Case{false, 0.25f, engine::Ease::OutQuad}}) {
    SCOPED_TRACE(c.show ? "show" : "hide");
    int called = 0;
    group->SetAlpha(c.show ? 0.7f : 0.2f);  // whatever it was, the fade starts from its own end
    if (c.show) {
      tweener->m_showTransitionTime = c.duration;
      tweener->m_showEase = c.ease;
      tweener->TriggerShow([&] { ++called; });
    } else {
      tweener->m_hideTransitionTime = c.duration;
      tweener->m_hideEase = c.ease;
      tweener->TriggerHide([&] { ++called; });
    }
    // The starting alpha is set by the trigger itself, before any frame runs.
    EXPECT_FLOAT_EQ(group->alpha(), c.show ? 0.0f : 1.0f);
    Step(c.duration / 2);
    const float half = engine::EaseValue(c.ease, 0.5f);
    EXPECT_NEAR(group->alpha(), c.show ? half : 1.0f - half, 1e-4f);
    EXPECT_EQ(called, 0);
    Step(c.duration / 2 + kFrame);
    EXPECT_FLOAT_EQ(group->alpha(), c.show ? 1.0f : 0.0f);
    EXPECT_EQ(called, 1);
    Step(1);
    EXPECT_EQ(called, 1);
  }
}

TEST_F(DialogTweenerTest, FollowsTheTimeScaleAndANewFadeReplacesTheRunningOne) {
  tweener->m_showEase = engine::Ease::Linear;
  engine.time.timeScale = 0.5f;
  int shown = 0, hidden = 0;
  tweener->TriggerShow([&] { ++shown; });
  Step(0.5f);  // half a second of the clock is a quarter of one of the game
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
  tweener->TriggerHide([&] { ++hidden; });
  // The hide starts from full alpha, not from the 0.5 the show had reached.
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  Step(1.0f + kFrame);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  // A replaced fade never reports its end, so a caller must not count on its callback.
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hidden, 1);
}

TEST_F(DialogTweenerTest, APanelDestroyedMidFadeEndsItWithoutTheCallback) {
  int called = 0;
  tweener->TriggerHide([&] { ++called; });
  Step(0.25f);
  engine::Destroy(panel);
  // Long enough for the fade to have finished had the panel lived.
  Step(1.0f);
  EXPECT_EQ(called, 0);
}

TEST_F(DialogTweenerTest, WithoutACanvasGroupTheCallbackRunsAtOnce) {
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<DialogTweener>();
  int called = 0;
  // No frame is stepped: the callback runs inside the trigger call, so whoever waits for it is not
  // left hanging.
  bare->TriggerShow([&] { ++called; });
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace puzzle::flow
