/*
 * Checks three kinds of singleton: a plain object with one instance per engine, a component of
 * which the first one wins, and a component that also detaches its object from its parent and
 * marks it to be kept. Static counters record how often AwakeChild ran, which shows that an
 * instance initialises once however it is first reached. Destruction takes effect when the engine
 * steps, so the tests step before they look for a removed component.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "foundation/core/Singleton.h"
#include "TestSupport.h"

using namespace foundation;

namespace {

struct Counter : Singleton<Counter> {
  int value = 0;
};

class Manager : public SingletonBehaviour<Manager> {
 public:
  static inline int awakeChildRuns = 0;
  int id = 0;

 protected:
  void AwakeChild() override { ++awakeChildRuns; }
};

// Reads Manager.Instance from its own wake-up step, before Manager has woken.
class EarlyReader : public engine::Component {
 public:
  Manager* seen = nullptr;

 protected:
  void Awake() override { seen = Manager::Instance(); }
};

class Survivor : public SingletonDontDestroy<Survivor> {
 public:
  static inline int awakeChildRuns = 0;

 protected:
  void AwakeChild() override { ++awakeChildRuns; }
};

class SingletonTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The counters are static and outlive a test in the same process, so each test has to start
    // them from zero.
    Manager::awakeChildRuns = 0;
    Survivor::awakeChildRuns = 0;
  }
};

}  // namespace

TEST_F(SingletonTest, PlainSingletonIsOnePerEngine) {
  Counter::Instance().value = 3;
  EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
  EXPECT_EQ(Counter::Instance().value, 3);
  // Creating the engine is enough to make it the current one, and Counter::Instance() then gives
  // an object whose value is 0 and not 3.
  engine::Engine other;  // a fresh engine starts with a fresh instance
  EXPECT_EQ(Counter::Instance().value, 0);
}

TEST_F(SingletonTest, TheFirstComponentWinsAndASecondDestroysItsComponentOnly) {
  auto* a = engine::GameObject::Create("A");
  auto* first = a->AddComponent<Manager>();
  auto* b = engine::GameObject::Create("B");
  b->AddComponent<Manager>();
  eng().Step(0.016);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(Manager::awakeChildRuns, 1);
  EXPECT_EQ(b->GetComponent<Manager>(), nullptr);
  // Only the surplus component goes; the object that carried it stays.
  EXPECT_FALSE(b->IsDestroyed());
}

TEST_F(SingletonTest, AnEarlyReadFindsTheComponentAndItStillInitialisesOnce) {
  auto* go = engine::GameObject::Create("Both");
  auto* reader = go->AddComponent<EarlyReader>();
  EXPECT_EQ(reader->seen, nullptr);  // not yet added
  auto* m = go->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), m);
  // The wake-up and the read through Instance() both reach the component, yet its own
  // initialisation runs once.
  EXPECT_EQ(Manager::awakeChildRuns, 1);
}

TEST_F(SingletonTest, ADestroyedInstanceReadsAsAbsentAndIsSearchedAgain) {
  auto* a = engine::GameObject::Create("A");
  a->AddComponent<Manager>();
  EXPECT_NE(Manager::TryInstance(), nullptr);
  engine::Destroy(a);
  eng().Step(0.016);
  EXPECT_EQ(Manager::TryInstance(), nullptr);
  EXPECT_EQ(Manager::Instance(), nullptr);
  auto* b = engine::GameObject::Create("B");
  auto* second = b->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), second);
  // One run for the destroyed component and one for its replacement.
  EXPECT_EQ(Manager::awakeChildRuns, 2);
}

TEST_F(SingletonTest, DontDestroyBecomesARootSurvivorAndWarnsWhenMissing) {
  EXPECT_EQ(Survivor::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("Survivor is not found."));
  EXPECT_TRUE(log.Contains("Survivor is nothing"));
  auto* parent = engine::GameObject::Create("Parent");
  auto* child = engine::GameObject::Create("Child", parent->transform());
  auto* s = child->AddComponent<Survivor>();
  // Adding the component moved the object from under "Parent" to the root.
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_TRUE(child->dontDestroyOnLoad());
  EXPECT_EQ(Survivor::Instance(), s);
  auto* copy = engine::GameObject::Create("Copy");
  copy->AddComponent<Survivor>();
  eng().Step(0.016);
  EXPECT_EQ(copy->GetComponent<Survivor>(), nullptr);
  EXPECT_EQ(Survivor::awakeChildRuns, 1);
}
