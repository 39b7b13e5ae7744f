// The addressable animator: streams of clips, loops and exit times, the finished rule, shared preloaded
// nodes, and clips let go right after their use. Clips are the content's ("walk" 0.5 s, "run" 0.3 s,
// "tati" 1.2 s), stepped in fixed steps of 0.02 s.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "puppet/AddressableAnimator.h"
#include "tests/puppet/PuppetTestSupport.h"

namespace puppet::test {
namespace {

struct AnimatorScene : PuppetScene {
  AddressableAnimator* anim = nullptr;

  // The object stays inactive until its fields are filled, so that start-up sees the template, the
  // preload list and the default label. The constructor returns only after stepping until the
  // animator has started.
  explicit AnimatorScene(std::vector<std::string> preload = {}, std::string defaultAnimation = "") {
    auto* go = engine::GameObject::Create("Body");
    go->SetActive(false);
    go->AddComponent<engine::Animator>();
    anim = go->AddComponent<AddressableAnimator>();
    // The label takes the place of {0}, so "walk" loads puppet/anim/walk.json, the path used in
    // the reference counts below.
    anim->m_animAddressTemplate = "puppet/anim/{0}.json";
    anim->m_preloadAnimations = std::move(preload);
    anim->defaultAnimation = std::move(defaultAnimation);
    go->SetActive(true);
    StepUntil([&] { return anim->IsStarted(); });
  }
  // Allows 20 steps, 0.4 s, for the clip to load and take over, and returns false if it has not.
  bool PlayingAfterLoad(const std::string& label) {
    return StepUntil([&] { return anim->GetCurrentAnimName() == label; }, 20);
  }
};

TEST(AddressableAnimatorTest, BeforeAnythingHasPlayedItIsFinishedAndNamesNothing) {
  AnimatorScene s;
  EXPECT_TRUE(s.anim->IsFinish());
  EXPECT_EQ(s.anim->GetCurrentAnimName(), "");
  EXPECT_FLOAT_EQ(s.anim->NormalizedTime(), 0.0f);
}

TEST(AddressableAnimatorTest, OnceThenLoopingFollowerFinishesAfterTheFollowersFirstLoop) {
  AnimatorScene s;
  // The arguments are label, blending time and exit time. A blending time of -1 takes the default;
  // an exit time of 1 gives way after one play, and -1 loops without end.
  s.anim->NewStream("walk", -1, 1);
  s.anim->AddStream("run", -1, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("walk"));
  EXPECT_TRUE(s.anim->animator()->IsInTransition(0)) << "cross-fading in over the default 0.15 s";
  // Eight steps make 0.16 s, just past the 0.15 s of blending but well inside the 0.5 s of walk.
  s.Step(8);
  EXPECT_FALSE(s.anim->animator()->IsInTransition(0));
  EXPECT_FALSE(s.anim->IsFinish());
  // 0.5 s of walk, then run takes over at walk's end.
  ASSERT_TRUE(s.StepUntil([&] { return s.anim->GetCurrentAnimName() == "run"; }, 40));
  // The count belongs to the current clip, so walk's completed play does not carry over to run.
  EXPECT_EQ(s.anim->TimesPlayed(), 0);
  EXPECT_FALSE(s.anim->IsFinish());
  // A looping last clip counts as finished once its first loop is done, here after 0.3 s; the 30
  // steps allow 0.6 s.
  ASSERT_TRUE(s.StepUntil([&] { return s.anim->IsFinish(); }, 30));
  EXPECT_EQ(s.anim->TimesPlayed(), 1);
  EXPECT_EQ(s.anim->GetCurrentAnimName(), "run");
}

TEST(AddressableAnimatorTest, ALoneNodeHoldsAtItsExitOrLoopsForEver) {
  const struct {
    float exitTime;
    bool finishes;
  } cases[] = {{1, false}, {-1, true}};
  // With nothing queued behind it, a clip with an exit time holds at that point and is not
  // finished, whereas an endless loop is.
  for (const auto& c : cases) {
    AnimatorScene s;
    s.anim->NewStream("run", 0, c.exitTime);
    ASSERT_TRUE(s.PlayingAfterLoad("run"));
    s.Step(100);  // 2 s: more than five plays of run
    EXPECT_EQ(s.anim->IsFinish(), c.finishes) << c.exitTime;
    if (c.finishes) {
      EXPECT_GE(s.anim->TimesPlayed(), 5) << "counts its loops";
    } else {
      EXPECT_EQ(s.anim->TimesPlayed(), 0);
      // One step is 0.02 / 0.3, about 0.067 of the clip, so the tolerance allows the counter to
      // stop one step off the end.
      EXPECT_NEAR(s.anim->NormalizedTime(), 1.0f, 0.07f) << "holds its counter at the end of the first play";
      EXPECT_TRUE(s.anim->IsHolding());
    }
  }
}

TEST(AddressableAnimatorTest, AnExitAtOneAndAHalfLoopsGivesWayMidClip) {
  AnimatorScene s;
  s.anim->NewStream("walk", 0, 1.5f);
  s.anim->AddStream("run", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("walk"));
  // Counting starts once walk is current, so its loading time does not enter into the result.
  const auto start = s.eng.time.frameCount;
  ASSERT_TRUE(s.StepUntil([&] { return s.anim->GetCurrentAnimName() == "run"; }, 60));
  // 0.75 s of walk (one loop and a half) at 0.02 s a step, plus the steps of the loop's end and the change.
  const auto steps = s.eng.time.frameCount - start;
  // 0.75 / 0.02 is 37.5, so at least 38 steps are needed. The upper bound leaves six more for the
  // loop's end and the change.
  EXPECT_GE(steps, 38);
  EXPECT_LE(steps, 44);
}

TEST(AddressableAnimatorTest, QueuingARegisteredLabelTwiceSharesOneNodeWithTheLaterSettings) {
  AnimatorScene s({"tati", "walk"});
  const AnimNode* tati = s.anim->Registered("tati");
  ASSERT_NE(tati, nullptr);
  EXPECT_FALSE(tati->isVolatile);
  ASSERT_TRUE(s.PlayingAfterLoad("tati")) << "the default request: the first preload label";
  s.anim->NewStream("walk", 0.3f, 2);
  s.anim->AddStream("walk", 0.05f, -1);
  // Two places in the queue but a single node behind them: the second call's 0.05 and -1 replace
  // the 0.3 and 2 of the first, for both plays.
  EXPECT_EQ(s.anim->WaitingCount(), 2u);
  const AnimNode* walk = s.anim->Registered("walk");
  EXPECT_FLOAT_EQ(walk->blendingTime, 0.05f);
  EXPECT_FLOAT_EQ(walk->exitTime, -1.0f);
  EXPECT_FLOAT_EQ(tati->blendingTime, 0.0f) << "the default request plays without blending";
}

TEST(AddressableAnimatorTest, AClipIsLetGoRightAfterItsUseUnlessItIsPreloaded) {
  AnimatorScene s({"tati"});
  auto& assets = engine::Assets::Get();
  ASSERT_TRUE(s.PlayingAfterLoad("tati"));
  s.anim->NewStream("walk", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("walk"));
  EXPECT_EQ(assets.RefCount("puppet/anim/walk.json"), 1);
  s.anim->NewStream("run", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("run"));
  // Going back to tati makes run the previous clip and walk the one before it, which is the point
  // at which walk's clip must be released.
  s.anim->NewStream("tati", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("tati"));
  s.Step(3);
  EXPECT_EQ(assets.RefCount("puppet/anim/walk.json"), 0) << "walk went out two clips ago";
  EXPECT_EQ(assets.RefCount("puppet/anim/run.json"), 1) << "run is the previous clip, still cross-fading";
  // One reference although tati is both preloaded and playing, so playing a preloaded clip takes
  // no second hold.
  EXPECT_EQ(assets.RefCount("puppet/anim/tati.json"), 1);
  engine::Destroy(s.anim->gameObject());
  // After the destruction both holds must be gone, the preloaded one as well as that of the clip
  // being faded out.
  s.Step(2);
  EXPECT_EQ(assets.RefCount("puppet/anim/tati.json"), 0);
  EXPECT_EQ(assets.RefCount("puppet/anim/run.json"), 0);
}

TEST(AddressableAnimatorTest, ANodeDroppedWhileItsClipStillLoadsLetsGoOfItOnArrival) {
  AnimatorScene s;
  s.anim->NewStream("walk", 0, -1);
  // No step lies between the two calls, so walk's node is dropped while its load is still under
  // way.
  s.anim->NewStream("run", 0, -1);  // before walk's clip has come
  ASSERT_TRUE(s.PlayingAfterLoad("run"));
  s.Step(3);
  EXPECT_EQ(engine::Assets::Get().RefCount("puppet/anim/walk.json"), 0);
  // Nothing pending means that walk's load did end, so the zero above is a release and not a clip
  // yet to arrive.
  EXPECT_EQ(engine::Assets::Get().PendingCount(), 0u);
}

TEST(AddressableAnimatorTest, RandomAnimPlaysTheThreeMotionsOnceEachInSomeOrder) {
  AnimatorScene s;
  s.anim->RandomAnim();
  std::vector<std::string> seen;
  // The three clips last 2 s together and 300 steps allow 6 s, which leaves room for loading.
  for (int i = 0; i < 300 && seen.size() < 3; ++i) {
    s.Step(1);
    const std::string now = s.anim->GetCurrentAnimName();
    // A name is recorded only when it changes, and the empty one before the first clip is skipped.
    // A motion coming back after another would fill a place and make the comparison fail.
    if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"run", "tati", "walk"}));
  // 2 s is longer than the longest clip, 1.2 s, so whichever motion came last has had time to end.
  s.Step(100);
  EXPECT_TRUE(s.anim->IsHolding()) << "the last one plays once and holds";
}

