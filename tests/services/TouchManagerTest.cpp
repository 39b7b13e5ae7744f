// The touch manager over scripted input on the manual clock: taps, nearest-first ends, pinches, flicks
// and presses that start on the interface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../foundation/TestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "services/touch/TouchGestures.h"
#include "services/touch/TouchManager.h"

namespace servicestest {
namespace {

using engine::Vector2;
using engine::Vector3;
using services::TouchStatus;

// Records what it is told; answers OnTouchEnd with `endAnswer`.
class RecordingGesture : public engine::Component, public services::ITouchGesture {
 public:
  bool OnTouchBegin(Vector3 p) override {
    begins.push_back(p);
    return true;
  }
  bool OnTouchEnd(Vector3 p) override {
    ends.push_back(p);
    return endAnswer;
  }
  bool OnTouchMove(Vector2 v) override {
    moves.push_back(v);
    return true;
  }
  bool OnTouchPinch(float s) override {
    pinches.push_back(s);
    return true;
  }
  bool endAnswer = false;
  std::vector<Vector3> begins, ends;
  std::vector<Vector2> moves;
  std::vector<float> pinches;
};

// Counts taps the way the characters do: the shared tap test over its own begin and end.
class TapRecorder : public RecordingGesture {
 public:
  bool OnTouchBegin(Vector3 p) override {
    m_tapUtil.OnTouchBegin(p);
    return RecordingGesture::OnTouchBegin(p);
  }
  // Records the end in any case but answers true just for a tap, so a release that is no tap is
  // passed on to the gestures behind. endAnswer plays no part here.
  bool OnTouchEnd(Vector3 p) override {
    RecordingGesture::OnTouchEnd(p);
    if (!m_tapUtil.OnTouchEnd(p)) return false;
    ++taps;
    return true;
  }
  int taps = 0;

 private:
  services::TapGestureUtil m_tapUtil;
};

// Sets up a touch manager and an orthographic camera looking at the world's origin, so that the
// middle of the screen meets a gesture placed at (0, 0). Injected input takes effect when a frame
// is stepped. Frames last 0.01 s by default, so 3 frames are too short for a gesture to begin and
// 7 are enough.
class TouchManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::Screen::SetSize(1280, 720);
    engine::EventSystem::Get();
    auto* cam = engine::GameObject::Create("MainCamera");
    // No call hands the camera to the touch manager; the tag marks it as the main one, and it
    // exists before the manager does.
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half the view's height in world units: 10 units fill 720 pixels, so one unit is 72 pixels
    // and a gesture's 4 x 4 box covers 288 x 288 pixels.
    camera->orthographicSize = 5;
    manager = engine::GameObject::Create("TouchManager")->AddComponent<services::TouchManager>();
    Frame();
  }
  // A gesture object with a box on the gesture layer, centred at (x, y) in the world, depth z.
  template <class G>
  G* Gesture(float x, float y, float z = 0) {
    auto* go = engine::GameObject::Create("Gesture");
    // The touch manager looks for gestures on this layer, so an object left on the default layer
    // would not be found.
    go->SetLayer(services::TouchGestureLayerNo);
    go->transform()->SetPosition({x, y, z});
    go->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
    return go->AddComponent<G>();
  }
  void Frame(double seconds = 0.01) { e.Step(seconds); }
  void Frames(int n, double seconds = 0.01) { e.StepFrames(n, seconds); }
  static Vector2 Centre() { return {640, 360}; }
  void Press(Vector2 at) { engine::Input::InjectMouseButton(0, true, at); }
  void Move(Vector2 to) { engine::Input::InjectMouseMove(to); }
  void Release(Vector2 at) { engine::Input::InjectMouseButton(0, false, at); }

  test::LogCapture log;
  engine::Engine e;
  engine::Camera* camera = nullptr;
  services::TouchManager* manager = nullptr;
};

TEST_F(TouchManagerTest, APressShorterThanTheThresholdNeverBeginsAGesture) {
  auto* tap = Gesture<TapRecorder>(0, 0);
  Press(Centre());
  Frame();
  // A press waits in Standby and becomes Running when it has been held long enough; gestures hear
  // of it at that point.
  EXPECT_EQ(manager->touchStatus(), TouchStatus::Standby);
  Frames(2);  // 0.03 s
  Release(Centre());
  Frame();
  EXPECT_EQ(manager->touchStatus(), TouchStatus::None);
  EXPECT_TRUE(tap->begins.empty());
  EXPECT_EQ(tap->taps, 0);
}

