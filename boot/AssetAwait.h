#pragma once
// Awaiting the asset system's operations: the result of a finished handle, or the operation's failure as
// an exception (std::runtime_error with the asset system's message).
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"

namespace boot {

template <class R>
engine::Task<R> AwaitHandle(engine::AsyncOperationHandle<R> handle) {
  std::function<bool()> done = [handle] { return handle.IsDone(); };
  co_await engine::WaitUntil(done);
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded)
    throw std::runtime_error(handle.OperationException().empty() ? "the asset operation failed"
                                                                 : handle.OperationException());
  co_return handle.Result();
}

}  // namespace boot
