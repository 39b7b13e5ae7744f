// The field camera: limits fitted to the border, clamped placing, script moves, the player's drag and pinch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "field/FieldCamera.h"
#include "field/FieldSettings.h"
#include "field/GrowManager.h"
#include "services/touch/TouchManager.h"
#include "tests/foundation/TestSupport.h"

namespace field {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class FieldCameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    go = engine::GameObject::Create("FieldCam");
    lens = go->AddComponent<engine::Camera>();
    lens->orthographic = true;
    lens->orthographicSize = 4;
    go->transform()->SetPosition({0, 0, -10});
    camera = go->AddComponent<CameraUI>();
    // A border 20 wide and 40 high around the origin; the view is 9/16 of its height wide.
    camera->m_moveBorder = Rect(-10, -20, 20, 40);
    camera->m_orthographicSizeMax = 10;
  }
  void Run(double seconds) { eng().StepFrames(static_cast<int>(seconds * 10 + 0.5), 0.1); }
  // Half the view's width at the current size.
  float HalfWidth() const { return lens->orthographicSize * 1080.0f / 1920.0f; }
  bool Inside() const {
    const Vector3 p = go->transform()->position();
    const Rect& b = camera->m_moveBorder;
    const float w = HalfWidth(), s = lens->orthographicSize;
    return p.x >= b.xMin() + w - 1e-4f && p.x <= b.xMax() - w + 1e-4f && p.y >= b.yMin() + s - 1e-4f &&
           p.y <= b.yMax() - s + 1e-4f;
  }
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }

  engine::GameObject* go = nullptr;
  engine::Camera* lens = nullptr;
  CameraUI* camera = nullptr;
};

TEST_F(FieldCameraTest, TheLimitsAreFittedToTheBorderOnThisScreen) {
  struct Case {
    Rect border;
    Vector2 range;
    float min, max;
  };
  // Border width 20 on 1080 x 1920: fit = 20 * 1920 / 2160 = 17.78.
  for (const Case& c : {Case{Rect(0, 0, 20, 100), {2, 5}, 2, 5},
                        Case{Rect(0, 0, 20, 100), {2, 30}, 2, 17.7778f},
                        Case{Rect(0, 0, 20, 12), {2, 30}, 2, 6},
                        Case{Rect(0, 0, 20, 12), {8, 30}, 6, 6},
                        Case{Rect(0, 0, 20, 100), {20, 30}, 17.7778f, 17.7778f}}) {
    camera->Reload(c.border, c.range, 3, {1, 2});
    EXPECT_NEAR(camera->m_orthographicSizeMin, c.min, 1e-3f) << c.border.height << " " << c.range.x;
    EXPECT_NEAR(camera->m_orthographicSizeMax, c.max, 1e-3f) << c.border.height << " " << c.range.y;
  }
  // The size and the position from the entry are taken as they are, the depth kept.
  EXPECT_EQ(lens->orthographicSize, 3);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, -10));

  camera->m_useCustomSize = true;
  camera->m_orthographicSizeMin = 1;
  camera->m_orthographicSizeMax = 50;
  camera->Reload(Rect(0, 0, 20, 12), {2, 5}, 3, {0, 0});
  EXPECT_EQ(camera->m_orthographicSizeMin, 1);
  EXPECT_EQ(camera->m_orthographicSizeMax, 50);
}

