/*
 * Supplies the non-template part of the coroutine tasks: telling cancellation from failure,
 * logging unobserved failures, and combining void tasks. WhenAny gives each task a detached
 * watcher, and all watchers share one AnyState with the waiting coroutine. The first watcher to
 * finish records its index there and resumes the waiter.
 */
#include "engine/Task.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace detail {

bool IsCancellation(const std::exception_ptr& e) {
  if (!e) return false;
  try {
    std::rethrow_exception(e);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void ReportUnobserved(std::exception_ptr error) {
  if (IsCancellation(error)) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error("unobserved task failure: {}", e.what());
  } catch (...) {
    Log::Error("unobserved task failure: unknown exception");
  }
}

Scheduler& CurrentScheduler() { return Engine::Current().scheduler(); }

namespace {
struct AnyState {
  int winner = -1;
  std::coroutine_handle<> waiter;
};

// Owns one task of a WhenAny; wakes the waiting WhenAny when it is the first to finish.
Task<void> WatchForAny(Task<void> task, std::shared_ptr<AnyState> state, int index) {
  try {
    co_await task;
  } catch (...) {
  }
  if (state->winner < 0) {
    state->winner = index;
    // The waiter is still null if a task finished before WhenAny suspended; await_ready then sees
    // the winner and does not suspend.
    if (auto h = std::exchange(state->waiter, nullptr)) h.resume();
  }
}

struct AnyAwaiter {
  std::shared_ptr<AnyState> state;
  bool await_ready() const noexcept { return state->winner >= 0; }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
  int await_resume() const noexcept { return state->winner; }
};
}  // namespace

}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      // The tasks are already running, so awaiting them in order does not serialize them; a caught
      // failure lets the loop reach the rest.
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

Task<int> WhenAny(std::vector<Task<void>> tasks) {
  auto state = std::make_shared<detail::AnyState>();
  for (int i = 0; i < static_cast<int>(tasks.size()); ++i)
    detail::WatchForAny(std::move(tasks[i]), state, i).Forget();
  // Without tasks no watcher exists to resume the waiter, so awaiting would never end.
  if (tasks.empty()) co_return -1;
  detail::AnyAwaiter first{state};  // named: see the compiler caveat in Task.h
  co_return co_await first;
}

}  // namespace engine
