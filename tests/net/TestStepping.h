#pragma once
// Stepping the engine while transfers to a real server need real time to pass.
#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/Task.h"

namespace test {

// Steps `engine` until `task` completes: at most about 10 s of real time.
template <class T>
bool StepUntilDone(engine::Engine& engine, engine::Task<T>& task) {
  for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
    engine.Step(1.0 / 60.0);
    if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return task.IsCompleted();
}

}  // namespace test
