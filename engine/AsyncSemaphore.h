#pragma once
// A counting semaphore for tasks on the main loop: WaitAsync takes a slot or waits (checked once a frame,
// first come first served) until Release hands one over. Its state is shared, so a task that resumes after
// the semaphore's owner died still finds it.
#include <algorithm>
#include <deque>
#include <memory>

#include "engine/Task.h"

namespace engine {

class AsyncSemaphore {
 public:
  explicit AsyncSemaphore(int initialCount = 1, int maxCount = 1)
      : state_(std::make_shared<State>(State{initialCount, maxCount, {}})) {}

  int CurrentCount() const { return state_->count; }
  Task<void> WaitAsync(CancellationToken ct = {}) { return Wait(state_, std::move(ct)); }
  // Gives a slot back: to the first waiter, or to the count (never above the maximum).
  void Release() { Give(*state_); }

  class Slot;
  // Waits like WaitAsync and hands the slot over as a guard that gives it back when it goes.
  Task<Slot> AcquireAsync(CancellationToken ct = {});

 private:
  struct State {
    int count;
    int max;
    std::deque<std::shared_ptr<bool>> waiters;
  };
  static void Give(State& s) {
    if (!s.waiters.empty()) {
      *s.waiters.front() = true;
      s.waiters.pop_front();
    } else if (s.count < s.max) {
      ++s.count;
    }
  }
  static Task<void> Wait(std::shared_ptr<State> s, CancellationToken ct) {
    if (s->count > 0 && s->waiters.empty()) {
      --s->count;
      co_return;
    }
    auto granted = std::make_shared<bool>(false);
    s->waiters.push_back(granted);
    auto ready = [granted] { return *granted; };
    bool canceled = false;
    try {
      co_await WaitUntil(ready, ct);
    } catch (const OperationCanceledException&) {
      canceled = true;
    }
    if (canceled) {
      if (*granted) Give(*s);
      else std::erase(s->waiters, granted);
      throw OperationCanceledException();
    }
  }
  std::shared_ptr<State> state_;
};

// A held slot of an AsyncSemaphore; releasing it (or dropping it) lets the next waiter in.
class AsyncSemaphore::Slot {
 public:
  Slot() = default;
  Slot(Slot&& o) noexcept : state_(std::move(o.state_)) {}
  Slot& operator=(Slot&& o) noexcept {
    Release();
    state_ = std::move(o.state_);
    return *this;
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { Release(); }
  void Release() {
    if (auto s = std::move(state_)) Give(*s);
  }

 private:
  friend class AsyncSemaphore;
  explicit Slot(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

inline Task<AsyncSemaphore::Slot> AsyncSemaphore::AcquireAsync(CancellationToken ct) {
  std::shared_ptr<State> state = state_;
  co_await Wait(state, std::move(ct));
  co_return Slot(state);
}

}  // namespace engine
