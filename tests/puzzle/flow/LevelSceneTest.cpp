// The level scene's dim filter (a counter shared by its users), the background address and the camera link.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "puzzle/flow/LevelScene.h"

namespace puzzle::flow {
namespace {

// Two users hold the filter at once, so the count runs 0, 2, 1, 0, and the dimming may end only
// with the last of them.
TEST(BlackFilterTest, DarkWhileAnyUserHoldsIt) {
  engine::Engine e;
  BlackFilter f;
  f.Initialize();
  f.Deactivate(0.1f);  // no user: nothing happens, the count stays at 0
  EXPECT_EQ(f.ActiveCount, 0);
  f.Activate(0.1f);
  f.Activate(0.1f);
  // Ten steps of 1/30 s run about 0.33 s, past the 0.1 s fade, so Alpha is read at its end value
  // and not halfway.
  e.StepFrames(10, 1.0 / 30.0);
  EXPECT_FLOAT_EQ(f.Alpha, 0.3f);
  f.Deactivate(0.1f);
  e.StepFrames(10, 1.0 / 30.0);
  EXPECT_TRUE(f.IsActive());
  EXPECT_FLOAT_EQ(f.Alpha, 0.3f);
  f.Release(0.1f);
  e.StepFrames(10, 1.0 / 30.0);
  EXPECT_FALSE(f.IsActive());
  EXPECT_FLOAT_EQ(f.Alpha, 0.0f);
  f.Activate(0.1f);
  // No frame is stepped after this call, so the count and IsShown have to drop within the call
  // itself.
  f.ForceDeactivate();
  EXPECT_EQ(f.ActiveCount, 0);
  EXPECT_FALSE(f.IsShown);
}

TEST(BackgroundImageTest, AddressOfTheLevelsPicture) {
  // An empty name takes the fallback address. Otherwise the name goes behind "Puzzle/", keeping
  // its folder and losing each trailing ".png": "a.png.png" gives "Puzzle/a".
  struct Case {
    const char* name;
    const char* address;
  } cases[] = {{"", "Puzzle/grass1"}, {"forest.png", "Puzzle/forest"}, {"forest", "Puzzle/forest"},
               {"a.png.png", "Puzzle/a"}, {"Sky/night.png", "Puzzle/Sky/night"}};
  for (const auto& c : cases) {
    board::LevelData level;
    level.m_backgroundImage = c.name;
    EXPECT_EQ(BackgroundImage::AddressOf(level, "Puzzle/grass1"), c.address) << c.name;
  }
}

TEST(MainCameraTest, FrontAndEffectCamerasFollowTheBoardCamera) {
  engine::Engine e;
  auto camera = [](const char* name) { return engine::GameObject::Create(name)->AddComponent<engine::Camera>(); };
  MainCamera m;
  m.m_mainCamera = camera("Board");
  m.m_frontPieceCamera = camera("Front");
  m.m_screenEffectCamera = camera("Effect");
  m.StartCameraLink();
  for (int f = 1; f <= 3; ++f) {
    // The board camera moves before each step, for example to (2, 4, -10) at f = 2, so a follower
    // that lags one frame fails.
    m.m_mainCamera->transform()->SetPosition({static_cast<float>(f), 2.0f * static_cast<float>(f), -10});
    e.StepFrames(1, 1.0 / 30.0);
    EXPECT_EQ(m.m_frontPieceCamera->transform()->position(), m.m_mainCamera->transform()->position());
    EXPECT_EQ(m.m_screenEffectCamera->transform()->position(), m.m_mainCamera->transform()->position());
  }
  m.StopCameraLink();
  // The followers were last linked at (3, 6, -10), so they can equal this new place only if the
  // link still runs.
  m.m_mainCamera->transform()->SetPosition({9, 9, -10});
  e.StepFrames(1, 1.0 / 30.0);
  EXPECT_FALSE(m.m_frontPieceCamera->transform()->position() == m.m_mainCamera->transform()->position());
}

TEST(MainCameraTest, WorldToSystemCanvasIsRelativeToTheCanvasCentre) {
  engine::Engine e;
  MainCamera m;
  m.m_mainCamera = engine::GameObject::Create("Board")->AddComponent<engine::Camera>();
  m.m_mainCamera->orthographic = true;
  // The orthographic size is half the view height: 5 units cover 360 of the canvas's 720, so y = 5
  // lands at 360.
  m.m_mainCamera->orthographicSize = 5;
  m.m_mainCamera->transform()->SetPosition({0, 0, -10});
  m.m_systemCanvasSize = {1280, 720};
  const auto centre = m.WorldToSystemCanvas({0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  const auto top = m.WorldToSystemCanvas({0, 5, 0});
  EXPECT_NEAR(top.y, 360, 1e-2);
}

}  // namespace
}  // namespace puzzle::flow
