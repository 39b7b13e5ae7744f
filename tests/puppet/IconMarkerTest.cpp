/*
 * Checks markers that point to characters outside the view, from plain rectangle arithmetic up to
 * a pool driven by a camera. A marker is judged against an enlarged copy of its parent area but
 * placed inside the area itself. The fixture hands positions to one marker directly, while the
 * pool test lets a camera and the engine's frames supply them. Both read the result from the
 * marker's anchored position and from whether its object is active.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/appstate/Services.h"
#include "puppet/IconMarker.h"
#include "puppet/IconMarkerPool.h"
#include "script/FieldLink.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using puppet::IconMarker;
using puppet::IconMarkerPool;

TEST(IconMarkerRects, InsideOffsetPerAxis) {
  const Rect b(-100, -50, 200, 100);
  struct Case {
    Rect a;
    Vector2 offset;
  };
  // The offset is the shift that brings the first rectangle inside the second. One spanning x from
  // 90 to 110 passes the right edge at 100, so it moves by -10. For the corner case, 320 passes
  // 100 by 220, and -300 lies 250 below -50.
  const Case cases[] = {
      {{-10, -10, 20, 20}, {0, 0}},      // inside
      {{-100, -50, 200, 100}, {0, 0}},   // the same rectangle
      {{-120, 0, 20, 20}, {20, 0}},      // beyond the left edge
      {{90, 0, 20, 20}, {-10, 0}},       // beyond the right edge
      {{0, -70, 20, 20}, {0, 20}},       // below
      {{0, 45, 20, 20}, {0, -15}},       // above
      {{300, -300, 20, 20}, {-220, 250}},  // beyond a corner: both axes
  };
  for (const auto& c : cases) {
    const Vector2 got = IconMarker::InsideOffset(c.a, b);
    EXPECT_FLOAT_EQ(got.x, c.offset.x) << c.a.x << "," << c.a.y;
    EXPECT_FLOAT_EQ(got.y, c.offset.y) << c.a.x << "," << c.a.y;
  }
  const Rect view = IconMarker::Scaled(b, IconMarker::parentRectScale);
  // The enlarged rectangle keeps its centre at 0, so -100 becomes -115 and 50 becomes 57.5 at a
  // scale of 1.15.
  EXPECT_FLOAT_EQ(view.xMin(), -115);
  EXPECT_FLOAT_EQ(view.yMax(), 57.5f);
}

// A 800 x 600 marker area with one 40 x 40 marker that follows a character.
class IconMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    area = engine::GameObject::Create<RectTransform>("MarkerArea")->GetComponent<RectTransform>();
    area->SetSizeDelta({800, 600});
    auto* go = engine::GameObject::Create<RectTransform>("Marker", area);
    go->GetComponent<RectTransform>()->SetSizeDelta({40, 40});
    marker = go->AddComponent<IconMarker>();
    character = engine::GameObject::Create("Nuvo");
    marker->SetOffset(character, {0, 0.7f, 0});
  }
  void TearDown() override { engine.DestroyAll(); }
  // Measured from the centre of the area, so its right edge is at x = 400 and its top at y = 300.
  Vector2 Shown() const { return marker->transform()->GetComponent<RectTransform>()->anchoredPosition(); }
  bool Visible() const { return marker->gameObject()->activeSelf(); }

  engine::Engine engine;
  RectTransform* area = nullptr;
  IconMarker* marker = nullptr;
  engine::GameObject* character = nullptr;
};

TEST_F(IconMarkerTest, ShowsAtTheNearestEdgeOnlyBeyondTheEnlargedArea) {
  struct Case {
    Vector3 at;
    bool visible;
    Vector2 shown;
  };
  // The enlarged area reaches 460 by 345 from the centre. At x = 440 the 40-wide icon ends at 460
  // and still counts as inside; at 441 it shows, moved back to 400 - 20 = 380. Likewise y = 345 is
  // shown at 300 - 20 = 280.
  const Case cases[] = {
      {{0, 0, 0}, false, {}},
      {{400, 0, 0}, false, {}},          // at the screen edge, still inside the 1.15-times area
      {{440, 325, 0}, false, {}},        // its icon's corner exactly on that area's corner
      {{441, 0, 0}, true, {380, 0}},     // just beyond: kept whole on screen at the right edge
      {{-900, -700, 0}, true, {-380, -280}},
      {{0, 345, 0}, true, {0, 280}},
  };
  for (const auto& c : cases) {
    marker->SetPosition(c.at);
    EXPECT_EQ(Visible(), c.visible) << c.at.x << "," << c.at.y;
    // The position is compared only while the marker is visible; the hidden cases promise nothing
    // about it.
    if (c.visible) {
      EXPECT_FLOAT_EQ(Shown().x, c.shown.x) << c.at.x << "," << c.at.y;
      EXPECT_FLOAT_EQ(Shown().y, c.shown.y) << c.at.x << "," << c.at.y;
    }
  }
}

TEST_F(IconMarkerTest, HidesWhileSwitchedOffOrItsCharacterIsInactive) {
  marker->SetPosition({2000, 0, 0});
  ASSERT_TRUE(Visible());
  marker->SetActive(false);
  // Visibility is worked out when a position is set, so every switch in this test is followed by
  // the same position again.
  marker->SetPosition({2000, 0, 0});
  EXPECT_FALSE(Visible()) << "switched off, though off screen";
  marker->SetActive(true);
  marker->SetPosition({2000, 0, 0});
  ASSERT_TRUE(Visible());
  // The character's own state counts as well, although the marker itself is still switched on.
  character->SetActive(false);  // a theatre scene is running
  marker->SetPosition({2000, 0, 0});
  EXPECT_FALSE(Visible());
}

// The pool through the real tracker: a camera projects the character into a screen-space canvas.
TEST(IconMarkerPoolTest, AMarkerFollowsItsCharacterOutOfViewAndTheTalkSwitchesItOff) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  engine::Screen::SetSize(800, 600);
  auto* camGo = engine::GameObject::Create("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<engine::Camera>();
  // Half the view's height in units, so 600 pixels cover 10 units.
  cam->orthographicSize = 5;  // 60 pixels a unit
  auto* canvasGo = engine::GameObject::Create<RectTransform>("Canvas");
  // The canvas is laid out before the area is stretched over it; the expected edge at 380 depends
  // on the area being 800 wide.
  canvasGo->AddComponent<engine::Canvas>()->UpdateLayout();
  auto* area = engine::GameObject::Create<RectTransform>("MarkerArea", canvasGo->transform());
  area->GetComponent<RectTransform>()->Stretch();
  engine.RegisterTemplate("Marker/Nuvo", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create<RectTransform>("Marker_Nuvo", parent);
    go->GetComponent<RectTransform>()->SetSizeDelta({40, 40});
    go->AddComponent<IconMarker>();
    return go;
  });
  auto* pool = engine::GameObject::Create("IconMarkerPool")->AddComponent<IconMarkerPool>();
  pool->icons = {"Marker/Nuvo"};
  pool->m_parentRect = area->GetComponent<RectTransform>();
  auto* nuvo = engine::GameObject::Create("NuvoS");
  pool->Add(puppet::Kind::Nuvo, nuvo);
  // The list holds a single icon name, so this call must add no marker and not fail.
  pool->Add(puppet::Kind::Fennik, nuvo);  // no icon for that kind
  ASSERT_EQ(pool->Markers().size(), 1u);
  IconMarker* marker = pool->Markers()[0].Get();
  auto visible = [&] { return marker->gameObject()->activeSelf(); };

  engine.StepFrames(2);
  EXPECT_FALSE(visible()) << "on screen";
  // 20 units are 1200 pixels from the centre, far beyond the 460 at which a marker appears.
  nuvo->transform()->SetPosition({20, 0, 0});
  engine.StepFrames(2);
  ASSERT_TRUE(visible());
  const Vector2 shown = marker->transform()->GetComponent<RectTransform>()->anchoredPosition();
  EXPECT_NEAR(shown.x, 380, 0.5f);
  // The marker aims 0.7 units above the character: 0.7 times 60 pixels gives 42.
  EXPECT_NEAR(shown.y, 42, 0.5f) << "0.7 above the character";

  auto* markers = foundation::FindService<script::IIconMarkers>();
  ASSERT_NE(markers, nullptr);
  // The switch goes through the service interface, as a talk would use it. The character stays out
  // of view, so only the switch can hide the marker, and it comes back when switched on.
  markers->SetMarkersVisible(false);
  engine.StepFrames(2);
  EXPECT_FALSE(visible());
  markers->SetMarkersVisible(true);
  engine.StepFrames(2);
  EXPECT_TRUE(visible());

  pool->OnBeforeDestroy();
  // One frame lets the removal of the marker objects take effect before the engine is searched by
  // name.
  engine.StepFrames(1);
  EXPECT_TRUE(pool->Markers().empty());
  EXPECT_EQ(engine.Find("Marker_Nuvo"), nullptr);
  engine.DestroyAll();
}

TEST(IconMarkerPoolTest, EveryKindHasAMarkerIcon) {
  engine::Engine engine;
  IconMarkerPool::RegisterIcons(engine);
  const auto icons = IconMarkerPool::IconNames();
  // One icon for each kind, in the order of the kinds: a kind added without its icon fails here.
  ASSERT_EQ(icons.size(), static_cast<std::size_t>(puppet::KindCount));
  EXPECT_EQ(icons[2], "Marker/Irno");
  auto* parent = engine::GameObject::Create<RectTransform>("Area");
  for (const auto& icon : icons) {
    engine::GameObject* go = engine.Instantiate(icon, parent->transform());
    // A name alone is not enough; a template must be registered under it, and the object it builds
    // must carry the marker component.
    ASSERT_NE(go, nullptr) << icon;
    EXPECT_NE(go->GetComponent<IconMarker>(), nullptr) << icon;
  }
  engine.DestroyAll();
}

}  // namespace
