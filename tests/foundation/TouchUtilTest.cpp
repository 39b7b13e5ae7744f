#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "foundation/presentation/TouchUtil.h"
#include "TestSupport.h"

namespace {

using foundation::TouchUtil;

class TouchUtilTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(TouchUtilTest, SourcesOfAPress) {
  eng().Step(0.1);
  EXPECT_FALSE(TouchUtil::IsPressBegin());
  TouchUtil::PressBegin() = true;
  EXPECT_TRUE(TouchUtil::IsPressBegin());  // the simulated flag without touch or mouse
  EXPECT_TRUE(TouchUtil::IsPressBegin());  // not reset by the test
  // With a touch on the screen only its phase counts.
  engine::Input::InjectTouch(0, engine::TouchPhase::Began, {1, 1});
  eng().Step(0.1);
  EXPECT_TRUE(TouchUtil::IsPressBegin());
  engine::Input::InjectTouch(0, engine::TouchPhase::Stationary, {1, 1});
  eng().Step(0.1);
  EXPECT_FALSE(TouchUtil::IsPressBegin());
  TouchUtil::PressBegin() = false;
  engine::Input::Reset();
  engine::Input::InjectMouseButton(0, true, {1, 1});
  eng().Step(0.1);
  EXPECT_TRUE(TouchUtil::IsPressBegin());
  engine::Input::InjectMouseButton(0, false, {1, 1});
  eng().Step(0.1);
  EXPECT_TRUE(TouchUtil::IsPressEnded());
}

TEST_F(TouchUtilTest, WaitsTimeOutInTheirOwnClocks) {
  auto scaled = TouchUtil::WaitForTouch(0.5);
  eng().StepFrames(4, 0.1);
  EXPECT_FALSE(scaled.IsCompleted());
  eng().StepFrames(2, 0.1);
  EXPECT_TRUE(scaled.IsCompletedSuccessfully());

  // Paused game: the scaled wait never ends by time, the real-time wait still does.
  eng().time.timeScale = 0;
  auto paused = TouchUtil::WaitForTouch(0.5);
  auto real = TouchUtil::WaitForTouchTask({}, 0.5);
  eng().StepFrames(10, 0.1);
  EXPECT_FALSE(paused.IsCompleted());
  EXPECT_TRUE(real.IsCompletedSuccessfully());

  // A simulated tap ends it.
  TouchUtil::PressBegin() = true;
  TouchUtil::PressEnded() = true;
  eng().Step(0.1);
  EXPECT_TRUE(paused.IsCompletedSuccessfully());
}

TEST_F(TouchUtilTest, CancellationEndsTheTaskNormally) {
  engine::CancellationTokenSource cts;
  auto wait = TouchUtil::WaitForTouchTask(cts.Token());
  eng().Step(0.1);
  cts.Cancel();
  eng().Step(0.1);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

}  // namespace
