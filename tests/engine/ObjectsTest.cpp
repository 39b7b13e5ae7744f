#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// Records its life-cycle calls into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
  std::string label = "r";

 protected:
  void Awake() override { journal_->push_back(label + ".Awake"); }
  void OnEnable() override { journal_->push_back(label + ".OnEnable"); }
  void Start() override { journal_->push_back(label + ".Start"); }
  void Update() override { journal_->push_back(label + ".Update"); }
  void OnDisable() override { journal_->push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal_->push_back(label + ".OnDestroy"); }

 private:
  std::vector<std::string>* journal_;
};

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleOutput(false); }
  // The journal's Start calls, in order.
  std::vector<std::string> starts() const {
    std::vector<std::string> out;
    for (const auto& e : journal)
      if (e.ends_with(".Start")) out.push_back(e);
    return out;
  }
  std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
  Engine engine;
};

TEST_F(ObjectsTest, LifeCycleOrderAndDeferredDestruction) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>(&journal);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  engine.Step(1.0 / 60);
  EXPECT_EQ(journal.back(), "r.Update");
  EXPECT_EQ(journal[2], "r.Start");

  journal.clear();
  Handle<GameObject> handle(go);
  Destroy(go);
  // Still there until the end of the frame, but already reported as destroyed.
  EXPECT_TRUE(go->IsDestroyed());
  EXPECT_TRUE(journal.empty());
  engine.Step(1.0 / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(ObjectsTest, ChildrenGoWithTheirParentAndHandlesTurnNull) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  auto* rec = child->AddComponent<Recorder>(&journal);
  Handle<Recorder> compHandle(rec);
  Handle<GameObject> childHandle(child);
  Destroy(parent);
  engine.Step(0.016);
  EXPECT_FALSE(compHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Handles taken between Destroy and the end of the frame (the object is going, not gone) still read it,
// and go dead with it; so do handles to a component destroyed on its own.
TEST_F(ObjectsTest, HandlesTakenWhileAnObjectIsGoingGoDeadWithIt) {
  auto* go = GameObject::Create("going");
  auto* rec = go->AddComponent<Recorder>(&journal);
  auto* other = GameObject::Create("staying");
  auto* lone = other->AddComponent<Recorder>(&journal);
  Destroy(go);
  Destroy(lone);
  Handle<GameObject> object(go);
  Handle<Recorder> component(rec);
  Handle<Recorder> loneHandle(lone);
  EXPECT_EQ(object.Get(), go);
  EXPECT_EQ(component.Get(), rec);
  EXPECT_EQ(loneHandle.Get(), lone);
  engine.Step(0.016);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(loneHandle);
  EXPECT_FALSE(other->IsDestroyed());
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(ObjectsTest, InactiveParentDisablesChildrenAndStartWaitsForActivation) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Recorder>(&journal);
  EXPECT_FALSE(child->activeInHierarchy());
  engine.Step(0.016);
  EXPECT_TRUE(journal.empty());  // Awake waits for the first activation
  parent->SetActive(true);
  engine.Step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

// Starts run in registration order: one waiting for its activation keeps its place before those added
// later, and a component a Start adds starts on the next frame.
TEST_F(ObjectsTest, StartsKeepRegistrationOrderAcrossWaitsAndAdditions) {
  struct Spawner : Component {
    std::vector<std::string>* journal = nullptr;
    void Start() override {
      journal->push_back("s.Start");
      GameObject::Create("spawned")->AddComponent<Recorder>(journal)->label = "c";
    }
  };
  auto* waiting = GameObject::Create("waiting");
  waiting->SetActive(false);
  waiting->AddComponent<Recorder>(&journal)->label = "w";
  GameObject::Create("a")->AddComponent<Recorder>(&journal)->label = "a";
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start"}));
  GameObject::Create("s")->AddComponent<Spawner>()->journal = &journal;
  waiting->SetActive(true);
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start", "w.Start", "s.Start"}));
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start", "w.Start", "s.Start", "c.Start"}));
  engine.Step(0.016);
  EXPECT_EQ(starts().size(), 4u);  // each once
}

// A renewed object is handed out as a new one: its components start again after the ones listed before the
// renewal, once however often it was renewed; one that waits for its activation meanwhile starts when it
// comes, however many frames passed, and one destroyed before its start never starts.
TEST_F(ObjectsTest, RenewedComponentsStartAgainLastAndOnce) {
  auto* kept = GameObject::Create("kept");
  kept->AddComponent<Recorder>(&journal)->label = "k";
  auto* idle = GameObject::Create("idle");
  idle->SetActive(false);
  idle->AddComponent<Recorder>(&journal)->label = "i";
  auto* later = GameObject::Create("later");
  later->SetActive(false);
  later->AddComponent<Recorder>(&journal)->label = "w";
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"k.Start"}));
  GameObject::Create("b")->AddComponent<Recorder>(&journal)->label = "b";
  engine.Renew(kept);
  engine.Renew(kept);
  engine.Renew(idle);  // never started: listed again at the end, still waiting
  auto* gone = GameObject::Create("gone");
  gone->AddComponent<Recorder>(&journal)->label = "g";
  engine.Renew(gone);
  Destroy(gone);
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"k.Start", "b.Start", "k.Start"}));
  for (int i = 0; i < 5; ++i) engine.Step(0.016);
  idle->SetActive(true);
  later->SetActive(true);
  engine.Step(0.016);
  EXPECT_EQ(starts(), (std::vector<std::string>{"k.Start", "b.Start", "k.Start", "w.Start", "i.Start"}));
  engine.Step(0.016);
  EXPECT_EQ(starts().size(), 5u);
}

