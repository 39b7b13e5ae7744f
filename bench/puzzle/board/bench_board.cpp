// Refill of a fully cleared 9x9 board until it rests, stepped at the fixed step; the frames of refilling one
// row, with every piece animated; and a resting board's frame.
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

// A board without matches in fixed colours, generators on top (a refilled row is known to be plain pieces).
std::string StripedNineByNine() {
  const char* rows[] = {"G B Y G B Y G B Y", "B Y G B Y G B Y G"};
  std::string text;
  for (int r = 0; r < 9; ++r) {
    std::string row = rows[r % 2];
    if (r == 0) {
      std::string gen;
      for (char c : row) gen += c == ' ' ? std::string(" ") : std::string(1, c) + "*";
      row = gen;
    }
    text += row + "\n";
  }
  return text;
}

void BM_RefillOneRow(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  e.random.InitState(7);
  auto scene = BoardScene::Create();
  auto level = *ParseBoardText(StripedNineByNine());
  scene.StartLevel(level);
  e.StepFrames(30);
  long long frames = 0;
  for (auto _ : state) {
    for (int x = 0; x < 9; ++x)
      if (auto* p = dynamic_cast<NormalPiece*>(scene.board->GetSlot({x, 4})->GetPiece())) p->StartDestroy();
    int n = 0;
    e.Step(1.0 / 60.0);
    while (!scene.board->IsBoardStable() && n < 600) {
      e.Step(1.0 / 60.0);
      ++n;
    }
    frames += n + 1;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefillOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
