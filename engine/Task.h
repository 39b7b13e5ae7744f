#pragma once
// Awaitable work resumed on the main loop. A Task starts at once when called and runs until its first
// suspension; awaiting it resumes the awaiter when it finishes, with its value or its exception. Dropping an
// unfinished Task detaches it: it runs on, and a failure nobody observes is logged. Loop awaiters (Delay,
// NextFrame, WaitUntil and the rest) take an optional CancellationToken; when it is cancelled the awaiting
// task resumes at the next check with OperationCanceledException, so a task tied to a destroyed object's
// token stops at its next await without touching the object.
//
// Compiler caveat (g++ 12): an aggregate or lambda temporary whose members need destruction, written inside a
// co_await expression, is destroyed twice. Name such a value before the co_await:
//     auto ready = [state] { return state->done; };   co_await WaitUntil(ready);
// Lambdas that capture only references, pointers or plain values are safe inline.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Scheduler.h"

namespace engine {

template <typename T = void>
class Task;

namespace detail {

// Logs a failure of a task that nobody awaited (cancellation is not a failure).
void ReportUnobserved(std::exception_ptr error);
Scheduler& CurrentScheduler();

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool done = false;
  bool detached = false;
  bool observed = false;

  std::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename Promise>
struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.continuation) return p.continuation;
    if (p.detached) {
      if (p.error && !p.observed) ReportUnobserved(p.error);
      h.destroy();
    }
    return std::noop_coroutine();
  }
  void await_resume() noexcept {}
};

template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
  template <typename U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  T Take() {
    observed = true;
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void Take() {
    observed = true;
    if (error) std::rethrow_exception(error);
  }
};

bool IsCancellation(const std::exception_ptr& e);

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Release();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Release(); }

  bool IsValid() const { return static_cast<bool>(h_); }
  bool IsCompleted() const { return h_ && h_.promise().done; }
  bool IsFaulted() const { return IsCompleted() && h_.promise().error && !IsCanceled(); }
  bool IsCanceled() const { return IsCompleted() && detail::IsCancellation(h_.promise().error); }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !h_.promise().error; }
  // The result of a completed task; rethrows its exception. Assumes IsCompleted().
  decltype(auto) GetResult() { return h_.promise().Take(); }

  // Lets the task run on by itself; a failure is then logged.
  void Forget() { Release(); }

  auto operator co_await() && noexcept { return Awaiter{h_}; }
  auto operator co_await() & noexcept { return Awaiter{h_}; }

 private:
  struct Awaiter {
    Handle h;
    bool await_ready() const noexcept { return !h || h.promise().done; }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept { h.promise().continuation = awaiting; }
    decltype(auto) await_resume() { return h.promise().Take(); }
  };

  void Release() {
    if (!h_) return;
    auto& p = h_.promise();
    if (p.done) {
      if (p.error && !p.observed) detail::ReportUnobserved(p.error);
      h_.destroy();
    } else {
      p.detached = true;
    }
    h_ = nullptr;
  }

  Handle h_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// Common awaiter shape for the loop: never ready at once, registers with the scheduler, throws on cancel.
template <typename Derived, LoopPhase Phase>
struct LoopAwaiter : LoopWaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    handle = h;
    static_cast<Derived*>(this)->OnSuspend(CurrentScheduler());
    CurrentScheduler().Add(this, Phase);
  }
  void await_resume() const {
    if (cancelled) throw OperationCanceledException();
  }
  void OnSuspend(const Scheduler&) {}
};

struct DelayAwaiter : LoopAwaiter<DelayAwaiter, LoopPhase::Update> {
  double seconds = 0;
  bool unscaled = false;
  double due = 0;
  void OnSuspend(const Scheduler& s) { due = (unscaled ? s.unscaledTime : s.scaledTime) + seconds; }
  bool IsDue(const Scheduler& s) const override { return (unscaled ? s.unscaledTime : s.scaledTime) >= due - 1e-9; }
};

template <LoopPhase Phase>
struct FrameAwaiter : LoopAwaiter<FrameAwaiter<Phase>, Phase> {
  int frames = 1;
  std::int64_t dueFrame = 0;
  void OnSuspend(const Scheduler& s) {
    // A phase later in the same frame counts as "this frame" for EndOfFrame and LateUpdate.
    dueFrame = s.frame + (Phase == LoopPhase::Update || Phase == LoopPhase::FixedUpdate ? frames : frames - 1);
  }
  bool IsDue(const Scheduler& s) const override { return s.frame >= dueFrame; }
};

