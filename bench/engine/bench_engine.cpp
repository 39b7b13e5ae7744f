// Speed of the engine core: the loop with many live objects, tweens and waiting tasks per frame, and the
// number of heap allocations per task, per subscription and per idle frame (counted by a replaced
// operator new, reported as counters).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// GCC takes the replaced pair for a mismatch of malloc and delete; they do match here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class Spin : public Component {
 protected:
  void Update() override {
    angle += Time::Get().deltaTime;
    transform()->SetLocalPosition({angle, 0, 0});
  }

 private:
  float angle = 0;
};

void MakeObjects(int count) {
  for (int i = 0; i < count; ++i) GameObject::Create("o")->AddComponent<Spin>();
}

void BM_LoopWithUpdatingObjects(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  MakeObjects(static_cast<int>(state.range(0)));
  engine.StepFrames(2, kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(BM_LoopWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

Task<void> WaitLong(CancellationToken ct) { co_await Delay(1e9, ct); }
Task<void> EveryFrame(CancellationToken ct) {
  for (;;) co_await NextFrame(ct);
}

// 1,000 live tweens (endless yoyo moves) and 1,000 tasks awaiting a delay (`range(0)` 0) or resumed every
// frame (1).
void BM_TweensAndWaitingTasks(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  CancellationTokenSource cts;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("t");
    tween::Move(go->transform(), {10, static_cast<float>(i), 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  std::vector<Task<void>> tasks;
  tasks.reserve(1000);
  for (int i = 0; i < 1000; ++i) tasks.push_back(state.range(0) ? EveryFrame(cts.Token()) : WaitLong(cts.Token()));
  engine.StepFrames(2, kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.counters["tweens"] = static_cast<double>(TweenManager::Of(engine).ActiveCount());
  state.counters["waiting"] = static_cast<double>(engine.scheduler().PendingCount());
  cts.Cancel();
  engine.StepFrames(1, kFrame);
}
BENCHMARK(BM_TweensAndWaitingTasks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1,000 animators on a looping state with an event, a parameter-driven transition checked every frame.
void BM_Animators(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  auto controller = AnimatorController::FromJsonText(R"({
    "parameters": [ {"name": "Go", "type": "trigger"} ],
    "clips": [ {"name": "Idle", "length": 1, "loop": true, "events": [ {"time": 0.5, "function": "Tick"} ]},
               {"name": "Run", "length": 1, "loop": true} ],
    "layers": [ {"states": [ {"name": "Idle"}, {"name": "Run"} ],
                 "transitions": [ {"from": "Idle", "to": "Run", "conditions": [ {"parameter": "Go"} ]} ]} ]
  })");
  for (int i = 0; i < 1000; ++i) GameObject::Create("a")->AddComponent<Animator>()->SetController(controller);
  engine.StepFrames(2, kFrame);
  for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

Task<void> OneAwait() { co_await NextFrame(); }

// Allocations of starting a task that suspends once and of its resumption and end.
void BM_TaskCreation(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  engine.StepFrames(2, kFrame);
  long long allocations = 0, ops = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    {
      auto t = OneAwait();
      engine.Step(kFrame);
      benchmark::DoNotOptimize(t.IsCompleted());
    }
    allocations += g_allocations.load() - before;
    ++ops;
  }
  state.counters["allocs/task"] = static_cast<double>(allocations) / static_cast<double>(ops);
}
BENCHMARK(BM_TaskCreation);

void BM_SubscriptionCreation(benchmark::State& state) {
  Subject<int> subject;
  long long allocations = 0, ops = 0;
  int sum = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    {
      auto sub = subject.Subscribe([&sum](const int& v) { sum += v; });
      subject.OnNext(1);
    }
    allocations += g_allocations.load() - before;
    ++ops;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs/subscription"] = static_cast<double>(allocations) / static_cast<double>(ops);
}
BENCHMARK(BM_SubscriptionCreation);

// An idle frame: live objects, no work queued. Expected to allocate nothing.
void BM_IdleLoopAllocations(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  MakeObjects(100);
  TweenManager::Of(engine);
  engine.StepFrames(3, kFrame);
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    engine.Step(kFrame);
    allocations += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleLoopAllocations);

}  // namespace

BENCHMARK_MAIN();
