/*
 * Checks the camera helpers: the reduced render size for large screens, the orthographic size for
 * narrow ones, and the search for a camera by layer. The first two are plain calculations and run
 * without an engine. The scene tests add real cameras and step a frame, with a fake renderer
 * recording the target size asked for and the number of releases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Screen.h"
#include "foundation/presentation/CameraHelpers.h"
#include "TestSupport.h"

namespace {

using foundation::AutoCameraOrthographicSize;
using foundation::MainCameraResolutionScaler;

TEST(MainCameraResolutionScalerTest, PlansReducedTargets) {
  struct Case {
    int w, h;
    float factor;
    int tw, th;
  };
  // The factors match the square root of the pixels of 1280x720 over those of the screen. For
  // 2340x1080 that is the root of 921600 / 2527200, about 0.6039, or roughly 1413x652; each side
  // then goes down to a multiple of 8, giving 1408x648.
  const Case cases[] = {
      {1920, 1080, 0.6667f, 1280, 720},
      {2560, 1440, 0.5f, 1280, 720},
      {2340, 1080, 0.6039f, 1408, 648},
      {1280, 720, 1.0f, 1280, 720},
  };
  for (const auto& c : cases) {
    const auto plan = MainCameraResolutionScaler::PlanFor(c.w, c.h);
    EXPECT_NEAR(plan.scalingFactor, c.factor, 1e-4) << c.w << "x" << c.h;
    EXPECT_EQ(plan.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(plan.height, c.th) << c.w << "x" << c.h;
  }
}

TEST(AutoCameraOrthographicSizeTest, KeepsTheDesignWidth) {
  // 4:3 is narrower than the 16:9 design, so the height grows by (16/9) / (4/3) = 4/3 and 5
  // becomes about 6.67. Wider screens keep 5 and simply show more at the sides.
  EXPECT_NEAR(AutoCameraOrthographicSize::SizeFor(5, 1024, 768), 5 * 4.0f / 3.0f, 1e-4);  // 4:3
  EXPECT_FLOAT_EQ(AutoCameraOrthographicSize::SizeFor(5, 2520, 1080), 5);                 // 21:9
  EXPECT_FLOAT_EQ(AutoCameraOrthographicSize::SizeFor(5, 1920, 1080), 5);
}

class CameraSceneTest : public test::EngineTest {};

// A renderer that can draw a camera into a smaller target.
struct FakeReducedRenderer : foundation::IReducedResolutionRenderer {
  int width = 0, height = 0, released = 0;
  // Returning true tells the scaler that the reduced target was accepted, so it publishes the
  // planned factor.
  bool SetRenderTarget(engine::Camera*, int w, int h) override {
    width = w;
    height = h;
    return true;
  }
  void ReleaseRenderTarget(engine::Camera*) override { ++released; }
};

TEST_F(CameraSceneTest, ScalerPublishesTheAppliedFactor) {
  engine::Screen::SetSize(1920, 1080);
  // Without a renderer that can reduce, nothing is scaled and the signal still comes.
  auto* plain = engine::GameObject::Create("Plain")->AddComponent<engine::Camera>();
  auto* plainScaler = plain->gameObject()->AddComponent<MainCameraResolutionScaler>();
  eng().Step(1.0 / 60);
  EXPECT_TRUE(plainScaler->IsInitialized());
  EXPECT_FLOAT_EQ(plainScaler->ScalingFactor(), 1);

  auto renderer = std::make_shared<FakeReducedRenderer>();
  // The service is registered only now, so the plain scaler above ran its start without it.
  eng().SetService<foundation::IReducedResolutionRenderer>(renderer);
  auto* cam = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
  auto* scaler = cam->gameObject()->AddComponent<MainCameraResolutionScaler>();
  int seen = 0;
  auto early = scaler->Initialized().Subscribe([&](const engine::Unit&) { ++seen; });
  eng().Step(1.0 / 60);
  // This subscriber comes after the signal was sent and must still receive it, or late listeners
  // would wait forever. Together with the early one that makes 2.
  auto late = scaler->Initialized().Subscribe([&](const engine::Unit&) { ++seen; });
  EXPECT_EQ(seen, 2);
  EXPECT_NEAR(scaler->ScalingFactor(), 0.6667f, 1e-4);
  EXPECT_EQ(renderer->width, 1280);
  EXPECT_EQ(renderer->height, 720);
  // The scaler has to give its target back when its object is destroyed, and just once.
  engine::Destroy(cam->gameObject());
  eng().Step(1.0 / 60);
  EXPECT_EQ(renderer->released, 1);
}

TEST_F(CameraSceneTest, GetCameraFromLayer) {
  auto* a = engine::GameObject::Create("A")->AddComponent<engine::Camera>();
  a->cullingMask = 1u << 5;
  auto* b = engine::GameObject::Create("B")->AddComponent<engine::Camera>();
  // Both cameras draw layer 5, so depth decides there; only B draws layer 8, and neither draws 9.
  b->cullingMask = (1u << 5) | (1u << 8);
  b->depth = -1;
  eng().Step(1.0 / 60);
  EXPECT_EQ(foundation::CameraExtensions::GetCameraFromLayer(5), b);  // lower depth first
  EXPECT_EQ(foundation::CameraExtensions::GetCameraFromLayer(8), b);
  EXPECT_EQ(foundation::CameraExtensions::GetCameraFromLayer(37), b);  // 37 mod 32 = 5
  EXPECT_EQ(foundation::CameraExtensions::GetCameraFromLayer(9), nullptr);
}

}  // namespace
