#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/SlotEffects.h"

namespace puzzle::board {
namespace {

// A pool of a test template that marks each object it makes with the factory's own tag.
class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Register("first");
    pools = engine::GameObject::Create("Pools")->AddComponent<ObjectPoolManager>();
    ASSERT_TRUE(pools->CreatePoolNow({ObjectType::CollectorSlotEffect, "Test.Effect"}));
  }
  void Register(const std::string& tag) {
    engine.RegisterTemplate("Test.Effect", [tag](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Effect", parent);
      go->SetTag(tag);
      go->AddComponent<CollectorSlotEffect>();
      return go;
    });
  }
  SceneObjectPool& Pool() { return *pools->Pool(ObjectType::CollectorSlotEffect); }

  engine::Engine engine;
  ObjectPoolManager* pools = nullptr;
};

// Renting takes the oldest idle object, however the returns and rents interleave, also once the pool has
// handed out more objects than it keeps in front of the idle ones.
TEST_F(ObjectPoolTest, RentTakesTheOldestIdleObject) {
  std::vector<engine::Component*> made;
  for (int i = 0; i < 100; ++i) made.push_back(Pool().Rent());
  ASSERT_EQ(Pool().CreatedCount(), 100u);
  for (auto* c : made) Pool().Return(c);
  EXPECT_EQ(Pool().IdleCount(), 100u);
  std::vector<engine::Component*> order;
  for (int i = 0; i < 70; ++i) order.push_back(Pool().Rent());
  for (int i = 0; i < 10; ++i) Pool().Return(order[static_cast<std::size_t>(i)]);
  EXPECT_EQ(Pool().IdleCount(), 40u);
  for (int i = 0; i < 40; ++i) order.push_back(Pool().Rent());
  EXPECT_EQ(Pool().IdleCount(), 0u);
  EXPECT_EQ(Pool().CreatedCount(), 100u);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(order[i], made[i]) << i;
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(order[100 + i], made[i]) << i;
  for (auto* c : order) EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(ObjectPoolTest, AnObjectDestroyedWhileIdleIsPassedOver) {
  auto* a = Pool().Rent();
  auto* b = Pool().Rent();
  Pool().Return(a);
  Pool().Return(b);
  engine::Destroy(a->gameObject());
  engine.StepFrames(1);
  EXPECT_EQ(Pool().Rent(), b);
  EXPECT_EQ(Pool().CreatedCount(), 2u);
  EXPECT_NE(Pool().Rent(), nullptr);  // none idle: a new one
  EXPECT_EQ(Pool().CreatedCount(), 3u);
}

// The pool finds its template once, yet a template registered again under the same name makes its next objects.
TEST_F(ObjectPoolTest, NewObjectsFollowTheTemplateRegisteredLast) {
  EXPECT_EQ(Pool().Rent()->gameObject()->tag(), "first");
  Register("second");
  EXPECT_EQ(Pool().Rent()->gameObject()->tag(), "second");
}

}  // namespace
}  // namespace puzzle::board