TEST_F(FieldCameraTest, ALoadedFieldReloadsTheEnabledCameraFromItsSettingsEntry) {
  FieldSettings settings;
  FieldSettings::FieldInfo entry;
  entry.m_name = "Test";
  entry.m_prefab = "Field/TestGround";
  entry.m_moveBorder = Rect(-5, -6, 20, 12);
  entry.m_orthographicRange = {2, 30};
  entry.m_orthographicSize = 4.5f;
  entry.m_cameraPosition = {3, 1};
  settings.m_fields = {entry};
  settings.Setup();
  eng().RegisterTemplate("Field/TestGround", [](engine::Transform* parent) {
    return engine::GameObject::Create("Ground", parent);
  });
  auto* grow = engine::GameObject::Create("BG")->AddComponent<GrowManager>();
  grow->LoadField("Test");
  Run(0.3);
  ASSERT_TRUE(grow->IsLoaded());
  EXPECT_EQ(camera->m_moveBorder.width, 20);
  EXPECT_EQ(camera->m_orthographicSizeMin, 2);
  EXPECT_EQ(camera->m_orthographicSizeMax, 6);
  EXPECT_EQ(lens->orthographicSize, 4.5f);
  EXPECT_EQ(go->transform()->position(), Vector3(3, 1, -10));

  // A disabled camera is not told.
  camera->SetEnabled(false);
  go->transform()->SetPosition({0, 0, -10});
  grow->LoadField("Test");
  EXPECT_EQ(go->transform()->position(), Vector3(0, 0, -10));
  settings.Clear();
}

TEST_F(FieldCameraTest, SetSizeKeepsTheLimitsAndAPinchScalesTheSize) {
  camera->m_orthographicSizeMin = 2;
  camera->m_orthographicSizeMax = 5;
  struct Case {
    float size, delta, expected;
  };
  for (const Case& c : {Case{4, -0.5f, 2}, Case{3, -0.5f, 2}, Case{4, 0.1f, 4.4f}, Case{4, 1, 5}}) {
    lens->orthographicSize = c.size;
    EXPECT_TRUE(camera->OnTouchPinch(c.delta));
    EXPECT_NEAR(camera->GetSize(), c.expected, 1e-5f) << c.size << " " << c.delta;
  }
  camera->SetSize(0.5f);
  EXPECT_EQ(camera->GetSize(), 2);
  camera->SetSize(9);
  EXPECT_EQ(camera->GetSize(), 5);
}

TEST_F(FieldCameraTest, PlacingKeepsTheViewInsideTheBorderAndTheDepth) {
  lens->orthographicSize = 4;  // half width 2.25
  struct Case {
    Vector3 asked, placed;
  };
  for (const Case& c : {Case{{0, 0, 5}, {0, 0, -10}}, Case{{-30, 0, 0}, {-7.75f, 0, -10}},
                        Case{{30, 30, 0}, {7.75f, 16, -10}}, Case{{1, -30, 0}, {1, -16, -10}}}) {
    camera->SetPosition(c.asked);
    ExpectNear(camera->GetPosition(), c.placed);
  }
  // A border narrower and lower than the view: inside it the left and the top edges win.
  camera->m_moveBorder = Rect(0, 0, 2, 4);
  camera->SetPosition({1, 2, 0});
  ExpectNear(camera->GetPosition(), {2.25f, 0, -10});
}

TEST_F(FieldCameraTest, ADragMovesAgainstTheFingerAndStopsAtTheBorder) {
  lens->orthographicSize = 4;  // 1920 pixels show 8 units: 240 pixels a unit
  EXPECT_TRUE(camera->OnTouchMove({240, -480}));
  ExpectNear(camera->GetPosition(), {-1, 2, -10});
  for (int i = 0; i < 20; ++i) camera->OnTouchMove({480, 0});
  ExpectNear(camera->GetPosition(), {-7.75f, 2, -10});

  // A disabled camera takes neither drags nor pinches.
  camera->SetEnable(false);
  EXPECT_FALSE(camera->OnTouchMove({-480, 0}));
  EXPECT_FALSE(camera->OnTouchPinch(-0.5f));
  ExpectNear(camera->GetPosition(), {-7.75f, 2, -10});
  EXPECT_EQ(camera->GetSize(), 4);
}

