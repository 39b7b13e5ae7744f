// Long-tap and tap-or-long-tap triggers on the manual clock, pressed through the real event system.
#include <gtest/gtest.h>

#include <vector>

#include "../foundation/TestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "services/touch/TapTriggers.h"

namespace servicestest {
namespace {

// Checks the long-tap and tap-or-long-tap streams by pressing a real image on a canvas and
// stepping the clock by hand. Down and Up inject the mouse at the middle of the screen, the event
// system delivers the press to the image, and the streams report to the tests' counters. A frame
// lasts 0.1 s, so against the 0.5 s interval used here 3 frames are a short press and 7 a long
// one.
class TapTriggersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input state is static and outlives a test, so a button left down by an earlier one would
    // leak into this one.
    engine::Input::Reset();
    engine::Screen::SetSize(1280, 720);
    engine::EventSystem::Get();
    auto* canvasGo = engine::GameObject::Create<engine::RectTransform>("Canvas");
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    auto* go = engine::GameObject::Create<engine::RectTransform>("Button", canvasGo->transform());
    static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({200, 200});
    image = go->AddComponent<engine::Image>();
    // The layout gives the image its place on the screen, which a press needs in order to hit it.
    canvas->UpdateLayout();
    Frame();
  }
  void Frame() { e.Step(0.1); }
  void Frames(int n) { e.StepFrames(n, 0.1); }
  void Down() { engine::Input::InjectMouseButton(0, true, {640, 360}); }
  void Up() { engine::Input::InjectMouseButton(0, false, {640, 360}); }

  test::LogCapture log;
  engine::Engine e;
  engine::Image* image = nullptr;
};

TEST_F(TapTriggersTest, ALongPressIsReportedOnceWhileStillHeld) {
  int longTaps = 0;
  auto sub = services::OnLongTapAsObservable(image, 0.5).Subscribe([&](const engine::Unit&) { ++longTaps; });
  Down();
  Frames(3);  // 0.3 s
  Up();
  // One more second passes after the release, so a timer that the release had failed to cancel
  // would show up as a long tap.
  Frames(10);
  EXPECT_EQ(longTaps, 0);  // released at 0.3 s
  Down();
  Frames(7);  // 0.7 s, still held
  EXPECT_EQ(longTaps, 1);
  Up();
  Frames(5);
  EXPECT_EQ(longTaps, 1);  // the release changes nothing
}

TEST_F(TapTriggersTest, ATapIsAReleaseInsideTheIntervalALongPressOneHeldPastIt) {
  std::vector<bool> results;
  // The stream sends true for a tap and false for a long press.
  auto sub = services::OnTapOrLongTapAsObservable(image, 0.5).Subscribe([&](const bool& tap) { results.push_back(tap); });
  Down();
  Frames(2);  // 0.2 s
  Up();
  Frame();
  EXPECT_EQ(results, std::vector<bool>{true});
  Down();
  Frames(7);  // 0.7 s held
  // The false arrives while the button is still down, so the release that follows must not add a
  // tap.
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  Up();
  Frames(3);
  EXPECT_EQ(results.size(), 2u);
  // Dragged off the element before the release: nothing.
  Down();
  Frame();
  // This is 360 pixels right of the centre, while the image reaches 100 to either side.
  engine::Input::InjectMouseMove({1000, 600});
  Frame();
  engine::Input::InjectMouseButton(0, false, {1000, 600});
  Frames(10);
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(TapTriggersTest, ALaterRequestCompletesTheFirstStreamAndAMissingElementGivesAnEmptyOne) {
  bool completed = false;
  int first = 0, second = 0;
  auto a = services::OnLongTapAsObservable(image, 0.5).Subscribe([&](const engine::Unit&) { ++first; },
                                                                  [&] { completed = true; });
  auto b = services::OnLongTapAsObservable(image, 0.5).Subscribe([&](const engine::Unit&) { ++second; });
  // The first stream completes as soon as the second is requested, before there is any input.
  EXPECT_TRUE(completed);
  Down();
  Frames(7);
  // One press reaches the newer stream and no longer the replaced one.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  int none = 0;
  // A null element is accepted, and subscribing to its stream calls no handler.
  auto c = services::OnLongTapAsObservable(nullptr, 0.5).Subscribe([&](const engine::Unit&) { ++none; });
  auto d = services::OnTapOrLongTapAsObservable(nullptr, 0.5).Subscribe([&](const bool&) { ++none; });
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace servicestest
