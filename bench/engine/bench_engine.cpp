// Speed of the engine core: the loop with many live objects, tweens and waiting tasks per frame, the
// number of heap allocations per task, per subscription and per idle frame (counted by a replaced
// operator new, reported as counters), and transforms in a board-shaped tree.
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

// A board-shaped tree: a root, a holder of 9 x 9 cells at their tile positions, one leaf in each cell.
struct CellTree {
  Transform* root = GameObject::Create("board")->transform();
  Transform* holder = GameObject::Create("cells", root)->transform();
  std::vector<Transform*> cells, leaves;
  CellTree() {
    root->SetLocalPosition({-4, -4, 0});
    for (int i = 0; i < 81; ++i) {
      cells.push_back(GameObject::Create("cell", holder)->transform());
      cells.back()->SetLocalPosition({static_cast<float>(i % 9), static_cast<float>(i / 9), 0});
      leaves.push_back(GameObject::Create("leaf", cells.back())->transform());
    }
  }
};

// Leaves falling cell to cell: a hop keeps the world position under the next cell, starts one cell up and
// steps towards the centre, then its world position is read.
void BM_TransformCellHops(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  CellTree tree;
  std::size_t next = 0;
  float sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
      Transform* leaf = tree.leaves[i];
      Transform* cell = tree.cells[(i + next) % tree.cells.size()];
      leaf->SetParent(cell, true);
      leaf->SetPosition(cell->position() + Vector3{0, 1, 0});
      for (int k = 0; k < 4; ++k) leaf->SetLocalPosition(leaf->localPosition() * 0.5f);
      sum += leaf->position().x;
    }
    ++next;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["hops"] = benchmark::Counter(static_cast<double>(state.iterations()) * 81, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransformCellHops)->Unit(benchmark::kMicrosecond);

// Every leaf's world position read each step while a few of them move, as contact checks do.
void BM_TransformStillReads(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  CellTree tree;
  float t = 0, sum = 0;
  for (auto _ : state) {
    t += 0.125f;
    for (std::size_t i = 0; i < tree.leaves.size(); i += 9) tree.leaves[i]->SetLocalPosition({0, t, 0});
    for (Transform* leaf : tree.leaves) sum += leaf->position().y;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TransformStillReads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
