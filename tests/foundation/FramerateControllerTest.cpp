/*
 * Drives the frame rate controller frame by frame with injected touches and mouse buttons, and
 * checks the rate it chooses. A fake display service records each sync count the controller sets,
 * so the tests see both the mode and what reached the display. Time passes only through engine
 * steps of 0.1 s, which makes step counts stand for seconds. The last test is separate and checks
 * how asset addresses are put together.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "foundation/presentation/AppInfo.h"
#include "foundation/presentation/FramerateController.h"
#include "TestSupport.h"

namespace {

using foundation::FramerateController;
using Mode = FramerateController::FramerateMode;

struct FakeDisplay : foundation::IDisplaySettings {
  std::vector<int> syncCounts;
  bool neverSleep = false;
  void SetVSyncCount(int count) override { syncCounts.push_back(count); }
  void SetScreenNeverSleep(bool flag) override { neverSleep = flag; }
};

class FramerateControllerTest : public test::EngineTest {
 protected:
  // Input is static and shared between tests, so it is reset here and again in TearDown. The
  // display service is registered before the controller is added, so it can be found from the
  // component's first moment.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    m_display = std::make_shared<FakeDisplay>();
    eng().SetService<foundation::IDisplaySettings>(m_display);
    m_fc = engine::GameObject::Create("Fps")->AddComponent<FramerateController>();
    // Keeps the fast rate for one second after the last touch, which is ten steps of 0.1 s.
    m_fc->m_fastKeepTime = 1000;
  }
  void TearDown() override {
    engine::Input::Reset();
    EngineTest::TearDown();
  }
  // Each call also advances time by one 0.1 s frame, so twenty calls in a row hold the finger for
  // two seconds.
  void Touch(engine::TouchPhase phase) {
    engine::Input::InjectTouch(0, phase, {100, 100});
    eng().Step(0.1);
  }
  std::shared_ptr<FakeDisplay> m_display;
  FramerateController* m_fc = nullptr;
};

TEST_F(FramerateControllerTest, AutoRateFollowsTouches) {
  eng().StepFrames(9, 0.1);
  EXPECT_TRUE(m_display->syncCounts.empty());  // not yet a second without touch
  eng().StepFrames(2, 0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Slow);
  // The slow rate is a sync count of 2 and the fast rate a count of 1.
  EXPECT_EQ(m_display->syncCounts.back(), 2);

  Touch(engine::TouchPhase::Began);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);
  EXPECT_EQ(m_display->syncCounts.back(), 1);
  // Held longer than the keep time: stays fast.
  for (int i = 0; i < 20; ++i) Touch(engine::TouchPhase::Stationary);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);

  Touch(engine::TouchPhase::Ended);
  // Eight frames after the Ended frame are 0.8 s, still inside the keep time; the three that
  // follow make 1.1 s and pass it.
  eng().StepFrames(8, 0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);
  eng().StepFrames(3, 0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Slow);
}

TEST_F(FramerateControllerTest, AHeldMouseButtonIsATouch) {
  eng().StepFrames(11, 0.1);
  ASSERT_EQ(m_fc->framerateMode(), Mode::Slow);
  engine::Input::InjectMouseButton(0, true, {100, 100});
  eng().Step(0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);
  // Unlike a touch, the button is injected once and stays down in Input until the release below,
  // so plain steps are enough to hold it for two seconds.
  for (int i = 0; i < 20; ++i) eng().Step(0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);  // held: stays fast
  engine::Input::InjectMouseButton(0, false, {100, 100});
  eng().StepFrames(11, 0.1);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Slow);
}

TEST_F(FramerateControllerTest, ControlModes) {
  // The fixed mode takes effect at once, without a step. From then on neither a touch nor SetFast
  // changes the rate; only SetFastForce gets through.
  m_fc->SetControlMode(FramerateController::ControlMode::FixedSlow);
  EXPECT_EQ(m_fc->vSyncCount(), 2);
  Touch(engine::TouchPhase::Began);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Slow);
  m_fc->SetFast();
  EXPECT_EQ(m_fc->framerateMode(), Mode::Slow);
  m_fc->SetFastForce();
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);
  // Back to automatic: the rate stays until the touch state changes.
  m_fc->SetControlMode(FramerateController::ControlMode::Auto);
  Touch(engine::TouchPhase::Stationary);
  EXPECT_EQ(m_fc->framerateMode(), Mode::Fast);
}

TEST(AppInfoTest, AssetsUrl) {
  engine::Engine e;
  using P = foundation::AppInfo::Platform;
  // Must run before the setters, because they change static state that the later calls read.
  EXPECT_EQ(foundation::AppInfo::assetsUrl(P::Android), "");
  foundation::AppInfo::SetAssetsHost("https://files.example");
  foundation::AppInfo::SetAssetsVersion(3);
  EXPECT_EQ(foundation::AppInfo::assetsUrl(P::Android), "https://files.example/assets/3/android/");
  EXPECT_EQ(foundation::AppInfo::assetsUrl(P::IPhone), "https://files.example/assets/3/ios/");
  EXPECT_EQ(foundation::AppInfo::assetsUrl(P::Other), "https://files.example/assets/3/win/");
  foundation::AppInfo::SetStreamingAssetsPath("/opt/game/content");
  // Other platforms get the file scheme put before the path, hence three slashes with an absolute
  // path; Android gets the path as it was set.
  EXPECT_EQ(foundation::AppInfo::streamingAssetsUrl(P::Other), "file:///opt/game/content");
  EXPECT_EQ(foundation::AppInfo::streamingAssetsUrl(P::Android), "/opt/game/content");
}

}  // namespace
