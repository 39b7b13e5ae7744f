#include <gtest/gtest.h>

#include "DialogTestSupport.h"

namespace {

using namespace engine;

struct Faded {
  GameObject* go;
  ui::InOutHelper* io;
  CanvasGroup* group;
};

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
  Destroy(f.go);
  ASSERT_TRUE(s.Finish(in, 30));
  EXPECT_TRUE(in.IsCanceled());
}

}  // namespace