TEST_F(TouchManagerTest, ATapIsAHeldPressReleasedWithinTenPixels) {
  struct Case {
    float releaseDx;
    int taps;
  };
  // The limit of ten pixels is exclusive: 9.5 still counts as a tap, while exactly 10 does not.
  for (const Case& c : {Case{0, 1}, Case{9.5f, 1}, Case{10, 0}, Case{25, 0}}) {
    auto* tap = Gesture<TapRecorder>(0, 0);
    Press(Centre());
    Frames(7);  // 0.06 s held
    EXPECT_EQ(manager->touchStatus(), TouchStatus::Running) << c.releaseDx;
    // The move gets a frame of its own, so the manager sees a drag step before the release at the
    // same place.
    Move(Centre() + Vector2{c.releaseDx, 0});
    Frame();
    Release(Centre() + Vector2{c.releaseDx, 0});
    Frame();
    EXPECT_EQ(tap->taps, c.taps) << c.releaseDx;
    // A step of 25 pixels, shrinking by 0.95 a frame, needs about 122 frames to fall below the
    // 0.05 at which a flick stops.
    Frames(200);  // the flick of the move dies away
    // The old box has to be gone before the next round, or it would take part in that press too.
    engine::Destroy(tap->gameObject());
    Frame();
  }
}

TEST_F(TouchManagerTest, TheEndGoesNearestFirstAndStopsAtTheFirstThatHandlesIt) {
  // The camera is at z = -10, so this box is 15 away and the other 10. The farther one is made
  // first, so the order of creation cannot explain the result.
  auto* far = Gesture<RecordingGesture>(0, 0, 5);
  auto* near = Gesture<RecordingGesture>(0, 0, 0);
  near->endAnswer = true;
  Press(Centre());
  Frames(7);
  ASSERT_EQ(near->begins.size(), 1u);
  // Both gestures get the begin although the nearer one answers true to it; in this test it is the
  // end that stops at a true answer.
  ASSERT_EQ(far->begins.size(), 1u);
  Release(Centre());
  Frame();
  EXPECT_EQ(near->ends.size(), 1u);
  EXPECT_TRUE(far->ends.empty());
}

TEST_F(TouchManagerTest, FingersMovingApartPinch) {
  auto* rec = Gesture<RecordingGesture>(0, 0, 1);
  engine::Input::InjectMouseMove(Centre());
  engine::Input::InjectTouch(0, engine::TouchPhase::Began, Centre() - Vector2{50, 0});
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, Centre() + Vector2{50, 0});
  Frames(7);  // two fingers that land together pinch after the delay, without an end in between
  ASSERT_EQ(manager->touchStatus(), TouchStatus::Running);
  // Landing is not a pinch: the distance between the fingers has to change first.
  EXPECT_TRUE(rec->pinches.empty());
  engine::Input::InjectTouch(0, engine::TouchPhase::Moved, Centre() - Vector2{55, 0});
  engine::Input::InjectTouch(1, engine::TouchPhase::Moved, Centre() + Vector2{55, 0});
  Frame();
  ASSERT_EQ(rec->pinches.size(), 1u);
  // The distance grows from 100 to 110 pixels, and the pinch is the change relative to the old
  // distance, (100 - 110) / 100 = -0.1. Fingers moving apart therefore give a negative value.
  EXPECT_NEAR(rec->pinches[0], -0.1f, 1e-5);
  EXPECT_TRUE(rec->ends.empty());
  // Fingers on one spot give no ratio: no pinch, no NaN.
  engine::Input::InjectTouch(0, engine::TouchPhase::Moved, Centre());
  engine::Input::InjectTouch(1, engine::TouchPhase::Moved, Centre());
  Frame();
  for (float p : rec->pinches) EXPECT_TRUE(std::isfinite(p));
  EXPECT_EQ(rec->pinches.size(), 1u);
}

TEST_F(TouchManagerTest, ASecondFingerEndsADragAndANewTwoFingerPressBegins) {
  auto* rec = Gesture<RecordingGesture>(0, 0);
  engine::Input::InjectTouch(0, engine::TouchPhase::Began, Centre());
  engine::Input::InjectMouseMove(Centre());
  Frames(7);
  ASSERT_EQ(rec->begins.size(), 1u);
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, Centre() + Vector2{100, 0});
  Frame();
  // The drag is closed with an end before anything with two fingers starts, so a gesture sees its
  // begins and ends in pairs.
  EXPECT_EQ(rec->ends.size(), 1u);
  EXPECT_EQ(manager->touchStatus(), TouchStatus::None);
  Frame();  // a new hit test
  EXPECT_EQ(manager->touchStatus(), TouchStatus::Standby);
  // The two-finger press goes through the waiting time again, and then the gesture gets its second
  // begin.
  Frames(7);
  EXPECT_EQ(manager->touchStatus(), TouchStatus::Running);
  EXPECT_EQ(rec->begins.size(), 2u);
}

TEST_F(TouchManagerTest, ADragLetGoFlicksOnAndSlowsDown) {
  auto* rec = Gesture<RecordingGesture>(0, 0);
  Vector2 at = Centre();
  Press(at);
  Frames(7);
  // The pointer travels 240 pixels and leaves the box, which reaches 144 pixels from the centre,
  // yet the gesture that got the begin goes on receiving moves.
  for (int i = 0; i < 12; ++i) {
    at += Vector2{20, 0};
    Move(at);
    Frame();
  }
  // Forgets the moves of the drag, so that index 0 below is the one sent in the release frame.
  rec->moves.clear();
  Release(at);
  Frame();
  // Starting from 20 pixels, the 117th shrinking by 0.95 is the first to fall below 0.05 (20 *
  // 0.95^117 is about 0.0495), so 300 frames see the flick through to its end.
  Frames(300);
  ASSERT_GE(rec->moves.size(), 3u);
  EXPECT_NEAR(rec->moves[0].x, 20, 1e-3);  // the release frame: the average of the last steps
  EXPECT_NEAR(rec->moves[1].x, 19, 1e-3);
  EXPECT_NEAR(rec->moves[2].x, 20 * 0.95f * 0.95f, 1e-3);
  const Vector2 last = rec->moves.back();
  EXPECT_GE(last.magnitude(), 0.05f);
  EXPECT_LT(last.magnitude() * 0.95f, 0.05f);  // the last sent is the first whose next would be too short
  EXPECT_EQ(manager->flickVelocity(), Vector2{});
}

