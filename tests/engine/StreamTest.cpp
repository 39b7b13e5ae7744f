/*
 * Pushes values through Subject, ReactiveProperty and the operators and compares what subscribers
 * saw with an expected list. A Subscription ends its listening when it is destroyed, so the tests
 * hold it in a local or tie it to a GameObject. The engine is needed just where objects are
 * destroyed or a task is awaited, and must be stepped for these to take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Stream.h"

using namespace engine;

namespace {

TEST(StreamTest, SubscribeAndDisposeInsideCallbacksAreSafe) {
  Subject<int> s;
  std::vector<std::string> seen;
  Subscription late;
  // Declared ahead of the Subscribe call because the callback captures it by reference and
  // disposes it from inside.
  Subscription first;
  first = s.Subscribe([&](int v) {
    seen.push_back("a" + std::to_string(v));
    if (v == 1) {
      first.Dispose();  // removes itself mid-push
      late = s.Subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });
    }
  });
  auto second = s.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
  s.OnNext(1);
  s.OnNext(2);
  // The push of 1 still reaches b after the first subscriber left, while the one added during that
  // push hears nothing until 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2", "late2"}));
}

TEST(StreamTest, SubscriptionDisposesWhenItGoesOrWithItsOwner) {
  Engine engine;
  Subject<int> s;
  int calls = 0;
  {
    auto sub = s.Subscribe([&](int) { ++calls; });
    s.OnNext(0);
  }
  s.OnNext(0);
  EXPECT_EQ(calls, 1);

  auto* owner = GameObject::Create("owner");
  // Subscribe returns a temporary that would end the listening at the end of this statement; AddTo
  // ties it to the owner instead.
  s.Subscribe([&](int) { ++calls; }).AddTo(owner);
  s.OnNext(0);
  EXPECT_EQ(calls, 2);
  Destroy(owner);
  engine.Step(0.016);
  s.OnNext(0);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(s.HasObservers());
}

// A subject keeps nothing until someone listens: each way of first touching a fresh subject behaves as it
// would on one that had been listened to all along.
TEST(StreamTest, AFreshSubjectActsOnItsFirstUse) {
  {
    Subject<int> s;  // pushed to and completed unheard: a later subscriber only hears the completion
    s.OnNext(1);
    EXPECT_FALSE(s.IsCompleted());
    s.OnCompleted();
    EXPECT_TRUE(s.IsCompleted());
    int values = 0, completions = 0;
    auto sub = s.Subscribe([&](int) { ++values; }, [&] { ++completions; });
    Listener<int> listener([&](const int&) { ++values; });
    // Linking to a completed subject leaves the listener unlinked, so it needs no undoing.
    s.Link(listener);
    EXPECT_FALSE(listener.IsLinked());
    EXPECT_FALSE(s.HasObservers());
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 1);
  }
  {
    Subject<int> s;  // its observable, taken first, hears what comes after
    EXPECT_FALSE(s.HasObservers());
    std::vector<int> seen;
    auto sub = s.AsObservable().Subscribe([&](int v) { seen.push_back(v); });
    EXPECT_TRUE(s.HasObservers());
    s.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
  }
}

TEST(StreamTest, ReactivePropertyEmitsCurrentThenChanges) {
  ReactiveProperty<int> p(5);
  std::vector<int> seen;
  auto sub = p.Subscribe([&](int v) { seen.push_back(v); });
  p = 5;  // unchanged: no push
  p = 6;
  p.SetValueAndForceNotify(6);
  // The 5 is the current value sent on subscribing, the first 6 is the change, and the second 6 is
  // the forced notice of an equal value.
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 6}));
  std::vector<int> changes;
  auto sub2 = p.Changes().Subscribe([&](int v) { changes.push_back(v); });
  p = 7;
  EXPECT_EQ(changes, (std::vector<int>{7}));
}

TEST(StreamTest, OperatorsCompose) {
  Subject<int> s;
  std::vector<int> seen;
  bool completed = false;
  auto sub = s.AsObservable()
                 .Where([](int v) { return v % 2 == 0; })
                 .Select([](int v) { return v * 10; })
                 .DistinctUntilChanged()
                 .Take(3)
                 .Subscribe([&](int v) { seen.push_back(v); }, [&] { completed = true; });
  // The odd values are filtered out, 2 gives 20 and its repeat is dropped, then 4 and 6 give 40
  // and 60. That third value completes the chain and detaches it from the subject, so 8 reaches
  // nobody.
  for (int v : {1, 2, 2, 3, 4, 6, 8}) s.OnNext(v);
  EXPECT_EQ(seen, (std::vector<int>{20, 40, 60}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(s.HasObservers());
}

TEST(StreamTest, FirstAsyncAwaitsTheNextValue) {
  Engine engine;
  Subject<int> s;
  auto t = s.AsObservable().FirstAsync();
  engine.Step(0.016);
  EXPECT_FALSE(t.IsCompleted());
  s.OnNext(9);
  // The test steps once more after the push before it reads the result, giving the loop a chance
  // to resume the awaiting task.
  engine.Step(0.016);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.GetResult(), 9);
}

}  // namespace
