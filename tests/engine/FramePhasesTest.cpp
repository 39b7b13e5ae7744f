// The loop calls each per-frame hook only on components whose type overrides it, found from the type at
// AddComponent. Whatever way a hook is overridden (public, protected, private, in a class between the
// leaf and Component), it must still run, in registration order, and a component disabled or destroyed
// during a phase must not be called afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class Named : public Component {
 public:
  Named(Journal* j, std::string n) : journal(j), label(std::move(n)) {}
  void Note(const char* hook) { journal->push_back(label + "." + hook); }
  Journal* journal;
  std::string label;
};

// Overrides nothing: in no phase list, and nothing to see.
class Idle : public Named {
 public:
  using Named::Named;
};

class PublicUpdate : public Named {
 public:
  using Named::Named;
  void Update() override { Note("Update"); }
};

class ProtectedFixed : public Named {
 public:
  using Named::Named;

 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
};

class PrivateLate : public Named {
 public:
  using Named::Named;

 private:
  void LateUpdate() override { Note("LateUpdate"); }
};

// The leaf adds nothing; its base's hook counts.
class InheritsLate : public PrivateLate {
 public:
  using PrivateLate::PrivateLate;
};

class AllThree : public Named {
 public:
  using Named::Named;

 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
};

// Disables or destroys a target in its Update.
class Stopper : public Named {
 public:
  Stopper(Journal* j, std::string n, Component* t, bool destroy) : Named(j, std::move(n)), target(t), destroy(destroy) {}
  Component* target;
  bool destroy;

 protected:
  void Update() override {
    Note("Update");
    if (destroy) Destroy(target);
    else target->SetEnabled(false);
  }
};

class FramePhasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    engine.time.fixedDeltaTime = 1.0f / 60.0f;
  }
  Journal journal;
  Engine engine;
};

TEST_F(FramePhasesTest, EveryWayOfOverridingAHookIsCalledInRegistrationOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<AllThree>(&journal, "all");
  go->AddComponent<Idle>(&journal, "idle");
  go->AddComponent<PrivateLate>(&journal, "late");
  go->AddComponent<ProtectedFixed>(&journal, "fixed");
  GameObject::Create("b")->AddComponent<InheritsLate>(&journal, "inherited");
  go->AddComponent<PublicUpdate>(&journal, "update");
  engine.Step(1.0 / 60.0);
  EXPECT_EQ(journal, (Journal{"all.FixedUpdate", "fixed.FixedUpdate", "all.Update", "update.Update", "all.LateUpdate",
                              "late.LateUpdate", "inherited.LateUpdate"}));
}

TEST_F(FramePhasesTest, AComponentStoppedDuringAFrameIsNotCalledAgain) {
  struct Case {
    const char* name;
    bool destroy;
  };
  for (const Case& c : {Case{"disabled", false}, Case{"destroyed", true}}) {
    SCOPED_TRACE(c.name);
    journal.clear();
    auto* go = GameObject::Create(c.name);
    auto* target = go->AddComponent<AllThree>(&journal, "target");
    go->AddComponent<AllThree>(&journal, "later");
    go->AddComponent<Stopper>(&journal, "stopper", target, c.destroy);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(journal, (Journal{"target.FixedUpdate", "later.FixedUpdate", "target.Update", "later.Update", "stopper.Update",
                                "later.LateUpdate"}));
    Destroy(go);
    engine.Step(0);
  }
}

TEST_F(FramePhasesTest, ListsStayInOrderAcrossManyDestroyedComponents) {
  // Enough dead entries that the lists get compacted; the survivors keep their order.
  std::vector<GameObject*> doomed;
  for (int i = 0; i < 600; ++i) {
    auto* go = GameObject::Create("d");
    go->AddComponent<AllThree>(&journal, "d");
    doomed.push_back(go);
  }
  auto* keep = GameObject::Create("keep");
  keep->AddComponent<PublicUpdate>(&journal, "first");
  keep->AddComponent<ProtectedFixed>(&journal, "second");
  keep->AddComponent<AllThree>(&journal, "third");
  for (auto* go : doomed) Destroy(go);
  engine.Step(1.0 / 60.0);
  journal.clear();
  engine.Step(1.0 / 60.0);
  EXPECT_EQ(journal, (Journal{"second.FixedUpdate", "third.FixedUpdate", "first.Update", "third.Update", "third.LateUpdate"}));
}

// A frame hook alone at its phase (the engine calls that one directly) and beside others behaves alike: a
// hook added during a hook runs from the next frame, one disposed during its own call runs no more, and a
// disposed one is passed over.
TEST_F(FramePhasesTest, FrameHooksAddedOrDisposedDuringTheirCallsAloneOrBesideOthers) {
  for (bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone" : "beside another");
    Journal hooks;
    Subscription other, added, self;
    if (!alone) other = engine.AddFrameHook(FramePhase::Update, [&] { hooks.push_back("other"); });
    int calls = 0;
    self = engine.AddFrameHook(FramePhase::Update, [&] {
      hooks.push_back("self");
      if (++calls == 1) added = engine.AddFrameHook(FramePhase::Update, [&] { hooks.push_back("added"); });
      if (calls == 2) self.Dispose();
    });
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    const Journal expected = alone ? Journal{"self", "self", "added", "added"}
                                   : Journal{"other", "self", "other", "self", "added", "other", "added"};
    EXPECT_EQ(hooks, expected);
    added.Dispose();
    other.Dispose();
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(hooks, expected) << "every hook disposed";
  }
}

}  // namespace
