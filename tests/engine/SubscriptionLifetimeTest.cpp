// A subject's subscriber record is shared by the subject and the Subscription: either may go first, a released
// subscription keeps receiving until its subject goes, and what a callback owns goes with the subject even when
// that is the callback's own Subscription.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Stream.h"

using namespace engine;

namespace {

TEST(SubscriptionLifetimeTest, EitherSideMayGoFirst) {
  int calls = 0;
  Subscription kept;
  {
    Subject<int> s;
    kept = s.Subscribe([&](int) { ++calls; });
    s.OnNext(1);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(kept.IsDisposed());
  kept.Dispose();  // its subject is gone: nothing left to undo
  EXPECT_TRUE(kept.IsDisposed());

  auto s = std::make_unique<Subject<int>>();
  auto sub = s->Subscribe([&](int) { ++calls; });
  sub.Dispose();
  s->OnNext(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s->HasObservers());
  s.reset();
}

TEST(SubscriptionLifetimeTest, AReleasedSubscriptionListensUntilItsSubjectGoes) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  int calls = 0;
  {
    Subject<int> s;
    {
      auto sub = s.Subscribe([&calls, token](int) { ++calls; });
      sub.Release();
    }
    token.reset();
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(watch.expired()) << "the callback lives on with the subject";
  }
  EXPECT_TRUE(watch.expired()) << "and goes with it";
}

TEST(SubscriptionLifetimeTest, ACallbackOwningItsOwnSubscriptionGoesWithTheSubject) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  int calls = 0;
  {
    Subject<int> s;
    auto self = std::make_shared<Subscription>();
    *self = s.Subscribe([&calls, self, token](int) { ++calls; });
    std::weak_ptr<Subscription> selfWatch = self;
    self.reset();
    token.reset();
    s.OnNext(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(selfWatch.expired());
  }
  EXPECT_TRUE(watch.expired());

  // Disposed from inside its own call: not called again, and its callback goes once the push is over.
  auto token2 = std::make_shared<int>(0);
  std::weak_ptr<int> watch2 = token2;
  Subject<int> s;
  auto self = std::make_shared<Subscription>();
  *self = s.Subscribe([&calls, self, token2](int) {
    ++calls;
    self->Dispose();
  });
  self.reset();
  token2.reset();
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(watch2.expired());
  EXPECT_FALSE(s.HasObservers());
}

// The push runs on over a subject a callback destroyed or moved away: later subscribers are still reached,
// disposals made meanwhile are honoured, and the state goes (with what its callbacks own) once the push is over.
TEST(SubscriptionLifetimeTest, APushOutlivesItsSubjectBeingDestroyedOrMoved) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  std::vector<int> seen;
  auto subject = std::make_unique<Subject<int>>();
  Subscription last;
  Subscription first = subject->Subscribe([&](int v) {
    seen.push_back(v);
    last.Dispose();
    subject.reset();
  });
  Subscription middle = subject->Subscribe([&seen, token](int v) { seen.push_back(v * 10); });
  last = subject->Subscribe([&](int v) { seen.push_back(v * 100); });
  token.reset();
  subject->OnNext(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 10}));
  EXPECT_TRUE(watch.expired());
  first.Dispose();
  middle.Dispose();

  seen.clear();
  Subject<int> source;
  std::optional<Subject<int>> moved;
  auto a = source.Subscribe([&](int v) {
    seen.push_back(v);
    if (!moved) moved.emplace(std::move(source));
  });
  auto b = source.Subscribe([&](int v) {
    seen.push_back(v * 10);
    last.Dispose();
  });
  last = source.Subscribe([&](int v) { seen.push_back(v * 100); });
  source.OnNext(1);
  ASSERT_TRUE(moved.has_value());
  moved->OnNext(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 2, 20}));
  moved.reset();
  EXPECT_FALSE(a.IsDisposed());
}

}  // namespace
