// The cost of one frame of a 9x9 board at rest, and of the frames of one refill (a row destroyed and
// refilled from the generators), with every piece animated.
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

// Both benchmarks start from the same striped board, seeded with 7, and step 30 frames before
// timing begins. Odd rows shift the G B Y cycle by one, so neighbours differ both across and down
// and no line of three exists at the start.
std::string NineByNine() {
  const char* rows[] = {"G B Y G B Y G B Y", "B Y G B Y G B Y G"};
  std::string text;
  for (int r = 0; r < 9; ++r) {
    std::string row = rows[r % 2];
    if (r == 0) {
      std::string gen;
      // Stars each letter of the top row and keeps the spaces: "G B Y" becomes "G* B* Y*".
      for (char c : row) gen += c == ' ' ? std::string(" ") : std::string(1, c) + "*";
      row = gen;
    }
    text += row + "\n";
  }
  return text;
}

void BM_RestingBoardFrame(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  e.random.InitState(7);
  auto scene = BoardScene::Create();
  auto level = *ParseBoardText(NineByNine());
  scene.StartLevel(level);
  e.StepFrames(30);
  for (auto _ : state) e.Step(1.0 / 60.0);
}
BENCHMARK(BM_RestingBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_RefillOneRow(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  e.random.InitState(7);
  auto scene = BoardScene::Create();
  auto level = *ParseBoardText(NineByNine());
  scene.StartLevel(level);
  e.StepFrames(30);
  long long frames = 0;
  for (auto _ : state) {
    // Clears the nine cells at y = 4; the cast gives null for an empty cell or another kind of
    // piece, which is then skipped.
    for (int x = 0; x < 9; ++x)
      if (auto* p = dynamic_cast<NormalPiece*>(scene.board->GetSlot({x, 4})->GetPiece())) p->StartDestroy();
    int n = 0;
    e.Step(1.0 / 60.0);
    // Gives up after 600 more steps, ten seconds of board time, so a board that never settles
    // can't hang the run.
    while (!scene.board->IsBoardStable() && n < 600) {
      e.Step(1.0 / 60.0);
      ++n;
    }
    // The 1 is the step taken before the loop.
    frames += n + 1;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefillOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