TEST(AddressableAnimatorTest, AClipThatCannotLoadBlocksItsStreamWhileTheCurrentOneKeepsPlaying) {
  AnimatorScene s;
  s.anim->NewStream("walk", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("walk"));
  s.anim->NewStream("no_such_motion", -1, 1);
  s.anim->AddStream("run", -1, -1);
  // The queue does not skip the failed clip to reach run: after 1.2 s walk still loops and the
  // change is still requested.
  s.Step(60);
  EXPECT_EQ(s.anim->GetCurrentAnimName(), "walk");
  EXPECT_TRUE(s.anim->TransitRequested());
  s.anim->NewStream("run", 0, -1);
  EXPECT_TRUE(s.PlayingAfterLoad("run")) << "a new stream replaces the blocked one";
}

TEST(AddressableAnimatorTest, WaitForAnimationEndsOnceTheNormalisedTimeIsReached) {
  AnimatorScene s;
  s.anim->NewStream("run", 0, -1);
  ASSERT_TRUE(s.PlayingAfterLoad("run"));
  // The normalised time goes on counting across loops, so 2.5 means 0.75 s of run. The 30 steps
  // below reach 0.6 s, about 2.0, and the wait must still be open.
  engine::Task<void> wait = s.anim->WaitForAnimation(2.5f);
  s.Step(30);
  EXPECT_FALSE(wait.IsCompleted());
  EXPECT_TRUE(s.StepUntil([&] { return wait.IsCompleted(); }, 30));
  EXPECT_GE(s.anim->NormalizedTime(), 2.5f);
}

}  // namespace
}  // namespace puppet::test
