#pragma once
// Runs one piece of pure work (a digest, a file check) on a worker thread and resumes the awaiting task
// on the main loop once it is done, so heavy work does not stall the frame. The work must touch no game
// object: it gets its inputs by value and hands its result back. A failure inside it is rethrown to the
// awaiter. The completion is checked once a frame, so a test steps frames until the task completes.
#include <chrono>
#include <functional>
#include <future>

#include "engine/OutsideWork.h"
#include "engine/Task.h"

namespace engine {

template <class R>
Task<R> RunOnWorker(std::function<R()> work) {
  // Counted as outside work until it returns, so a loop pacing itself in real time waits for it.
  auto future = std::async(std::launch::async, [work = std::move(work), scope = OutsideWork::Get().Begin()]() mutable {
    OutsideWork::Scope running = std::move(scope);
    return work();
  });
  std::function<bool()> ready = [&future] {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  co_await WaitUntil(ready);
  co_return future.get();
}

}  // namespace engine
