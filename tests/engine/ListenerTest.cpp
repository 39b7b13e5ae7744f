// A Listener is a subscriber its owner keeps and links without allocating. It must behave like a
// subscription: reached in subscription order among ordinary subscribers, safe to unlink or relink inside a
// push, and unlinked cleanly whichever of it and the subject goes first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Stream.h"

using namespace engine;

namespace {

TEST(ListenerTest, ReachedInSubscriptionOrderAndRelinkingMovesItToTheEnd) {
  Subject<int> subject;
  std::vector<std::string> seen;
  Listener<int> listener([&](const int& v) { seen.push_back("L" + std::to_string(v)); });
  auto first = subject.Subscribe([&](const int& v) { seen.push_back("a" + std::to_string(v)); });
  subject.Link(listener);
  auto last = subject.Subscribe([&](const int& v) { seen.push_back("b" + std::to_string(v)); });
  subject.OnNext(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "L1", "b1"}));
  seen.clear();
  subject.Link(listener);  // as a fresh subscription would: now after "b"
  EXPECT_TRUE(subject.HasObservers());
  subject.OnNext(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a2", "b2", "L2"}));
  seen.clear();
  listener.Unlink();
  EXPECT_FALSE(listener.IsLinked());
  subject.OnNext(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a3", "b3"}));
}

TEST(ListenerTest, UnlinkAndRelinkInsideAPush) {
  Subject<int> subject, other;
  int listenerCalls = 0, laterCalls = 0;
  Listener<int> listener([&](const int&) { ++listenerCalls; });
  Listener<int> unlinker([&](const int&) {
    listener.Unlink();
    other.Link(listener);
  });
  subject.Link(unlinker);
  subject.Link(listener);
  auto later = subject.Subscribe([&](const int&) { ++laterCalls; });
  subject.OnNext(1);
  EXPECT_EQ(listenerCalls, 0) << "unlinked before its turn";
  EXPECT_EQ(laterCalls, 1);
  other.OnNext(1);
  EXPECT_EQ(listenerCalls, 1);
  // Relinking to the subject being pushed waits for the next push.
  bool relinked = false;
  Listener<int> relinker([&](const int&) {
    if (!std::exchange(relinked, true)) subject.Link(listener);
  });
  unlinker.Unlink();
  subject.Link(relinker);
  subject.OnNext(2);
  EXPECT_EQ(listenerCalls, 1);
  subject.OnNext(3);
  EXPECT_EQ(listenerCalls, 2);
}

TEST(ListenerTest, EitherSideMayGoFirst) {
  int calls = 0;
  auto listener = std::make_unique<Listener<int>>([&](const int&) { ++calls; });
  {
    Subject<int> shortLived;
    shortLived.Link(*listener);
    shortLived.OnNext(1);
  }
  EXPECT_FALSE(listener->IsLinked()) << "the subject's end unlinks it";
  listener->Unlink();  // harmless
  Subject<int> subject;
  subject.Link(*listener);
  listener.reset();
  EXPECT_FALSE(subject.HasObservers());
  subject.OnNext(2);  // nothing dangles
  EXPECT_EQ(calls, 1);
  Listener<int> lateListener([&](const int&) { ++calls; });
  subject.OnCompleted();
  subject.Link(lateListener);
  EXPECT_FALSE(lateListener.IsLinked()) << "a completed subject links nothing";
}

// A subject has only the listener while it is its one follower and no push runs over it (then the
// listener's owner may call it in place of a push).
TEST(ListenerTest, ASubjectHasOnlyTheListenerAsItsOneFollowerOutsideAPush) {
  Subject<int> subject, other;
  std::vector<bool> onlyInOwnPush;
  Listener<int> listener([&](const int&) { onlyInOwnPush.push_back(subject.HasOnly(listener)); });
  EXPECT_FALSE(subject.HasOnly(listener)) << "unlinked";
  subject.Link(listener);
  EXPECT_TRUE(subject.HasOnly(listener));
  EXPECT_FALSE(other.HasOnly(listener));
  subject.OnNext(1);  // the push's walk still runs over the list
  EXPECT_EQ(onlyInOwnPush, std::vector<bool>{false});
  auto sub = subject.Subscribe([](const int&) {});
  EXPECT_FALSE(subject.HasOnly(listener)) << "beside a subscription";
  sub.Dispose();
  EXPECT_TRUE(subject.HasOnly(listener));
  Listener<int> second([](const int&) {});
  subject.Link(second);
  EXPECT_FALSE(subject.HasOnly(listener)) << "beside another listener";
  second.Unlink();
  bool onlyInOtherPush = false;
  Listener<int> pusher([&](const int&) { onlyInOtherPush = subject.HasOnly(listener); });
  other.Link(pusher);
  other.OnNext(2);
  EXPECT_TRUE(onlyInOtherPush) << "a push of another subject";
  subject.OnCompleted();
  EXPECT_FALSE(subject.HasOnly(listener)) << "a completed subject unlinks it";
}

}  // namespace
