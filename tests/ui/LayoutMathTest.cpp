/*
 * Checks layout arithmetic against numbers worked out by hand. SetCanvasBounds is tested as a
 * plain computation from screen size and safe area, then as components that react to a changed
 * safe area once a frame runs. LayoutHelper is given a row of children and lays it out in one
 * direct call, with no frame needed.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "ui/dialogs/CanvasBounds.h"

namespace {

using namespace engine;
using ui::SetCanvasBounds;

TEST(CanvasBounds, SafeAreaAndMarginGiveTheBounds) {
  struct Case {
    int w, h;
    Rect safe;
    Vector2 min, max;
  };
  // The expected values fit a margin of 20 by 16 scaled by height / 720, with the stricter of
  // margin and safe area winning on each side. At 2560x1440 the margin is 40 by 32: the left edge
  // is max(100, 40) = 100, the right edge min(2560, 2560 - 40) = 2520. At 2400x1080 the factor is
  // 1.5, giving 30 and 24.
  const Case cases[] = {
      {1280, 720, Rect(0, 0, 1280, 720), {20.0f / 1280, 16.0f / 720}, {1260.0f / 1280, 704.0f / 720}},
      {2560, 1440, Rect(100, 0, 2460, 1440), {100.0f / 2560, 32.0f / 1440}, {2520.0f / 2560, 1408.0f / 1440}},
      {2400, 1080, Rect(0, 0, 2400, 1080), {30.0f / 2400, 24.0f / 1080}, {2370.0f / 2400, 1056.0f / 1080}},
  };
  for (const Case& c : cases) {
    Vector2 mn, mx;
    SetCanvasBounds::ComputeBounds(c.w, c.h, c.safe, mn, mx);
    EXPECT_NEAR(mn.x, c.min.x, 1e-6) << c.w;
    EXPECT_NEAR(mn.y, c.min.y, 1e-6) << c.w;
    EXPECT_NEAR(mx.x, c.max.x, 1e-6) << c.w;
    EXPECT_NEAR(mx.y, c.max.y, 1e-6) << c.w;
  }
}

TEST(CanvasBounds, TwoEnabledInstancesFollowASafeAreaChangeInOneFrameWithOneEvent) {
  uitest::DialogScene s;
  auto* a = ui::DialogBuilder::NewRect("A", s.canvas->transform(), {0, 0}, {1, 1});
  auto* b = ui::DialogBuilder::NewRect("B", s.canvas->transform(), {0, 0}, {1, 1});
  a->gameObject()->AddComponent<SetCanvasBounds>();
  b->gameObject()->AddComponent<SetCanvasBounds>();
  int events = 0;
  auto sub = SetCanvasBounds::OnUpdateSafeArea().Subscribe([&](const Unit&) { ++events; });
  // Spans x from 100 to 1280. The left bound follows the safe area, while the right one stays at
  // 1280 - 20 = 1260 because of the margin.
  Screen::SetSafeArea(Rect(100, 0, 1180, 720));
  s.Frames(1);
  EXPECT_EQ(events, 1);
  for (auto* rt : {a, b}) {
    EXPECT_NEAR(rt->anchorMin().x, 100.0f / 1280, 1e-6);
    EXPECT_NEAR(rt->anchorMax().x, 1260.0f / 1280, 1e-6);
  }
  // The safe area belongs to Screen and not to the scene, so it is put back for the tests that
  // follow.
  Screen::ResetSafeArea();
}

// Left starts at the padding, 10, and ends at 110; right starts at 1000 - 10 - 80 = 910. With a
// spacing of 10 beside each, the middle runs from 120 to 900, and one more gap leaves 780 - 10 =
// 770 for two items of 385. M2 therefore starts at 120 + 385 + 10 = 515. The ignored item takes no
// share and keeps its place.
TEST(LayoutHelper, PlacesSideItemsAndSharesTheRestAmongMiddleItems) {
  uitest::DialogScene s;
  auto* row = ui::DialogBuilder::NewRect("Row", s.canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 80});
  auto* left = ui::DialogBuilder::NewRect("Left", row, {0, 1}, {0, 1}, {}, {100, 40});
  auto* m1 = ui::DialogBuilder::NewRect("M1", row, {0, 1}, {0, 1});
  auto* ignored = ui::DialogBuilder::NewRect("Ignored", row, {0, 1}, {0, 1}, {5, 5}, {10, 10});
  auto* m2 = ui::DialogBuilder::NewRect("M2", row, {0, 1}, {0, 1});
  auto* right = ui::DialogBuilder::NewRect("Right", row, {0, 1}, {0, 1}, {}, {80, 40});
  auto* helper = row->gameObject()->AddComponent<ui::LayoutHelper>();
  helper->padding = {10, 10, 0, 0};
  helper->spacing = 10;
  helper->leftItem = left;
  helper->rightItem = right;
  helper->ignoreItems = {ignored};
  helper->HorizontalLayoutUpdate();
  EXPECT_NEAR(left->anchoredPosition().x, 10, 1e-4);
  EXPECT_NEAR(right->anchoredPosition().x, 910, 1e-4);
  EXPECT_NEAR(m1->anchoredPosition().x, 120, 1e-4);
  EXPECT_NEAR(m2->anchoredPosition().x, 515, 1e-4);
  EXPECT_NEAR(m1->sizeDelta().x, 385, 1e-4);
  EXPECT_NEAR(m1->sizeDelta().y, 80, 1e-4);
  EXPECT_NEAR(ignored->anchoredPosition().x, 5, 1e-4);
}

}  // namespace
