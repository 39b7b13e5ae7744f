/*
 * Checks the tween library: ease curves, single tweens, sequences, loops, kills, awaiting and
 * paths. Apart from the ease and curve checks, a test starts tweens, steps the engine in eighths
 * of a second, and compares the value reached and the callbacks run with numbers worked out by
 * hand. Tweens belong to the engine's manager, so they advance just when the engine steps. The
 * returned handles are used to stop, await or query them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so times add up without rounding

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    // With linear easing the expected values are plain fractions of the way, such as 5 halfway
    // from 0 to 10. Another default would shift every midpoint below.
    TweenManager::Of(engine).defaultEase = Ease::Linear;
  }
  void Step(float seconds) {
    // Whole frames are run, so a span between two frames is rounded up: 0.3 takes three frames
    // (0.375), 0.6 takes five (0.625) and 1.1 takes nine (1.125). Several tests use this to step
    // just past an end.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  Engine engine;
};

// Something with an opacity, as a drawn component would be.
class Fader : public Component, public IAlphaTarget {
 public:
  float alpha() const override { return a; }
  void SetAlpha(float v) override { a = v; }
  float a = 1;
};

TEST(EaseTest, KnownValuesAndEnds) {
  struct Case {
    const char* name;
    float t, expected;
  };
  // The In and Out forms of a curve mirror each other, so their values at 0.5 add up to 1:
  // 0.292893 + 0.707107 for sine, -0.015625 + 1.015625 for elastic. Back and elastic leave the
  // range 0 to 1 on the way, which a clamp inside the curve would break.
  const Case cases[] = {
      {"Linear", 0.5f, 0.5f},       {"InSine", 0.5f, 0.292893f},  {"OutSine", 0.5f, 0.707107f},
      {"InOutSine", 0.25f, 0.146447f}, {"InQuad", 0.5f, 0.25f},   {"OutQuad", 0.5f, 0.75f},
      {"InOutQuad", 0.25f, 0.125f}, {"InOutQuad", 0.75f, 0.875f}, {"InCubic", 0.5f, 0.125f},
      {"OutCubic", 0.5f, 0.875f},   {"InOutCubic", 0.25f, 0.0625f}, {"InQuart", 0.5f, 0.0625f},
      {"OutQuart", 0.5f, 0.9375f},  {"InQuint", 0.5f, 0.03125f},  {"OutQuint", 0.5f, 0.96875f},
      {"InExpo", 0.5f, 0.03125f},   {"OutExpo", 0.5f, 0.96875f},  {"InOutExpo", 0.5f, 0.5f},
      {"InCirc", 0.5f, 0.133975f},  {"OutCirc", 0.5f, 0.866025f}, {"InOutCirc", 0.5f, 0.5f},
      {"OutElastic", 0.5f, 1.015625f}, {"InElastic", 0.5f, -0.015625f}, {"InOutElastic", 0.5f, 0.5f},
      {"InBack", 0.5f, -0.0876975f}, {"OutBack", 0.5f, 1.0876975f}, {"InOutBack", 0.5f, 0.5f},
      {"OutBounce", 0.5f, 0.765625f}, {"InBounce", 0.5f, 0.234375f}, {"InOutBounce", 0.5f, 0.5f},
      {"Flash", 1.0f / 3, 1.0f},    {"Flash", 2.0f / 3, 0.0f},    {"InFlash", 2.0f / 3, 2.0f / 9},
      {"OutFlash", 1.0f / 3, 7.0f / 9}, {"InOutFlash", 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    auto e = EaseFromName(c.name);
    // The lookup is dereferenced next, so a missing name has to end the test here.
    ASSERT_TRUE(e) << c.name;
    EXPECT_NEAR(EaseValue(*e, c.t), c.expected, 1e-4f) << c.name << " at " << c.t;
  }
  // Every curve meets both ends and its name round-trips.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
    EXPECT_FLOAT_EQ(EaseValue(e, 0), 0) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 1), 1) << EaseName(e);
    // A curve that jumped to 1 at the very last instant would pass the two checks above; this one
    // asks that it is already close just before.
    EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, e == Ease::Flash || e == Ease::OutFlash ? 0.02f : 0.05f) << EaseName(e);
  }
  // The loop above casts 0 to 34 to Ease, so the values must stay contiguous. A new curve has to
  // raise this number.
  EXPECT_EQ(kEaseCount, 35);
  // Names match exactly: case, a trailing space and an empty name all make the lookup fail.
  for (const char* bad : {"linear", "outQuad", "OutQuad ", "", "Smooth"}) EXPECT_FALSE(EaseFromName(bad)) << bad;
}

TEST_F(TweenTest, MoveReachesItsEndOnceAndPicksUpWhereThePreviousEnded) {
  auto* go = GameObject::Create("mover");
  int completions = 0;
  auto t = tween::Move(go->transform(), {10, 0, 0}, 1).OnComplete([&] { ++completions; });
  Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 5, 1e-4);
  EXPECT_TRUE(t.IsActive());
  // Five frames take the time to 1.125, past the duration of 1. The position must stop at 10 and
  // the completion must run once.
  Step(0.6f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  // A tween created at once but delayed reads its start when it starts.
  tween::Move(go->transform(), {20, 0, 0}, 1);
  // Both tweens are created while the object stands at 10. Had this one taken its start then, it
  // would be at 5 halfway through; taking it after the delay, it runs from 20 and passes 10.
  tween::Move(go->transform(), {0, 0, 0}, 1).SetDelay(1);
  Step(1.0f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 20);
  Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 10, 1e-3);
  Step(1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 0);
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertAndCallbacks) {
  auto* a = GameObject::Create("a");
  std::vector<std::string> log;
  // Stamps the frame number instead of a time, so the log shows the order of the callbacks as well
  // as the exact frame of each.
  auto stamp = [&](const char* what) { log.push_back(std::string(what) + "@" + std::to_string(engine.time.frameCount)); };
  auto seq = Sequence::Create();
  seq.Append(tween::LocalMove(a->transform(), {1, 0, 0}, 1));       // 0..1
  seq.Join(tween::Scale(a->transform(), 2.0f, 0.5f));                // 0..0.5
  seq.AppendInterval(0.5f);                                         // 1..1.5
  seq.AppendCallback([&] { stamp("cb"); });                          // 1.5
  seq.Append(tween::LocalMove(a->transform(), {1, 3, 0}, 1));       // 1.5..2.5
  // Placed at an absolute time, it neither moves the append position nor lengthens the sequence:
  // the duration stays 1 + 0.5 + 1 = 2.5.
  seq.InsertCallback(0.2f, [&] { stamp("early"); });
  seq.OnComplete([&] { stamp("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

  Step(0.5f);
  EXPECT_NEAR(a->transform()->localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(a->transform()->localScale().x, 2.0f, 1e-4);
  Step(1.0f);  // t = 1.5
  EXPECT_NEAR(a->transform()->localPosition().x, 1, 1e-4);
  EXPECT_NEAR(a->transform()->localPosition().y, 0, 1e-4);  // the second move has only just begun
  Step(0.5f);  // t = 2.0: the second move started from where the first ended
  EXPECT_NEAR(a->transform()->localPosition().y, 1.5f, 1e-3);
  Step(0.6f);
  EXPECT_NEAR(a->transform()->localPosition().y, 3, 1e-4);
  // A callback runs on the first frame that reaches its time: 0.2 is passed on frame 2 (0.25), 1.5
  // is met on frame 12 and 2.5 on frame 20.
  EXPECT_EQ(log, (std::vector<std::string>{"early@2", "cb@12", "done@20"}));
  EXPECT_FALSE(seq.IsActive());
  // The members must be gone from the manager too, not just the sequence that held them.
  EXPECT_EQ(TweenManager::Of(engine).ActiveCount(), 0u);
}

TEST_F(TweenTest, YoyoNestedAndKilledSequences) {
  auto* a = GameObject::Create("a");
  int crossings = 0;
  auto yoyo = Sequence::Create();
  yoyo.Append(tween::Move(a->transform(), {1, 0, 0}, 1)).InsertCallback(0.5f, [&] { ++crossings; });
  yoyo.SetLoops(2, LoopType::Yoyo);
  // The second loop runs backwards, so 1.5 is position 0.5 again. That lands exactly on the
  // callback's time, which must count as a crossing.
  Step(1.5f);
  EXPECT_NEAR(a->transform()->position().x, 0.5f, 1e-4);  // on its way back
  EXPECT_EQ(crossings, 2);                                 // passed the callback both ways
  Step(0.5f);
  EXPECT_NEAR(a->transform()->position().x, 0, 1e-4);
  EXPECT_TRUE(yoyo.IsComplete());

  float v = 0;
  auto inner = Sequence::Create();
  inner.Append(tween::Value(0.0f, 1.0f, 1, [&](float x) { v = x; }));
  auto outer = Sequence::Create();
  outer.AppendInterval(0.5f).Append(inner);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  // The inner sequence starts at 0.5 of the outer one, so after 1.0 its value is halfway.
  Step(1.0f);
  EXPECT_NEAR(v, 0.5f, 1e-4);

  // Killing a sequence ends its members too, so a task awaiting one of them goes on.
  auto member = tween::Value(0.0f, 1.0f, 1, [](float) {});
  auto holder = Sequence::Create();
  holder.AppendInterval(1).Append(member);
  auto waiting = member.ToTask();
  // Just 0.125 has passed and the member is placed at 1, so it is killed before its own turn has
  // come.
  engine.Step(kFrame);
  holder.Kill();
  engine.Step(kFrame);
  EXPECT_FALSE(member.IsActive());
  EXPECT_TRUE(waiting.IsCompleted());
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    float at, expected;
  };
  // Each loop lasts 1. At 1.25 a yoyo is a quarter of the way back, 0.75; at 2.5 an incremental
  // tween has added two whole loops and a half. Running to 9 goes far beyond the three loops: an
  // odd count leaves the yoyo at 1, and the incremental one stops at 3.
  const Case cases[] = {
      {LoopType::Restart, 1.5f, 0.5f},     {LoopType::Restart, 2.25f, 0.25f},  {LoopType::Restart, 9, 1},
      {LoopType::Yoyo, 1.25f, 0.75f},      {LoopType::Yoyo, 2.25f, 0.25f},     {LoopType::Yoyo, 9, 1},
      {LoopType::Incremental, 1.5f, 1.5f}, {LoopType::Incremental, 2.5f, 2.5f}, {LoopType::Incremental, 9, 3},
  };
  for (const auto& c : cases) {
    float v = -1;
    int steps = 0, completions = 0;
    // Ends the tween of the case before, if it still runs, as after the 1.5 and 2.25 cases. Its
    // callbacks refer to locals of that pass, which no longer exist, so it must not be stepped
    // again.
    tween::KillAll();
    auto t = tween::Value(0.0f, 1.0f, 1, [&](float x) { v = x; })
                 .SetLoops(3, c.type)
                 .OnStepComplete([&] { ++steps; })
                 .OnComplete([&] { ++completions; });
    engine.Step(0);  // starts it
    Step(c.at);
    EXPECT_NEAR(v, c.expected, 1e-3) << static_cast<int>(c.type) << " at " << c.at;
    // Past the whole run of three loops, the counts show that a loop's end is reported once for
    // each loop and completion once, however many frames follow.
    if (c.at > 3) {
      EXPECT_EQ(steps, 3);
      EXPECT_EQ(completions, 1);
    }
  }
  // Endless loops never complete on their own; Complete ends the current loop.
  float v = 0;
  bool done = false;
  auto endless = tween::Value(0.0f, 1.0f, 1, [&](float x) { v = x; }).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
  Step(7.5f);
  EXPECT_TRUE(endless.IsActive());
  EXPECT_FALSE(done);
  // There is no last loop to jump to, so this is the way an endless tween gets to run its
  // completion callback.
  endless.Complete();
  EXPECT_TRUE(done);
  EXPECT_FALSE(endless.IsActive());
}

// A value tween hands every step's value to its callback; From, relative ends and incremental loops move
// the value it holds as they move any other.
TEST_F(TweenTest, ValueHandsItsStepsToTheCallback) {
  std::vector<float> seen;
  // From swaps the direction: the value runs from 6 down to 2, in eight steps of 0.5.
  auto t = tween::Value(2.0f, 6.0f, 1, [&](float x) { seen.push_back(x); }).From();
  EXPECT_EQ(seen, (std::vector<float>{6}));  // From jumps to the given end at once
  Step(1);
  EXPECT_EQ(seen, (std::vector<float>{6, 5.5f, 5, 4.5f, 4, 3.5f, 3, 2.5f, 2}));
  EXPECT_TRUE(t.IsComplete());

  seen.clear();
  // Relative makes the end 1 + 2 = 3, a change of 2 per loop of four frames, or 0.5 a frame. The
  // next loop starts at 3 and ends at 5. The frame that closes the first loop reports twice, so
  // eight frames give nine values.
  tween::Value(1.0f, 2.0f, 0.5f, [&](float x) { seen.push_back(x); }).SetRelative().SetLoops(2, LoopType::Incremental);
  Step(1);
  EXPECT_EQ(seen, (std::vector<float>{1.5f, 2, 2.5f, 3, 3, 3.5f, 4, 4.5f, 5}));  // the first loop's end, then the second's start

  std::vector<int> counts;
  tween::Value(0, 10, 0.5f, [&](int x) { counts.push_back(x); });
  Step(0.5f);
  // The exact values are 2.5, 5, 7.5 and 10. Whole numbers are rounded rather than cut off, and
  // 2.5 goes up to 3.
  EXPECT_EQ(counts, (std::vector<int>{3, 5, 8, 10}));
}

TEST_F(TweenTest, KillAndComplete) {
  struct Case {
    const char* name;
    // Takes the handle and the transform, because one case stops the tween through its target and
    // another through its id without touching the handle.
    std::function<void(Tween&, Transform*)> stop;
    float x;
    bool completed, killed;
  };
  // Halfway, a plain kill leaves x at 5 and skips the completion callback, while the completing
  // forms put x on 10 first. The kill callback is expected in each case, after a completion too.
  // The two static forms also return how many tweens they ended.
  const Case cases[] = {
      {"kill", [](Tween& t, Transform*) { t.Kill(); }, 5, false, true},
      {"kill completing", [](Tween& t, Transform*) { t.Kill(true); }, 10, true, true},
      {"complete", [](Tween& t, Transform*) { t.Complete(); }, 10, true, true},
      {"kill by target", [](Tween&, Transform* tr) { EXPECT_EQ(tween::Kill(tr), 1); }, 5, false, true},
      {"kill by id", [](Tween&, Transform*) { EXPECT_EQ(tween::KillById("walk", true), 1); }, 10, true, true},
  };
  for (const auto& c : cases) {
    auto* go = GameObject::Create(c.name);
    bool completed = false, killed = false;
    auto t = tween::Move(go->transform(), {10, 0, 0}, 1)
                 .SetId("walk")
                 .OnComplete([&] { completed = true; })
                 .OnKill([&] { killed = true; });
    Step(0.5f);
    EXPECT_TRUE(tween::IsTweening(go->transform())) << c.name;
    c.stop(t, go->transform());
    // Long enough for the tween to have finished had it still been running, so an x of 5 shows
    // that it really stopped.
    Step(1.0f);
    EXPECT_NEAR(go->transform()->position().x, c.x, 1e-3) << c.name;
    EXPECT_EQ(completed, c.completed) << c.name;
    EXPECT_EQ(killed, c.killed) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
    EXPECT_FALSE(tween::IsTweening(go->transform())) << c.name;
    Destroy(go);
  }
}

TEST_F(TweenTest, TweensOfADeadObjectStopWithoutCallbacks) {
  auto* go = GameObject::Create("doomed");
  auto* fader = go->AddComponent<Fader>();
  auto* other = GameObject::Create("other");
  int updates = 0, completions = 0;
  auto move = tween::Move(go->transform(), {10, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  auto fade = tween::Fade(fader, 0, 1).OnComplete([&] { ++completions; });
  auto seq = Sequence::Create();
  // The first member moves the object that is about to die, the joined one moves an object that
  // lives on.
  seq.Append(tween::Move(go->transform(), {0, 5, 0}, 0.5f)).Join(tween::Move(other->transform(), {0, 5, 0}, 1));
  bool resumed = false;
  // The coroutine reads its captures through the lambda object, so the lambda is kept in a named
  // variable that outlives the wait. Calling a temporary would leave the captures dangling once it
  // suspends.
  auto waiter = [&]() -> Task<void> {
    co_await move;
    resumed = true;
  };
  auto task = waiter();
  Step(0.3f);
  Destroy(go);
  engine.Step(kFrame);  // the object is freed at the end of this frame
  // Taken after the frame in which the object was freed, since updates up to then are allowed.
  // From here on the count must stand still.
  const int seen = updates;
  Step(1.5f);
  EXPECT_EQ(updates, seen);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_TRUE(resumed);  // an awaiting task is not left hanging
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  // The sequence carries on with its living member.
  EXPECT_NEAR(other->transform()->position().y, 5, 1e-4);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScale) {
  float scaled = 0, unscaled = 0;
  tween::Value(0.0f, 1.0f, 1, [&](float v) { scaled = v; });
  tween::Value(0.0f, 1.0f, 1, [&](float v) { unscaled = v; }).SetUpdate(true);
  bool fired = false;
  // The last argument puts the delay on unscaled time, so it fires although the time scale is 0.
  tween::DelayedCall(0.5f, [&] { fired = true; }, true);
  engine.time.timeScale = 0;
  Step(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  EXPECT_TRUE(fired);
  engine.time.timeScale = 2;
  // Two frames of 0.125 at double speed advance the scaled tween by 0.5, from the 0 it was held
  // at.
  Step(0.25f);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
}

TEST_F(TweenTest, AwaitingACancelledTweenKillsIt) {
  float v = 0;
  auto t = tween::Value(0.0f, 1.0f, 1, [&](float x) { v = x; });
  CancellationTokenSource cts;
  auto task = t.ToTask(cts.Token());
  Step(0.3f);
  // Cancelling the token has to reach the tween itself, not just the task that waits for it.
  cts.Cancel();
  Step(0.2f);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(t.IsActive());
  const float frozen = v;
  // Uncancelled, the tween would have run from 0.375 to its end by now, so an unchanged value
  // proves the kill.
  Step(0.5f);
  EXPECT_FLOAT_EQ(v, frozen);

  auto done = tween::Value(0.0f, 1.0f, 0.5f, [](float) {});
  auto finished = done.ToTask();
  Step(0.6f);
  EXPECT_TRUE(finished.IsCompletedSuccessfully());
}

TEST_F(TweenTest, FromRelativeAndRotation) {
  auto* go = GameObject::Create("r");
  go->transform()->SetPosition({1, 0, 0});
  tween::Move(go->transform(), {5, 0, 0}, 1).From();
  EXPECT_FLOAT_EQ(go->transform()->position().x, 5);  // jumps to the start at once
  Step(1.1f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 1);
  tween::Move(go->transform(), {2, 0, 0}, 1).SetRelative();
  Step(1.1f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 3);

  // The shortest way from 350 to 10 degrees passes through 0, not 180.
  go->transform()->SetEulerAngles({0, 0, 350});
  tween::Rotate(go->transform(), {0, 0, 10}, 1);
  Step(0.5f);
  const float z = go->transform()->eulerAngles().z;
  // Halfway is 0 degrees, which may read as slightly above 0 or slightly below 360. Taking the
  // shorter distance accepts both.
  EXPECT_LT(std::min(z, 360 - z), 0.5f);
  Step(0.6f);
  EXPECT_NEAR(go->transform()->eulerAngles().z, 10, 1e-2);
  // Beyond 360 keeps the full turns: a quarter of 720 is a half turn.
  go->transform()->SetEulerAngles({0, 0, 0});
  tween::Rotate(go->transform(), {0, 0, 720}, 1, RotateMode::FastBeyond360);
  Step(0.25f);
  EXPECT_NEAR(go->transform()->eulerAngles().z, 180, 1e-2);
}

TEST_F(TweenTest, PathsPassThroughTheirPoints) {
  const std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};
  PathCurve line(pts, PathType::Linear);
  EXPECT_NEAR(line.length(), 4, 1e-5);
  // The parameter is a share of the length, not of the segments: a quarter of 4 is 1, exactly the
  // corner, and 0.625 is 2.5, so 1.5 up the second side.
  EXPECT_TRUE(line.Evaluate(0.25f) == Vector3(1, 0, 0));
  EXPECT_TRUE(line.Evaluate(0.625f) == Vector3(1, 1.5f, 0));
  PathCurve spline(pts, PathType::CatmullRom, 10);
  // Here the parameter is a segment number plus a fraction, so whole numbers give the given
  // points; 2 is the end of the last segment.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(spline.EvaluateSegment(static_cast<float>(i)) == pts[static_cast<std::size_t>(i)]) << i;
  EXPECT_GT(spline.length(), 4.0f);  // a curve through the corner is longer than the corner
  EXPECT_TRUE(spline.Evaluate(1) == pts.back());

  // The length is measured on the very points EvaluateSegment gives, a segment's last step on the next one's
  // start: summed here the same way, it comes out the same to the bit.
  const std::vector<Vector3> route = {{0.3f, -1.7f, 0}, {2.9f, 0.1f, 0}, {1.1f, 4.3f, 0}, {-2.2f, 2.6f, 0}};
  for (const int resolution : {1, 3, 10}) {
    PathCurve c(route, PathType::CatmullRom, resolution);
    float length = 0;
    Vector3 prev = route.front();
    for (int s = 0; s < 3; ++s)
      for (int i = 1; i <= resolution; ++i) {
        const Vector3 p = c.EvaluateSegment(static_cast<float>(s) + static_cast<float>(i) / static_cast<float>(resolution));
        length += (p - prev).magnitude();
        prev = p;
      }
    // Compared without tolerance: float sums depend on order, so the curve must add the same steps
    // in the same sequence.
    EXPECT_EQ(c.length(), length) << resolution;
  }

  auto* go = GameObject::Create("flyer");
  // The start is not listed; the path begins where the object stands. From the origin the length
  // is 1 + 3 = 4, so half the time is 2 along it, at (1, 1, 0).
  std::vector<Vector3> wps = {{1, 0, 0}, {1, 3, 0}};
  tween::Path(go->transform(), wps, 1, PathType::Linear);
  Step(0.5f);
  EXPECT_TRUE(go->transform()->position() == Vector3(1, 1, 0));  // halfway by distance
  Step(0.6f);
  EXPECT_TRUE(go->transform()->position() == Vector3(1, 3, 0));
}

}  // namespace
