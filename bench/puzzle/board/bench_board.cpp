// Refill of a fully cleared 9x9 board until it rests, stepped at the fixed step, and a resting board's frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Slot.h"

using namespace puzzle::board;

namespace {

std::string NineByNine() {
  std::string text;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) text += r == 0 ? "?* " : "? ";
    text += "\n";
  }
  return text;
}

void BM_RefillClearedBoard(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine e;
    e.time.fixedDeltaTime = 1.0f / 60.0f;
    auto scene = BoardScene::Create();
    auto level = *ParseBoardText(NineByNine());
    scene.StartLevel(level);
    int stable = 0;
    auto sub = scene.board->OnBoardStableObservable().Subscribe([&](const engine::Unit&) { ++stable; });
    for (Slot* s : scene.board->SlotList)
      if (auto* p = dynamic_cast<NormalPiece*>(s->GetPiece())) p->StartDestroy();
    state.ResumeTiming();
    // The bound is per refill: a total over all iterations would cut the later ones short.
    for (int steps = 0; stable == 0 && steps < 100000; ++steps) {
      e.Step(1.0 / 60.0);
      ++frames;
    }
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefillClearedBoard)->Unit(benchmark::kMillisecond);

void BM_StableBoardFrame(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  e.time.fixedDeltaTime = 1.0f / 60.0f;
  auto scene = BoardScene::Create();
  auto level = *ParseBoardText(NineByNine());
  scene.StartLevel(level);
  e.StepFrames(10);
  for (auto _ : state) e.Step(1.0 / 60.0);
}
BENCHMARK(BM_StableBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
