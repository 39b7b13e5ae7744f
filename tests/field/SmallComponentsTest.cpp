/*
 * Checks a light blender and a hole mask, each on a bare engine without the dialog scene. Every
 * test creates its Engine before any object, because objects need a current engine to live in. The
 * light test sets inputs, steps a frame and reads the written light, since the blend is applied by
 * the frame update. The mask test steps one frame for the start-up work, then calls the mask and
 * reads the results at once.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Light.h"
#include "field/LightMixer.h"
#include "field/PunchHoleMask.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/OffsetPositionResolver.h"

namespace fieldtest {
namespace {

TEST(LightMixerTest, TheWrittenLightBlendsBothColoursIncludingAlpha) {
  engine::Engine engine;
  auto* go = engine::GameObject::Create("Lights");
  auto* cached = go->AddComponent<engine::Light>();
  auto* day = engine::GameObject::Create("Day")->AddComponent<engine::Light>();
  auto* dusk = engine::GameObject::Create("Dusk")->AddComponent<engine::Light>();
  day->color = engine::Color(1, 0.8f, 0.2f, 1);
  dusk->color = engine::Color(0, 0.4f, 0.6f, 0);
  auto* mixer = go->AddComponent<field::LightMixer>();
  mixer->m_cachedLight = cached;
  mixer->m_light1 = day;
  mixer->m_light2 = dusk;
  // The ends must give the two lights unchanged. Halfway, red is (1 + 0) / 2 = 0.5, green (0.8 +
  // 0.4) / 2 = 0.6, blue (0.2 + 0.6) / 2 = 0.4 and alpha 0.5.
  const struct {
    float blend;
    engine::Color expected;
  } cases[] = {{0, day->color}, {1, dusk->color}, {0.5f, engine::Color(0.5f, 0.6f, 0.4f, 0.5f)}};
  for (const auto& c : cases) {
    mixer->m_blend = c.blend;
    engine.StepFrames(1);
    EXPECT_NEAR(cached->color.r, c.expected.r, 1e-6) << c.blend;
    EXPECT_NEAR(cached->color.g, c.expected.g, 1e-6) << c.blend;
    EXPECT_NEAR(cached->color.b, c.expected.b, 1e-6) << c.blend;
    EXPECT_NEAR(cached->color.a, c.expected.a, 1e-6) << c.blend;
  }
  engine::Destroy(dusk->gameObject());
  engine.StepFrames(1);  // a light gone: the written one keeps its colour
  EXPECT_NEAR(cached->color.r, 0.5f, 1e-6);
}

TEST(PunchHoleMaskTest, StartsHiddenAsItsTargetAndPlacesItselfByScaleAndPosition) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  auto* go = engine::GameObject::Create("PunchHoleMask");
  // The depth of 5 matters later: SetPosition is given a z of 9, yet the mask must end at (3, -4,
  // 5), taking x and y and keeping its own depth.
  go->transform()->SetPosition({0, 0, 5});
  auto* mask = go->AddComponent<field::PunchHoleMask>();
  engine.StepFrames(1);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(foundation::ScriptRegistry::Get().FindTarget("PunchHole").As<field::PunchHoleMask>(), mask);
  mask->Show();
  EXPECT_TRUE(go->activeSelf());
  mask->SetSize(2);
  EXPECT_EQ(go->transform()->localScale(), engine::Vector3(2, 2, 1));
  mask->SetPosition({3, -4, 9});
  EXPECT_EQ(go->transform()->position(), engine::Vector3(3, -4, 5));

  auto* target = engine::GameObject::Create("Button_Puzzle");
  mask->SetOffset("Button_Puzzle", {-1, 1, 0});
  auto* follower = mask->Follower();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->TargetObject(), target->transform());
  EXPECT_EQ(follower->ScreenOffset(), engine::Vector3(-1, 1, 0));
  EXPECT_EQ(follower->WorldOffset(), engine::Vector3(0, 0, 0));
  mask->SetOffset("Button_Puzzle", {2, 2, 0});
  EXPECT_EQ(go->GetComponents<foundation::OffsetPositionResolver>().size(), 1u) << "one follower, reused";
  mask->Hide();
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace fieldtest