TEST_F(TouchManagerTest, APressThatStartsOnTheInterfaceNeverReachesAGesture) {
  auto* rec = Gesture<RecordingGesture>(0, 0);
  auto* canvasGo = engine::GameObject::Create<engine::RectTransform>("Canvas");
  auto* canvas = canvasGo->AddComponent<engine::Canvas>();
  auto* button = engine::GameObject::Create<engine::RectTransform>("Button", canvasGo->transform());
  auto* rt = static_cast<engine::RectTransform*>(button->transform());
  // The button fills the screen and so covers the gesture's box wherever the press goes.
  rt->SetSizeDelta({1280, 720});
  button->AddComponent<engine::Image>();
  canvas->UpdateLayout();
  Frame();
  Vector2 at = Centre();
  Press(at);
  Frame();
  // Whether the press belongs to the interface is settled in its first frame, so it does not pass
  // through Standby.
  EXPECT_EQ(manager->touchStatus(), TouchStatus::Block);
  // Held for 0.2 s and moved 300 pixels across, this would be a running drag if it had started off
  // the interface.
  for (int i = 0; i < 20; ++i) {
    at += Vector2{15, 5};
    Move(at);
    Frame();
  }
  Release(at);
  Frames(50);
  EXPECT_TRUE(rec->begins.empty());
  EXPECT_TRUE(rec->moves.empty());
  EXPECT_TRUE(rec->ends.empty());
  // The block ends with the release, and no flick follows from the moves made meanwhile.
  EXPECT_EQ(manager->touchStatus(), TouchStatus::None);
}

TEST_F(TouchManagerTest, TheWheelPinchesOnlyTheGesturesUnderThePointerOffTheInterface) {
  auto* rec = Gesture<RecordingGesture>(0, 0);  // 4 x 4 world units around the centre
  auto* canvasGo = engine::GameObject::Create<engine::RectTransform>("Canvas");
  auto* canvas = canvasGo->AddComponent<engine::Canvas>();
  auto* panel = engine::GameObject::Create<engine::RectTransform>("Panel", canvasGo->transform());
  auto* rt = static_cast<engine::RectTransform*>(panel->transform());
  // With anchors and pivot at the lower left, the panel covers the pixels from (0, 0) to (100,
  // 100).
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({100, 100});  // the lower-left corner of the screen
  panel->AddComponent<engine::Image>();
  canvas->UpdateLayout();
  struct Case {
    Vector2 pointer;
    float notches;
    std::vector<float> pinches;
  };
  // One notch is worth 0.1 with the sign turned round, so 1 gives -0.1 and -2 gives 0.2. The point
  // (1200, 700) is off the box, which spans 496 to 784 across, and zero notches send no pinch at
  // all rather than one of 0.
  for (const Case& c : {Case{Centre(), 1, {-0.1f}}, Case{Centre(), -2, {0.2f}}, Case{{20, 20}, 1, {}},
                        Case{{1200, 700}, 1, {}}, Case{Centre(), 0, {}}}) {
    rec->pinches.clear();
    Move(c.pointer);
    // The pointer arrives a frame before the wheel turns, so the turn is judged at the new
    // position.
    Frame();
    engine::Input::InjectMouseWheel({0, c.notches});
    Frames(3);  // one turn pinches once
    ASSERT_EQ(rec->pinches.size(), c.pinches.size()) << c.pointer.x << " " << c.notches;
    for (std::size_t i = 0; i < c.pinches.size(); ++i) EXPECT_NEAR(rec->pinches[i], c.pinches[i], 1e-6f);
  }
  // The wheel pinches without a press, so the touch status stays as it was.
  EXPECT_EQ(manager->touchStatus(), TouchStatus::None);
}

TEST(TapGestureUtilTest, OnlyARememberedPressMakesATap) {
  services::TapGestureUtil util;
  // Without a remembered begin an end is no tap, whatever its position.
  EXPECT_FALSE(util.OnTouchEnd({0, 0, 0}));
  util.OnTouchBegin({0, 0, 0});
  // The release is about 4.2 pixels from the press, inside the limit of ten; counting z, it would
  // be about 99 away.
  EXPECT_TRUE(util.OnTouchEnd({3, 3, 99}));  // x and y only
  EXPECT_FALSE(util.OnTouchEnd({0, 0, 0}));  // forgotten
}

}  // namespace
}  // namespace servicestest
