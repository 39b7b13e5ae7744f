/*
 * Tests a fruit pile whose state follows the bonus coins, and a truck that drives in and out. The
 * pile turns a coin total into a named state that only moves up. The truck registers itself as a
 * script target, reports its arrival through the script bridge and leaves the registry after its
 * out animation ends.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/gimmicks/CargoFruit.h"

namespace puzzle::gimmicks {
namespace {

TEST(CargoFruits, PileGrowsWithBonusCoinsAndNeverShrinks) {
  engine::Engine engine;
  struct Case {
    std::vector<int> coins;
    const char* state;
  };
  const Case cases[] = {
      {{4}, "Fruits2_1"},          {{5}, "Fruits2_2"},         {{5, 9}, "Fruits2_2"},
      {{5, 10}, "Fruits2_3"},      {{20}, "Fruits2_5"},        {{20, 25}, "Fruits2_5"},
      {{3, 30}, "Fruits2_5"},  // a jump past the top still reaches it
      {{15, 10}, "Fruits2_4"},
  };
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("Cargo");
    auto* cargo = go->AddComponent<CargoFruits>();
    // At 5 coins a step the level is coins / 5 + 1, held at 5, so 9 gives Fruits2_2 and 30 gives
    // Fruits2_5. The numbers passed are totals, not gains: {5, 9} stays at level 2 instead of
    // counting 14.
    cargo->m_fruitsPileUpCoin = 5;
    for (int n : c.coins) cargo->OnBonusCoin(n);
    EXPECT_EQ(cargo->PileState, c.state);
    engine::Destroy(go);
  }
}

TEST(Truck, AnnouncesItsArrivalAndGoesAfterDrivingOut) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  auto* go = engine::GameObject::Create(Truck::TargetName);
  auto* animator = go->AddComponent<TruckAnimator>();
  auto* truck = go->AddComponent<Truck>();
  truck->m_truckAnimator = animator;
  engine.StepFrames(1);
  auto& targets = foundation::ScriptTargetRegistry();
  EXPECT_TRUE(targets.FindTarget(Truck::TargetName) == truck);
  animator->OnInAnimationEnd();
  // The cast relies on the null bridge being the installed one; its sent list records each script
  // call as text.
  auto& script = static_cast<board::NullScriptBridge&>(board::Services::Script());
  ASSERT_EQ(script.sent.size(), 1u);
  EXPECT_EQ(script.sent[0], "onTrigger(\"truckIn\")");
  // A second truck while the first is registered keeps the first registration.
  auto* other = engine::GameObject::Create("Truck2")->AddComponent<Truck>();
  engine.StepFrames(1);
  EXPECT_TRUE(targets.FindTarget(Truck::TargetName) == truck);
  truck->StartOutAnimation();
  EXPECT_EQ(animator->State, "Truck_out");
  animator->OnOutAnimationEnd();
  engine.StepFrames(1);
  // The second truck does not take over the name when the first one goes.
  EXPECT_FALSE(targets.FindTarget(Truck::TargetName));
  (void)other;
}

}  // namespace
}  // namespace puzzle::gimmicks
