// The headless loop's pacing on a clock of the test's own: frames run freely while nothing outside is
// awaited, keep real time while something is, wake for an answer that comes early, and do not rush to
// make up for frames that a loaded machine made late. The outside work itself is counted from worker
// threads and transfers.
#include <gtest/gtest.h>

#include <future>

#include "engine/Engine.h"
#include "engine/OutsideWork.h"
#include "engine/RealTimePacer.h"
#include "engine/Worker.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// A wall clock that moves only when the pacer sleeps or a frame "computes".
struct FakeWorld {
  double now = 100;
  std::size_t pending = 0;
  double answerAt = -1;  // a piece of outside work ends then (once)
  int sleeps = 0;
  engine::RealTimePacer::World World() {
    return {[this] { return now; }, [this] { return pending; },
            [this](double seconds) {
              ++sleeps;
              if (answerAt >= 0 && answerAt <= now + seconds) {
                now = std::max(now, answerAt);
                answerAt = -1;
                return true;
              }
              now += seconds;
              return false;
            }};
  }
};

TEST(RealTimePacer, FramesRunFreelyUntilTheGameWaitsOutsideThenKeepRealTime) {
  FakeWorld w;
  engine::RealTimePacer pacer(kStep, w.World());
  for (int i = 0; i < 600; ++i) pacer.AfterFrame();
  EXPECT_EQ(w.sleeps, 0);
  EXPECT_DOUBLE_EQ(w.now, 100) << "ten seconds of frames without waiting take no wall time";
  EXPECT_FALSE(pacer.IsWaiting());

  w.pending = 1;
  const double start = w.now;
  for (int i = 0; i < 60; ++i) pacer.AfterFrame();
  EXPECT_TRUE(pacer.IsWaiting());
  EXPECT_NEAR(w.now - start, 1.0, 1e-9) << "sixty frames while waiting take a second";

  w.pending = 0;
  pacer.AfterFrame();
  const double after = w.now;
  for (int i = 0; i < 60; ++i) pacer.AfterFrame();
  EXPECT_DOUBLE_EQ(w.now, after) << "free again once the answer is in";
}

TEST(RealTimePacer, AnAnswerEndsTheSleepAndALateFrameIsNotMadeUpFor) {
  FakeWorld w;
  w.pending = 1;
  engine::RealTimePacer pacer(kStep, w.World());
  pacer.AfterFrame();
  w.answerAt = w.now + kStep / 4;
  pacer.AfterFrame();
  EXPECT_NEAR(w.now, 100 + kStep + kStep / 4, 1e-9) << "woken by the answer, not at the step";

  // A loaded machine: three frames each take five steps of wall time; none sleeps, and the frame after
  // them still takes a step rather than running at once to catch up.
  for (int i = 0; i < 3; ++i) {
    w.now += 5 * kStep;
    const int sleeps = w.sleeps;
    pacer.AfterFrame();
    EXPECT_EQ(w.sleeps, sleeps);
  }
  const double before = w.now;
  pacer.AfterFrame();
  EXPECT_NEAR(w.now - before, kStep, 1e-9);
}

TEST(OutsideWork, AWorkerCountsUntilItEndsAndItsEndWakesTheWait) {
  engine::Engine e;
  auto& work = engine::OutsideWork::Get();
  EXPECT_EQ(work.Pending(), 0u);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  engine::Task<int> task = engine::RunOnWorker<int>([released] {
    released.wait();
    return 7;
  });
  EXPECT_EQ(work.Pending(), 1u);
  EXPECT_FALSE(work.WaitForAny(0.001)) << "nothing ended yet";
  release.set_value();
  EXPECT_TRUE(work.WaitForAny(30)) << "the worker's end wakes the wait";
  EXPECT_EQ(work.Pending(), 0u);
  // Counted no more, its result is in: the next frame takes it. A count ended before the result was
  // stored let a paced loop run frames ahead while the worker thread waited to be scheduled.
  e.Step(kStep);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 7);
}

}  // namespace
