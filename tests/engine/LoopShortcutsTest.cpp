// What the loop and the input remember between calls must follow every change: the run bits of a component
// its own engine keeps (also when another engine is current), a component destroyed in the middle of a phase,
// the input of the engine asked (engines come and go), and the per-frame input records after quiet frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Adds one to an int the test owns on each Update, so the count can still be read after the
// component itself has been destroyed.
class Counter : public Component {
 public:
  explicit Counter(int* count) : count_(count) {}
  Counter* destroys = nullptr;  // destroyed from this one's Update

 protected:
  void Update() override {
    ++*count_;
    // This repeats on every Update while the pointer is set, so the test has to clear it before a
    // later step, when the target is already gone.
    if (destroys) Destroy(destroys);
  }

 private:
  int* count_;
};

TEST(LoopShortcutsTest, RestingAndWakingReachTheComponentsOwnEngineWhileAnotherIsCurrent) {
  Engine outer;
  int count = 0;
  // Create names no engine, so the object belongs to the one current here, the outer engine.
  auto* c = GameObject::Create("c")->AddComponent<Counter>(&count);
  outer.Step(0.01);
  ASSERT_EQ(count, 1);
  {
    // Constructing an engine makes it current until the closing brace, so the resting change below
    // is made while the component's own engine is not the current one.
    Engine inner;
    c->SetResting(true);
  }
  outer.Step(0.01);
  EXPECT_EQ(count, 1) << "rested while the inner engine was current";
  {
    Engine inner;
    c->SetResting(false);
    // Switching off and on again must leave the component listed once: the next frame takes the
    // count from 1 to 2, not to 3.
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
  outer.Step(0.01);
  EXPECT_EQ(count, 2);
}

TEST(LoopShortcutsTest, AComponentOrObjectDestroyedDuringThePhaseIsNotCalledAfterIt) {
  Engine engine;
  int first = 0, second = 0, third = 0;
  auto* a = GameObject::Create("a")->AddComponent<Counter>(&first);
  auto* b = GameObject::Create("b")->AddComponent<Counter>(&second);
  auto* childOwner = GameObject::Create("owner");
  // The third counter sits on a child of the owner, so destroying the owner below has to reach it
  // through the hierarchy.
  GameObject::Create("c", childOwner->transform())->AddComponent<Counter>(&third);
  // The first counter was registered before the second, so its Update runs first and destroys the
  // second before that one's turn comes.
  a->destroys = b;
  engine.Step(0.01);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "destroyed earlier in the same phase";
  EXPECT_EQ(third, 1);
  a->destroys = nullptr;
  Destroy(childOwner);  // the child's component goes with it
  engine.Step(0.01);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(third, 1);
}

TEST(LoopShortcutsTest, EachEngineReadsItsOwnInputAndANewEngineStartsClear) {
  {
    Engine first;
    // An injected event shows in the queries only after a Step has read it, hence the step before
    // each check of a pressed button.
    Input::InjectMouseButton(0, true, {1, 2});
    first.Step(0.01);
    EXPECT_TRUE(Input::GetMouseButton(0));
    {
      Engine nested;
      EXPECT_FALSE(Input::GetMouseButton(0)) << "the nested engine has an input of its own";
      Input::InjectMouseButton(1, true, {0, 0});
      nested.Step(0.01);
      EXPECT_TRUE(Input::GetMouseButton(1));
    }
    // With the nested engine gone, the static queries answer for the first one again: button 0 is
    // still held, and the nested press of button 1 has not leaked into it.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
  }
  // Input remembered by the engine's address alone would take this one for the first and report
  // button 0 as still held.
  Engine second;  // may sit where the first one was
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(LoopShortcutsTest, AfterQuietFramesAPressAndItsReleaseAreStillSeenOnceEach) {
  Engine engine;
  // Frames without events leave the per-frame records empty, so the press below has to bring them
  // back into use.
  for (int i = 0; i < 3; ++i) engine.Step(0.01);
  Input::InjectMouseButton(0, true, {5, 5});
  Input::InjectKey(KeyCode::A, true);
  engine.Step(0.01);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  // Two events were injected, but the key is not a pointer event, so one is listed.
  EXPECT_EQ(Input::pointerEvents().size(), 1u);
  engine.Step(0.01);
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a press is news for one frame";
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::pointerEvents().empty());
  // A held button with no new event makes another quiet frame, so the release is also tested
  // coming out of one.
  engine.Step(0.01);
  Input::InjectMouseButton(0, false, {5, 5});
  engine.Step(0.01);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  engine.Step(0.01);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::InjectTouch(2, TouchPhase::Began, {1, 1});
  engine.Step(0.01);
  Input::InjectTouch(2, TouchPhase::Ended, {1, 1});
  engine.Step(0.01);
  EXPECT_EQ(Input::touchCount(), 1) << "an ended touch is reported in the frame it ended";
  engine.Step(0.01);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(LoopShortcutsTest, ARestingReaderWakesOnceOnTheFrameEventsArriveBeforeItsUpdate) {
  Engine engine;
  int count = 0, gone = 0;
  auto* reader = GameObject::Create("reader")->AddComponent<Counter>(&count);
  auto* doomed = GameObject::Create("doomed")->AddComponent<Counter>(&gone);
  // Both counters run once here, which is why the later checks start from 1.
  engine.Step(0.01);
  for (Counter* c : {reader, doomed}) {
    c->SetResting(true);
    Input::WakeOnEvents(*c);
  }
  // Destroyed while its wake request is still pending: the key event below must pass it over, and
  // its count stays at 1.
  Destroy(doomed->gameObject());
  engine.Step(0.01);
  engine.Step(0.01);
  EXPECT_EQ(count, 1) << "quiet frames leave it resting";
  Input::InjectKey(KeyCode::A, true);
  engine.Step(0.01);
  EXPECT_EQ(count, 2) << "woken before the Update phase of the frame that reads the key";
  EXPECT_FALSE(reader->IsResting());
  // It rests again without a new WakeOnEvents call, so the key release finds no request and the
  // count stays at 2.
  reader->SetResting(true);
  Input::InjectKey(KeyCode::A, false);
  engine.Step(0.01);
  EXPECT_EQ(count, 2) << "a wake is asked for once";
  EXPECT_EQ(gone, 1);
}

TEST(LoopShortcutsTest, ReparentingCarriesTheActiveStateDownTheWholeSubtree) {
  Engine engine;
  int count = 0;
  auto* on = GameObject::Create("on");
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  auto* child = GameObject::Create("child", on->transform());
  auto* grandchild = GameObject::Create("grandchild", child->transform());
  auto* leaf = grandchild->AddComponent<Counter>(&count);
  child->transform()->SetParent(on->transform(), false);  // same parent: nothing changes
  child->transform()->SetParent(off->transform(), false);
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_FALSE(leaf->isActiveAndEnabled());
  engine.Step(0.01);
  EXPECT_EQ(count, 0);
  // An object is active in the hierarchy only if its own flag and those of all its ancestors are
  // on, so moving it under an active parent is not enough here.
  child->SetActive(false);
  child->transform()->SetParent(on->transform(), false);  // still off by its own flag
  EXPECT_FALSE(grandchild->activeInHierarchy());
  child->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  EXPECT_TRUE(leaf->isActiveAndEnabled());
  engine.Step(0.01);
  EXPECT_EQ(count, 1);
}

}  // namespace
