/*
 * Runs coroutines on an Engine stepped by hand, so each wait is measured in simulated frames and
 * seconds rather than real time. A task runs at once up to its first wait, and later parts run
 * during Step or StepFrames. The tests follow values, exceptions and cancellation from a task to
 * whoever awaits it, and check what happens when an owner or the engine goes first. Error counts
 * in Log show whether a failure went unobserved.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/AsyncSemaphore.h"
#include "engine/Task.h"

using namespace engine;

namespace {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    // The counts are shared by the whole process, so an error logged by an earlier test would
    // upset the exact counts checked here.
    Log::ResetCounts();
  }
  Engine engine;
};

Task<int> AddAfter(int a, int b, double seconds) {
  co_await Delay(seconds);
  co_return a + b;
}

TEST_F(TaskTest, StartsEagerlyAndResumesOnTheLoop) {
  int stage = 0;
  // The closure is kept in a named local because the coroutine reaches its captures through it
  // after each resume; a temporary closure would be gone by then.
  auto body1 = [&]() -> Task<void> {
    stage = 1;
    co_await NextFrame();
    stage = 2;
    co_await Delay(0.5);
    stage = 3;
  };
  auto t = body1();
  EXPECT_EQ(stage, 1);
  engine.Step(0.1);
  EXPECT_EQ(stage, 2);
  // The 0.5 second delay starts in the step before, so three steps bring it to 0.3 and two more to
  // 0.5.
  engine.StepFrames(3, 0.1);
  EXPECT_EQ(stage, 2);
  engine.StepFrames(2, 0.1);
  EXPECT_EQ(stage, 3);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(TaskTest, AwaitingPassesValuesAndExceptions) {
  auto body2 = [&]() -> Task<int> {
    int v = co_await AddAfter(2, 3, 0.1);
    co_return v * 10;
  };
  auto outer = body2();
  auto body3 = []() -> Task<int> {
    co_await NextFrame();
    throw std::runtime_error("broken");
  };
  auto failing = body3();
  auto body4 = [&]() -> Task<std::string> {
    try {
      // Awaiting rethrows the stored exception here, which also counts as observing it, so no
      // error is logged.
      co_await failing;
    } catch (const std::runtime_error& e) {
      co_return e.what();
    }
    co_return "";
  };
  auto catcher = body4();
  engine.StepFrames(10, 0.05);
  EXPECT_EQ(outer.GetResult(), 50);
  EXPECT_EQ(catcher.GetResult(), "broken");
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 0);
}

TEST_F(TaskTest, UnobservedFailureIsLogged) {
  auto body5 = [&]() -> Task<void> {
    co_await NextFrame();
    throw std::runtime_error("nobody listens");
  };
  body5().Forget();
  engine.Step(0.016);
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 1);
}

TEST_F(TaskTest, DestroyedOwnerStopsItsTaskAtTheNextAwait) {
  auto* go = GameObject::Create("owner");
  struct Counter : Component {
    int ticks = 0;
  };
  auto* counter = go->AddComponent<Counter>();
  bool canceledSeen = false;
  // Everything the loop needs comes in as parameters, which are copied into the coroutine frame,
  // so it does not depend on captures.
  auto body6 = [](Counter* c, CancellationToken ct, bool* seen) -> Task<void> {
    try {
      while (true) {
        co_await Delay(0.1, ct);
        ++c->ticks;  // would be a use-after-free without the token
      }
    } catch (const OperationCanceledException&) {
      *seen = true;
    }
  };
  auto loop = body6(counter, go->GetCancellationTokenOnDestroy(), &canceledSeen);
  engine.StepFrames(5, 0.1);
  int before = counter->ticks;
  // Five steps of 0.1 could give five ticks; one fewer is accepted, which leaves room for
  // rounding.
  EXPECT_GE(before, 4);
  Destroy(go);
  engine.StepFrames(5, 0.1);
  // Cancellation arrives as an exception out of the await. The body catches it and returns, so the
  // task ends normally.
  EXPECT_TRUE(canceledSeen);
  EXPECT_TRUE(loop.IsCompleted());
}

TEST_F(TaskTest, CanceledTaskReportsCanceledNotFailed) {
  CancellationTokenSource cts;
  auto body7 = [](CancellationToken ct) -> Task<void> { co_await Delay(10, ct); };
  auto t = body7(cts.Token());
  cts.Cancel();
  engine.Step(0.01);
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_FALSE(t.IsFaulted());
}

TEST_F(TaskTest, UnscaledDelayIgnoresTimeScale) {
  engine.time.timeScale = 0;
  bool scaled = false, unscaled = false;
  auto body8 = [&]() -> Task<void> { co_await Delay(0.2); scaled = true; };
  auto a = body8();
  auto body9 = [&]() -> Task<void> { co_await DelayUnscaled(0.2); unscaled = true; };
  auto b = body9();
  // This is 0.5 seconds unscaled, well past 0.2, but zero seconds of scaled time.
  engine.StepFrames(5, 0.1);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
}

TEST_F(TaskTest, WhenAllAndWhenAny) {
  std::vector<Task<int>> list;
  list.push_back(AddAfter(1, 1, 0.3));
  list.push_back(AddAfter(2, 2, 0.1));
  auto all = WhenAll(std::move(list));
  auto any = WhenAny(AddAfter(0, 0, 0.5), AddAfter(0, 0, 0.2), AddAfter(0, 0, 0.9));
  engine.StepFrames(4, 0.1);
  ASSERT_TRUE(any.IsCompleted());
  // The result is the index of the first to finish: the 0.2 second task stands at position 1.
  EXPECT_EQ(any.GetResult(), 1);
  ASSERT_TRUE(all.IsCompleted());
  // Results keep the order of the list, not of finishing: the 4 was ready at 0.1 seconds, before
  // the 2 at 0.3.
  EXPECT_EQ(all.GetResult(), (std::vector<int>{2, 4}));
  engine.StepFrames(10, 0.1);  // the losers finish quietly
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
  int value = 0;
  bool done = false;
  auto body10 = [&]() -> Task<void> {
    co_await WaitUntil([&] { return value >= 3; });
    done = true;
  };
  auto t = body10();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(done);
    ++value;
    engine.Step(0.016);
  }
  EXPECT_TRUE(done);
}

TEST_F(TaskTest, EngineShutdownEndsWaitingTasks) {
  bool unwound = false;
  {
    Engine inner;
    [](bool* flag) -> Task<void> {
      struct Guard {
        bool* f;
        // Runs when the coroutine's locals are destroyed, so the flag shows that the frame was
        // unwound although its 100 seconds never passed.
        ~Guard() { *f = true; }
      } g{flag};
      co_await Delay(100);
    }(&unwound).Forget();
  }
  EXPECT_TRUE(unwound);
}

}  // namespace

namespace {

TEST_F(TaskTest, SemaphoreSlotsAreHandedOverInOrderAndGivenBackWhenDropped) {
  AsyncSemaphore gate(1, 1);
  std::vector<int> order;
  auto worker = [](AsyncSemaphore* g, std::vector<int>* out, int id) -> Task<void> {
    // The slot is a local of the coroutine, so it is given back when the body ends, after the
    // negative id is logged.
    AsyncSemaphore::Slot slot = co_await g->AcquireAsync();
    out->push_back(id);
    co_await Delay(0.1);
    out->push_back(-id);
  };
  auto a = worker(&gate, &order, 1);
  auto b = worker(&gate, &order, 2);
  auto c = worker(&gate, &order, 3);
  engine.StepFrames(30, 0.02);
  // With one slot the workers cannot overlap: each logs its id and its negative before the next
  // starts. Three holds of 0.1 seconds fit well within the 0.6 seconds stepped.
  EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(gate.CurrentCount(), 1);
}

}  // namespace
