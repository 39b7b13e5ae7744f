#pragma once
// Runs one piece of pure work (a digest, a file check) on a worker thread and resumes the awaiting task
// on the main loop once it is done, so heavy work does not stall the frame. The work must touch no game
// object: it gets its inputs by value and hands its result back. A failure inside it is rethrown to the
// awaiter. The completion is checked once a frame, so a test steps frames until the task completes.
#include <chrono>
#include <functional>
#include <exception>
#include <future>
#include <type_traits>

#include "engine/OutsideWork.h"
#include "engine/Task.h"

namespace engine {

template <class R>
Task<R> RunOnWorker(std::function<R()> work) {
  // Counted as outside work until its result is in, so a loop pacing itself in real time waits for it. The
  // count ends only after the result is stored: ended first, the loop could find neither work nor a result
  // and run frames ahead of the world while the worker thread waits to be scheduled again.
  std::promise<R> promise;
  std::future<R> result = promise.get_future();
  auto worker = std::async(std::launch::async, [work = std::move(work), promise = std::move(promise),
                                                scope = OutsideWork::Get().Begin()]() mutable {
    OutsideWork::Scope running = std::move(scope);
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        promise.set_value();
      } else {
        promise.set_value(work());
      }
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  });
  std::function<bool()> ready = [&result] {
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  co_await WaitUntil(ready);
  co_return result.get();
}

}  // namespace engine