struct PredicateAwaiter : LoopAwaiter<PredicateAwaiter, LoopPhase::Update> {
  std::function<bool()> predicate;
  bool expect = true;
  bool await_ready() const { return predicate() == expect; }
  bool IsDue(const Scheduler&) const override { return predicate() == expect; }
};

}  // namespace detail

// Resumes after `seconds` of scaled time (checked in the Update phase; 0 means the next frame).
inline detail::DelayAwaiter Delay(double seconds, CancellationToken ct = {}) {
  detail::DelayAwaiter a;
  a.seconds = seconds;
  a.token = std::move(ct);
  return a;
}
// Resumes after `seconds` of unscaled time, independent of Time.timeScale.
inline detail::DelayAwaiter DelayUnscaled(double seconds, CancellationToken ct = {}) {
  auto a = Delay(seconds, std::move(ct));
  a.unscaled = true;
  return a;
}
// Resumes in the Update phase of the next frame.
inline detail::FrameAwaiter<LoopPhase::Update> NextFrame(CancellationToken ct = {}) {
  detail::FrameAwaiter<LoopPhase::Update> a;
  a.token = std::move(ct);
  return a;
}
inline detail::FrameAwaiter<LoopPhase::Update> Yield(CancellationToken ct = {}) { return NextFrame(std::move(ct)); }
inline detail::FrameAwaiter<LoopPhase::Update> DelayFrame(int frames, CancellationToken ct = {}) {
  detail::FrameAwaiter<LoopPhase::Update> a;
  a.frames = frames < 1 ? 1 : frames;
  a.token = std::move(ct);
  return a;
}
// Resumes at the next fixed step.
inline detail::FrameAwaiter<LoopPhase::FixedUpdate> WaitForFixedUpdate(CancellationToken ct = {}) {
  detail::FrameAwaiter<LoopPhase::FixedUpdate> a;
  a.frames = 0;
  a.token = std::move(ct);
  return a;
}
// Resumes in this frame's LateUpdate phase (the next one when already past it).
inline detail::FrameAwaiter<LoopPhase::LateUpdate> WaitForLateUpdate(CancellationToken ct = {}) {
  detail::FrameAwaiter<LoopPhase::LateUpdate> a;
  a.token = std::move(ct);
  return a;
}
// Resumes at the end of this frame, after LateUpdate and before destruction.
inline detail::FrameAwaiter<LoopPhase::EndOfFrame> WaitForEndOfFrame(CancellationToken ct = {}) {
  detail::FrameAwaiter<LoopPhase::EndOfFrame> a;
  a.token = std::move(ct);
  return a;
}
// Resumes once `predicate` is true (at once when it already is); checked once a frame in Update.
inline detail::PredicateAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken ct = {}) {
  detail::PredicateAwaiter a;
  a.predicate = std::move(predicate);
  a.token = std::move(ct);
  return a;
}
inline detail::PredicateAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken ct = {}) {
  auto a = WaitUntil(std::move(predicate), std::move(ct));
  a.expect = false;
  return a;
}

// A task that is already finished.
inline Task<void> CompletedTask() { co_return; }
template <typename T>
Task<T> FromResult(T value) {
  co_return value;
}

namespace detail {
template <typename T>
Task<void> IgnoreResult(Task<T> t) {
  co_await t;
}
}  // namespace detail

// Waits for every task; rethrows the first failure after all have finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);
template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> results;
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      results.push_back(co_await t);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return results;
}
template <typename... Ts>
Task<void> WhenAll(Task<Ts>... tasks) {
  std::vector<Task<void>> list;
  (list.push_back(detail::IgnoreResult(std::move(tasks))), ...);
  co_await WhenAll(std::move(list));
}

// Resumes with the index of the first task to finish (by success, failure or cancellation); the others run on.
Task<int> WhenAny(std::vector<Task<void>> tasks);
template <typename... Ts>
Task<int> WhenAny(Task<Ts>... tasks) {
  std::vector<Task<void>> list;
  (list.push_back(detail::IgnoreResult(std::move(tasks))), ...);
  co_return co_await WhenAny(std::move(list));
}

}  // namespace engine