TEST_F(FieldCameraTest, APathGivesEachLegItsShareOfTheTimeAndIsClampedAtEveryStep) {
  lens->orthographicSize = 4;
  camera->DOPath({{2, 0, 0}, {2, 4, 0}, {0, 4, 0}}, 3, "Linear");
  Run(1);
  ExpectNear(camera->GetPosition(), {2, 0, -10});
  Run(0.5);
  ExpectNear(camera->GetPosition(), {2, 2, -10});
  Run(0.5);
  ExpectNear(camera->GetPosition(), {2, 4, -10});
  Run(1.1);
  ExpectNear(camera->GetPosition(), {0, 4, -10});
  EXPECT_FALSE(camera->IsMoving());

  // A path far outside the border: every frame's place is inside it.
  camera->DOPath({{40, 40, 0}, {-40, -40, 0}}, 2, "InOutSine");
  for (int frame = 0; frame < 25; ++frame) {
    eng().Step(0.1);
    ASSERT_TRUE(Inside()) << frame;
  }
  ExpectNear(camera->GetPosition(), {-7.75f, -16, -10});
}

TEST_F(FieldCameraTest, AnIsoPlacementLeavesAMoveRunningAndAPlainPlacementStopsIt) {
  camera->DOMove({6, 6, 0}, 1, "linear");
  Run(0.5);
  camera->SetIsoPosition({4, 2, 0});  // cells of 1 x 0.5: (1, 1.5) on the plane
  ExpectNear(camera->GetPosition(), {1, 1.5f, -10});
  EXPECT_TRUE(camera->IsMoving());
  Run(0.5);
  ExpectNear(camera->GetPosition(), {6, 6, -10});

  camera->DOMove({0, 0, 0}, 1, "linear");
  Run(0.5);
  camera->SetPosition({1, 1, 0});
  EXPECT_FALSE(camera->IsMoving());
  Run(1);
  ExpectNear(camera->GetPosition(), {1, 1, -10});

  // An empty path stops a running move and does nothing else.
  camera->DOMove({5, 5, 0}, 1, "linear");
  Run(0.5);
  const Vector3 at = camera->GetPosition();
  camera->DOPath({}, 1, "");
  Run(1);
  EXPECT_EQ(camera->GetPosition(), at);
}

TEST_F(FieldCameraTest, TheMouseDragsTheFieldAndItsWheelZoomsThroughTheTouchManager) {
  engine::EventSystem::Get();
  go->SetTag("MainCamera");
  go->SetLayer(services::TouchGestureLayerNo);
  auto* area = go->AddComponent<engine::BoxCollider>();
  area->center = {0, 0, 20};  // behind whatever else takes gestures
  area->size = {100, 100, 1};
  engine::GameObject::Create("TouchManager")->AddComponent<services::TouchManager>();
  lens->orthographicSize = 4;  // 240 pixels a unit
  const Vector2 centre{540, 960};
  eng().Step(0.01);

  engine::Input::InjectMouseButton(0, true, centre);
  eng().StepFrames(7, 0.01);  // held past the touch threshold
  engine::Input::InjectMouseMove(centre + Vector2{240, 120});
  eng().Step(0.01);
  ExpectNear(camera->GetPosition(), {-1, -0.5f, -10});
  engine::Input::InjectMouseButton(0, false, centre + Vector2{240, 120});
  eng().StepFrames(300, 0.01);  // the flick dies away
  const Vector3 afterFlick = camera->GetPosition();
  EXPECT_LT(afterFlick.x, -1);

  // One notch away zooms in by the wheel's share, once; one back zooms out.
  engine::Input::InjectMouseWheel({0, 1});
  eng().StepFrames(3, 0.01);
  EXPECT_NEAR(camera->GetSize(), 3.6f, 1e-4f);
  engine::Input::InjectMouseWheel({0, -2});
  eng().Step(0.01);
  EXPECT_NEAR(camera->GetSize(), 4.32f, 1e-4f);

  // While a talk has it disabled, the field stays put.
  camera->SetEnable(false);
  engine::Input::InjectMouseWheel({0, 1});
  eng().Step(0.01);
  EXPECT_NEAR(camera->GetSize(), 4.32f, 1e-4f);
}

}  // namespace
}  // namespace field
