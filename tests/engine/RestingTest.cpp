// A resting component is skipped by the loop until woken, keeping its place: woken components still run in
// registration order, and one woken by an earlier component in the same phase runs in that phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class Ticker : public Component {
 public:
  Ticker(Journal* j, std::string n) : journal(j), label(std::move(n)) {}
  Journal* journal;
  std::string label;
  Ticker* wakes = nullptr;   // woken from this one's FixedUpdate
  bool restAfterTick = false;

 protected:
  void FixedUpdate() override {
    journal->push_back(label);
    if (wakes) wakes->SetResting(false);
    if (restAfterTick) SetResting(true);
  }
};

struct RestingTest : ::testing::Test {
  Engine engine;
  Journal journal;
  Ticker* Add(const char* name) {
    auto* go = GameObject::Create(name);
    return go->AddComponent<Ticker>(&journal, name);
  }
  Journal Frame() {
    journal.clear();
    engine.Step(engine.time.fixedDeltaTime);
    return journal;
  }
};

TEST_F(RestingTest, RestingSkipsTheHooksUntilWokenAndKeepsTheOrder) {
  engine.time.fixedDeltaTime = 0.02f;
  auto* a = Add("a");
  auto* b = Add("b");
  auto* c = Add("c");
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c"}));
  b->SetResting(true);
  EXPECT_TRUE(b->IsResting());
  EXPECT_EQ(Frame(), (Journal{"a", "c"}));
  EXPECT_EQ(Frame(), (Journal{"a", "c"}));
  b->SetResting(false);
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c"})) << "back in its own place, not at the end";
  a->SetResting(true);
  c->SetResting(true);
  EXPECT_EQ(Frame(), (Journal{"b"}));
}

TEST_F(RestingTest, WokenByAnEarlierComponentItRunsInTheSameStep) {
  engine.time.fixedDeltaTime = 0.02f;
  auto* a = Add("a");
  auto* b = Add("b");
  b->restAfterTick = true;
  Frame();  // b runs once, then rests
  EXPECT_EQ(Frame(), (Journal{"a"}));
  a->wakes = b;
  EXPECT_EQ(Frame(), (Journal{"a", "b"}));
  // Waking an earlier one from a later one reaches it in the next step only.
  a->wakes = nullptr;
  a->restAfterTick = true;
  b->restAfterTick = false;
  b->SetResting(false);
  EXPECT_EQ(Frame(), (Journal{"a", "b"}));
  b->wakes = a;
  EXPECT_EQ(Frame(), (Journal{"b"}));
  EXPECT_EQ(Frame(), (Journal{"a", "b"}));
}

TEST_F(RestingTest, RestingSurvivesDisablingAndCompaction) {
  engine.time.fixedDeltaTime = 0.02f;
  std::vector<Ticker*> many;
  for (int i = 0; i < 600; ++i) many.push_back(Add("t"));
  auto* last = Add("last");
  last->SetResting(true);
  // Destroying most of the others compacts the lists at the end of the frame.
  for (int i = 0; i < 590; ++i) Destroy(many[static_cast<std::size_t>(i)]->gameObject());
  engine.Step(0.02);
  EXPECT_EQ(Frame().size(), 10u) << "the resting one stays out after compaction";
  last->gameObject()->SetActive(false);
  last->SetResting(false);
  EXPECT_EQ(Frame().size(), 10u) << "awake but inactive";
  last->gameObject()->SetActive(true);
  const Journal j = Frame();
  ASSERT_EQ(j.size(), 11u);
  EXPECT_EQ(j.back(), "last");
}

}  // namespace
