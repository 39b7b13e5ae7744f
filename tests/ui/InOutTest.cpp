/*
 * Runs ui::InOutHelper through CanvasGroup fades and animator states, and checks the active flag,
 * alpha, sounds and callbacks as simulated time advances. MakeFaded and MakeAnimated hand over an
 * inactive panel, so the helper itself has to activate it. A test then starts a transition, steps
 * the scene by a chosen time and often starts the opposite transition before the first has ended.
 * What is left at the end shows which of the two decides the object's state.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace {

using namespace engine;

struct Faded {
  GameObject* go;
  ui::InOutHelper* io;
  CanvasGroup* group;
};

// The fade lasts 0.2 s, so steps of 0.1 s land inside it and steps of 0.4 s lie well past it.
// Sound pair 3 shows up in the played list as "in3" and "out3". The returned pointers are raw and
// dangle once the panel is destroyed.
Faded MakeFaded(uitest::DialogScene& s) {
  auto* go = GameObject::Create<RectTransform>("Panel", s.canvas->transform());
  auto* group = go->AddComponent<CanvasGroup>();
  auto* io = go->AddComponent<ui::InOutHelper>();
  io->m_duration = 0.2f;
  io->m_soundPair = 3;
  go->SetActive(false);
  return {go, io, group};
}

TEST(InOut, OnInDuringAFadeOutWinsAndTheCloseCallbackStillRuns) {
  uitest::DialogScene s;
  auto f = MakeFaded(s);
  f.io->onIn();
  s.Seconds(0.4);
  bool closed = false;
  f.io->onOut(false, [&] { closed = true; });
  // Half of the 0.2 s fade: alpha has dropped below 1, but the fade-out has not ended when onIn
  // interrupts it.
  s.Seconds(0.1);
  ASSERT_LT(f.group->alpha(), 1.0f);
  f.io->onIn();
  EXPECT_EQ(f.group->alpha(), 0.0f) << "the fade-in starts from 0";
  s.Seconds(0.4);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(f.go->activeSelf());
  EXPECT_NEAR(f.group->alpha(), 1.0f, 1e-4);
  EXPECT_EQ(s.sound->played, (std::vector<std::string>{"in3", "out3", "in3"}));
}

// The counterpart of the test above: with the callback form of onOut a later onIn keeps the object
// active, while the task form still deactivates it at its end.
TEST(InOut, OnOutTaskDeactivatesEvenWhenAnInTransitionStartedMeanwhile) {
  uitest::DialogScene s;
  auto f = MakeFaded(s);
  f.io->onIn();
  s.Seconds(0.4);
  auto out = f.io->onOutTask(false);
  s.Seconds(0.05);
  f.io->onIn();
  ASSERT_TRUE(s.Finish(out));
  EXPECT_FALSE(f.go->activeSelf());
}

TEST(InOut, OnOutOnAnInactiveObjectIsSilentAndCallsBack) {
  for (bool kill : {false, true}) {
    uitest::DialogScene s;
    auto f = MakeFaded(s);
    // Taken before onOut, because with kill set the object is destroyed and f.go dangles. The
    // handle turns false instead, so it can be tested in both rounds.
    Handle<GameObject> h = f.go;
    bool closed = false;
    f.io->onOut(kill, [&] { closed = true; });
    s.Frames(2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(s.sound->played.empty());
    EXPECT_EQ(static_cast<bool>(h), !kill);
    if (!kill) {
      EXPECT_FALSE(f.go->activeSelf());
    }
  }
}

// Two onIn calls leave one "in3" in the list: the pending flag mutes the first and is used up by
// it, so the second is heard. That second call also throws away the progress made and sets alpha
// back to 0.
TEST(InOut, PendingSilencesOneTransitionAndASecondOnInRestartsTheFade) {
  uitest::DialogScene s;
  auto f = MakeFaded(s);
  f.io->SetPending(true);
  f.io->onIn();
  EXPECT_FALSE(f.io->Pending());
  s.Seconds(0.1);
  const float midway = f.group->alpha();
  ASSERT_GT(midway, 0.0f);
  f.io->onIn();
  EXPECT_EQ(f.group->alpha(), 0.0f);
  EXPECT_EQ(s.sound->played, (std::vector<std::string>{"in3"}));
}

TEST(InOut, ATransitionOfADestroyedObjectEndsCancelled) {
  uitest::DialogScene s;
  auto f = MakeFaded(s);
  auto in = f.io->onInTask();
  s.Frames(2);
  // Two frames have run, so the transition is under way when its object goes. The task must still
  // finish, as cancelled, or whoever awaits it would hang.
  Destroy(f.go);
  ASSERT_TRUE(s.Finish(in, 30));
  EXPECT_TRUE(in.IsCanceled());
}

struct Animated {
  GameObject* go;
  ui::InOutHelper* io;
  Animator* animator;
};

// A panel whose transitions are animator states of 0.3 s, the animator on a child.
Animated MakeAnimated(uitest::DialogScene& s) {
  std::string error;
  // The controller declares no transitions between its states, so a change from Idle to In or Out
  // has to come from the helper. Idle loops and is the default.
  auto controller = AnimatorController::FromJsonText(R"({"name": "Panel",
      "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "In", "length": 0.3}, {"name": "Out", "length": 0.3}],
      "layers": [{"name": "Base Layer", "default": "Idle",
                  "states": [{"name": "Idle"}, {"name": "In"}, {"name": "Out"}]}]})", &error);
  EXPECT_TRUE(controller) << error;
  auto* go = GameObject::Create<RectTransform>("Panel", s.canvas->transform());
  auto* body = GameObject::Create<RectTransform>("Body", go->transform());
  auto* animator = body->AddComponent<Animator>();
  animator->SetController(controller);
  go->AddComponent<CanvasGroup>();  // ignored in animation mode
  auto* io = go->AddComponent<ui::InOutHelper>();
  io->m_inAnimation = "In";
  io->m_outAnimation = "Out";
  io->m_soundPair = 1;
  go->SetActive(false);
  return {go, io, animator};
}

TEST(InOut, AnimationModePlaysTheStatesAndWaitsForTheirEnd) {
  uitest::DialogScene s;
  auto a = MakeAnimated(s);
  EXPECT_TRUE(a.io->IsAnimationMode());
  EXPECT_EQ(a.io->canvasGroup(), nullptr);

  // onReady activates the panel and freezes it on the first frame of "In". The 0.5 s step is
  // longer than the 0.3 s clip, so a state that was really playing would be far beyond 0.01.
  a.io->onReady();
  s.Seconds(0.5);
  EXPECT_TRUE(a.go->activeSelf());
  EXPECT_TRUE(a.animator->GetCurrentAnimatorStateInfo(0).IsName("In"));
  EXPECT_LT(a.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.01f) << "held at the start";

  // The two 0.2 s steps straddle the clip's end: at 0.2 s the 0.3 s state still runs, at 0.4 s it
  // is over and the task is complete.
  auto in = a.io->onInTask();
  s.Seconds(0.2);
  EXPECT_FALSE(in.IsCompleted());
  s.Seconds(0.2);
  EXPECT_TRUE(in.IsCompleted());
  EXPECT_TRUE(a.io->isIn());

  auto out = a.io->onOutTask(false);
  s.Seconds(0.2);
  EXPECT_TRUE(a.go->activeSelf());
  EXPECT_TRUE(a.animator->GetCurrentAnimatorStateInfo(0).IsName("Out"));
  ASSERT_TRUE(s.Finish(out, 30));
  EXPECT_FALSE(a.go->activeSelf());
  EXPECT_EQ(s.sound->played, (std::vector<std::string>{"in1", "out1"}));
}

TEST(InOut, AnimationModeOnInDuringOnOutKeepsTheObjectAndStillCallsBack) {
  uitest::DialogScene s;
  auto a = MakeAnimated(s);
  a.io->onIn();
  s.Seconds(0.5);
  bool closed = false;
  a.io->onOut(false, [&] { closed = true; });
  s.Seconds(0.1);
  a.io->onIn();  // the out routine ends once its state is left
  s.Seconds(0.5);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(a.go->activeSelf());
  EXPECT_TRUE(a.io->isIn());
}

// A dialog closed while it is still held ready (before its in-transition ran) must still go away.
TEST(InOut, AnimationModeOutTransitionAfterOnReadyEnds) {
  uitest::DialogScene s;
  auto a = MakeAnimated(s);
  a.io->onReady();
  s.Seconds(0.2);
  auto out = a.io->onOutTask(false);
  ASSERT_TRUE(s.Finish(out, 60)) << "the out-transition never ended";
  EXPECT_FALSE(a.go->activeSelf());

  // The same panel goes round again after being deactivated, this time with the callback form and
  // with no frame between onReady and onOut.
  a.io->onReady();
  bool closed = false;
  a.io->onOut(false, [&] { closed = true; });
  s.Seconds(0.5);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(a.go->activeSelf());
}

}  // namespace
