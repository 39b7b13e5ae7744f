/*
 * Checks how a camera links world and screen: points converted both ways, screen points cast as
 * rays at colliders, and sprites projected into a draw list. Each scene is built under a local
 * Engine with a 1280x720 screen, because the expected pixels depend on that size. The ray test
 * gets its screen points from the camera's own projection, so it relies on the conversions that
 * the first test checks.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

using namespace engine;

namespace {

// The tolerance is absolute for each component: a thousandth of a pixel for screen positions, a
// thousandth of a unit for world positions.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

Camera* MakeCamera(bool ortho, Vector3 pos, Vector3 euler) {
  auto* go = GameObject::Create("Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition(pos);
  go->transform()->SetEulerAngles(euler);
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = ortho;
  return cam;
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
  struct Case {
    const char* name;
    bool ortho;
    Vector3 position, euler;
  };
  const Case cases[] = {{"orthographic", true, {0, 0, -10}, {0, 0, 0}},
                        {"orthographic, moved", true, {3, -2, -10}, {0, 0, 0}},
                        {"perspective", false, {0, 1, -10}, {0, 0, 0}},
                        {"perspective, turned", false, {2, 5, -8}, {30, -20, 0}}};
  // The points differ in depth as well as sideways, so a perspective conversion that lost the
  // distance would fail.
  const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 0}, {-3, 2.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Screen::SetSize(1280, 720);
    Camera* cam = MakeCamera(c.ortho, c.position, c.euler);
    for (Vector3 p : points) {
      Vector3 s = cam->WorldToScreenPoint(p);
      // The z of the screen point carries the depth. Without it a pixel stands for a whole line of
      // world points and could not be turned back into one.
      ExpectNear(cam->ScreenToWorldPoint(s), p);
      Vector3 v = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToScreenPoint(v), s);
    }
    // The camera's axis meets the screen centre.
    Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 10;
    // Half of 1280x720 is (640, 360), and z is the 10 units travelled along the camera's forward
    // axis.
    ExpectNear(cam->WorldToScreenPoint(ahead), {640, 360, 10});
  }
  Engine engine;
  Screen::SetSize(1280, 720);
  Camera* cam = MakeCamera(true, {0, 0, -10}, {});
  cam->orthographicSize = 5;  // 10 high, 17.78 wide
  // The size is half the view height, so the top right corner is 5 up and 5 x 1280 / 720 = 8.89 to
  // the right. Depth 10 from a camera at z = -10 lands on z = 0.
  ExpectNear(cam->ScreenToWorldPoint({1280, 720, 10}), {5 * 1280.0f / 720, 5, 0});
  EXPECT_EQ(Camera::main(), cam);
}

TEST(RaycastTest, ScreenPointsHitTheNearestColliderSeenByTheCamera) {
  Engine engine;
  Log::SetConsoleOutput(false);
  Screen::SetSize(1280, 720);
  Camera* cam = MakeCamera(false, {0, 0, -10}, {});
  auto* nearBox = GameObject::Create("NearBox");
  nearBox->transform()->SetPosition({0, 0, 0});
  nearBox->AddComponent<BoxCollider>();
  auto* farBall = GameObject::Create("FarBall");
  farBall->transform()->SetPosition({0, 0, 5});
  farBall->transform()->SetLocalScale({4, 4, 4});
  farBall->AddComponent<SphereCollider>();
  auto* tile = GameObject::Create("Tile");
  tile->transform()->SetPosition({4, 0, 0});
  // Centred on x = 4, the tile covers x from 3 to 5 and y from -1 to 1.
  tile->AddComponent<BoxCollider2D>()->size = {2, 2};

  struct Case {
    const char* name;
    Vector3 world;  // the point aimed at
    const char* expected;
    float distance;
  };
  // The box's front face is at z = -0.5, 9.5 from the camera; the 0.3 taken off means the ray is
  // measured from that far ahead of it. A distance of -1 skips the distance check.
  const Case cases[] = {{"box in front of the ball", {0, 0, 0}, "NearBox", 9.5f - 0.3f},
                        {"ball around the box", {1.5f, 0, 5}, "FarBall", -1},
                        {"2-D tile", {4.5f, 0.5f, 0}, "Tile", -1},
                        {"nothing", {-6, 3, 0}, nullptr, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 s = cam->WorldToScreenPoint(c.world);
    Ray ray = cam->ScreenPointToRay({s.x, s.y});
    auto hits = EventSystem::Get().RaycastAll({s.x, s.y});
    if (!c.expected) {
      EXPECT_TRUE(hits.empty());
      continue;
    }
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), c.expected);
    EXPECT_EQ(hits.front().camera, cam);
    if (c.distance > 0) {
      auto h = Physics::Raycast(ray);
      ASSERT_TRUE(h);
      EXPECT_NEAR(h->distance, c.distance, 0.01f);
      ExpectNear(h->normal, {0, 0, -1});
    }
  }
  // Layers outside the culling mask and disabled colliders are not hit.
  nearBox->SetLayer(5);
  // Clears bit 5 alone, so the camera stops seeing the box's layer and still sees the others.
  cam->cullingMask = ~(1u << 5);
  Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_EQ(EventSystem::Get().Raycast({s.x, s.y})->gameObject->name(), "FarBall");
  farBall->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_FALSE(EventSystem::Get().Raycast({s.x, s.y}).has_value());
  // Takes a world point directly, with no camera involved; (4.9, -0.9) is just inside the tile's
  // corner.
  EXPECT_EQ(Physics2D::OverlapPoint({4.9f, -0.9f}), tile->GetComponent<BoxCollider2D>());
}

TEST(SpriteRendererTest, SortsByLayerThenOrderAndProjectsThroughTheCamera) {
  Engine engine;
  Screen::SetSize(1280, 720);
  SortingLayers::Set({"Back", "Default", "Front"});
  Camera* cam = MakeCamera(true, {0, 0, -10}, {});
  cam->orthographicSize = 3.6f;  // 100 pixels per unit on a 720-high screen
  auto add = [](const char* name, const char* layer, int order) {
    auto* go = GameObject::Create(name);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(name, {100, 100}));
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
  };
  // The sprites are added out of drawing order. The front layer has the lowest order number and
  // the back layer the highest, so the layer must be compared before the number.
  add("front", "Front", -5);
  add("second", "Default", 2);
  add("first", "Default", 1);
  add("back", "Back", 100)->transform()->SetPosition({1, 0.5f, 0});
  DrawList list;
  BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 4u);
  const char* order[] = {"back", "first", "second", "front"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.commands[static_cast<std::size_t>(i)].source->name(), order[i]);
  Rect b = list.commands[0].Bounds();
  // At 100 pixels per unit, x = 1 lies 100 pixels right of the centre, and half the sprite's width
  // is taken off to reach its edge.
  EXPECT_NEAR(b.x, 640 + 100 - 50, 0.01f);
  // World y = 0.5 adds 50 to the centre's 360, so y grows upwards in these bounds.
  EXPECT_NEAR(b.y, 360 + 50 - 50, 0.01f);
  EXPECT_NEAR(b.width, 100, 0.01f);
}

}  // namespace