TEST_F(ObjectsTest, WorldTransformComposesThroughParents) {
  auto* parent = GameObject::Create("p");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  parent->transform()->SetLocalScale({2, 2, 2});
  auto* child = GameObject::Create("c", parent->transform());
  child->transform()->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(child->transform()->position(), Vector3(10, 2, 0));
  child->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(child->transform()->position(), Vector3(0, 0, 0));
  // Reparenting keeps the world position by default.
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(parent->transform()->Find("c"), nullptr);
}

TEST_F(ObjectsTest, ScenesKeepSurvivorsAndTemplatesInstantiate) {
  engine.RegisterTemplate("Box", [](Transform* parent) { return GameObject::Create("Box", parent); });
  engine.RegisterScene("one", [] { GameObject::Create("inOne"); });
  engine.RegisterScene("two", [] { GameObject::Create("inTwo"); });
  auto* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  ASSERT_TRUE(engine.LoadScene("one"));
  EXPECT_NE(engine.Find("inOne"), nullptr);
  ASSERT_TRUE(engine.LoadScene("two"));
  EXPECT_EQ(engine.Find("inOne"), nullptr);
  EXPECT_NE(engine.Find("inTwo"), nullptr);
  EXPECT_NE(engine.Find("keeper"), nullptr);
  EXPECT_NE(engine.Instantiate("Box", keeper->transform()), nullptr);
  EXPECT_EQ(engine.Instantiate("Missing"), nullptr);
  EXPECT_FALSE(engine.LoadScene("three"));
}

TEST_F(ObjectsTest, FixedStepsRunFromAccumulatedTime) {
  struct Fixed : Component {
    int count = 0;
    void FixedUpdate() override { ++count; }
  };
  auto* f = GameObject::Create("f")->AddComponent<Fixed>();
  engine.time.fixedDeltaTime = 0.02f;
  engine.Step(0.0);  // Start
  engine.Step(0.05);
  EXPECT_EQ(f->count, 2);
  engine.Step(0.01);
  EXPECT_EQ(f->count, 3);
  engine.time.timeScale = 0;
  engine.Step(0.1);
  EXPECT_EQ(f->count, 3);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(3, 9);
    EXPECT_EQ(x, b.Range(3, 9));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 9);
    float f = a.Value();
    b.Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
