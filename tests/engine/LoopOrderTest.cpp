// The loop visits components and animators in a stable order however many rest or sit disabled: a long
// component list keeps registration order across rests and wakes made during the phase, and a disabled
// animator comes back in the place it had among the others.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class Stepper : public Component {
 public:
  Stepper(Journal* j, int i) : journal(j), index(i) {}
  Journal* journal;
  int index;
  std::vector<Stepper*> wakes, rests;  // changed from this one's Update
  bool addsOne = false;                // registers a new stepper from its Update

 protected:
  void Update() override {
    journal->push_back(std::to_string(index));
    for (auto* s : wakes) s->SetResting(false);
    for (auto* s : rests) s->SetResting(true);
    if (addsOne) {
      addsOne = false;
      GameObject::Create("late")->AddComponent<Stepper>(journal, 999);
    }
  }
};

TEST(LoopOrderTest, ManyComponentsKeepTheirOrderAcrossRestsAndWakesWithinAPhase) {
  Engine engine;
  Journal journal;
  std::vector<Stepper*> s;
  for (int i = 0; i < 130; ++i) s.push_back(GameObject::Create("s")->AddComponent<Stepper>(&journal, i));
  engine.Step(0.02);
  for (int i = 0; i < 130; ++i)
    if (i != 5 && i != 64 && i != 100) s[static_cast<std::size_t>(i)]->SetResting(true);
  journal.clear();
  engine.Step(0.02);
  EXPECT_EQ(journal, (Journal{"5", "64", "100"}));
  // From 5: wake later ones in this word and the next two, rest a later one; from 100: wake an earlier one.
  s[5]->wakes = {s[63], s[70], s[129]};
  s[5]->rests = {s[100]};
  s[64]->addsOne = true;
  s[70]->wakes = {s[2]};
  journal.clear();
  engine.Step(0.02);
  EXPECT_EQ(journal, (Journal{"5", "63", "64", "70", "129"})) << "the new one waits for the next frame";
  s[5]->wakes.clear();
  s[5]->rests.clear();
  s[70]->wakes.clear();
  journal.clear();
  engine.Step(0.02);
  EXPECT_EQ(journal, (Journal{"2", "5", "63", "64", "70", "129", "999"}));
}

const char* kTicking = R"({
  "name": "Ticking",
  "clips": [ {"name": "Tick", "length": 0.125, "loop": true, "events": [ {"time": 0.0625, "function": "Ticked"} ]} ],
  "layers": [ {"name": "Base Layer", "default": "Tick", "states": [ {"name": "Tick"} ]} ]
})";

struct AnimatorOrderTest : ::testing::Test {
  void SetUp() override {
    Log::SetConsoleOutput(false);
    std::string error;
    controller = AnimatorController::FromJsonText(kTicking, &error);
    ASSERT_TRUE(controller) << error;
  }
  Animator* Make(const std::string& name) {
    auto* a = GameObject::Create(name)->AddComponent<Animator>();
    a->SetController(controller);
    subs.push_back(a->AddEventHandler("Ticked", [this, name](const AnimationEvent&) {
      journal.push_back(name);
      if (auto it = onTick.find(name); it != onTick.end()) {
        auto f = std::move(it->second);
        onTick.erase(it);
        f();
      }
    }));
    return a;
  }
  Journal Frame() {
    journal.clear();
    engine.Step(0.125);
    return journal;
  }
  Engine engine;
  std::shared_ptr<AnimatorController> controller;
  Journal journal;
  std::vector<Subscription> subs;
  std::map<std::string, std::function<void()>> onTick;  // run once from that animator's next event
};

TEST_F(AnimatorOrderTest, ADisabledAnimatorReturnsToItsPlace) {
  auto* a = Make("a");
  auto* b = Make("b");
  Make("c");
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c"}));
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Frame(), (Journal{"a", "c"}));
  EXPECT_EQ(Frame(), (Journal{"a", "c"}));
  Make("d");
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c", "d"}));
  // Enabled from an earlier animator's event it runs in the same frame; from a later one's, the next frame.
  b->gameObject()->SetActive(false);
  Frame();
  onTick["a"] = [b] { b->gameObject()->SetActive(true); };
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c", "d"}));
  b->gameObject()->SetActive(false);
  Frame();
  onTick["c"] = [b] { b->gameObject()->SetActive(true); };
  EXPECT_EQ(Frame(), (Journal{"a", "c", "d"}));
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c", "d"}));
  // Disabled and enabled again from its own neighbours' events within one frame.
  onTick["a"] = [b] { b->gameObject()->SetActive(false); };
  onTick["c"] = [b] { b->gameObject()->SetActive(true); };
  EXPECT_EQ(Frame(), (Journal{"a", "c", "d"}));
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c", "d"}));
  a->gameObject()->SetActive(false);
  Frame();
  Destroy(a->gameObject());
  EXPECT_EQ(Frame(), (Journal{"b", "c", "d"}));
}

}  // namespace
