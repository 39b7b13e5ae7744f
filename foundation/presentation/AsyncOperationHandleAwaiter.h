#pragma once
// Awaiting asset handles in the game's tasks: `co_await GetAwaiter(handle)` resumes when the handle's
// operation ends and gives its result. A failed load is no error here: the result is then empty and the
// caller tests it. A load whose owner died ends the await with OperationCanceledException, so the task
// stops without touching the dead owner.
#include <coroutine>
#include <functional>
#include <utility>

#include "engine/Cancellation.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "foundation/core/Exceptions.h"

namespace foundation {

enum class AwaiterStatus { Pending = 0, Succeeded = 1, Faulted = 2, Canceled = 3 };

template <class T>
class AsyncOperationHandleAwaiter {
 public:
  explicit AsyncOperationHandleAwaiter(engine::AsyncOperationHandle<T> h)
      : handle(std::move(h)), status(handle.IsDone() ? AwaiterStatus::Succeeded : AwaiterStatus::Pending) {}

  AwaiterStatus Status() const { return status; }
  bool IsCompleted() const { return status != AwaiterStatus::Pending; }

  T GetResult() {
    T result = handle.Result();
    const bool canceled = handle.IsCanceled();
    if (status == AwaiterStatus::Pending) {
      if (!handle.IsDone()) throw InvalidOperationException("Not yet completed.");
      status = AwaiterStatus::Succeeded;
    } else {
      handle = {};
      if (canceled) throw engine::OperationCanceledException();
      return result;
    }
    if (continuationAction != 0) {
      handle.RemoveContinuation(continuationAction);
      continuationAction = 0;
    }
    if (canceled) throw engine::OperationCanceledException();
    return result;
  }

  void OnCompleted(std::function<void()> continuation) { UnsafeOnCompleted(std::move(continuation)); }
  void UnsafeOnCompleted(std::function<void()> continuation) {
    if (continuationAction != 0) throw InvalidOperationException("continuation is already registered.");
    continuationAction = handle.AddContinuation(std::move(continuation));
  }

  bool await_ready() const { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> awaiting) {
    UnsafeOnCompleted([awaiting] { awaiting.resume(); });
  }
  T await_resume() { return GetResult(); }

  engine::AsyncOperationHandle<T> handle;
  // The id of the callback registered on the handle's completion; 0 for none.
  int continuationAction = 0;
  AwaiterStatus status;
};

template <class T>
AsyncOperationHandleAwaiter<T> GetAwaiter(engine::AsyncOperationHandle<T> handle) {
  return AsyncOperationHandleAwaiter<T>(std::move(handle));
}

}  // namespace foundation
