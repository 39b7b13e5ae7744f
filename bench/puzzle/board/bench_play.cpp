// Match search after a landing (with overlap resolution), a full-board reach search, and headless automatic
// play including cascades, all on a 9x9 board.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/SwapManager.h"

using namespace puzzle::board;

namespace {

// A 9x9 board without matches except a T at the bottom left (R at (0..2, 0) and (1, 1..2)).
const char* kBoard =
    "G B Y G B Y G B Y\n"
    "B Y G B Y G B Y G\n"
    "G B Y G B Y G B Y\n"
    "B Y G B Y G B Y G\n"
    "G B Y G B Y G B Y\n"
    "B Y G B Y G B Y G\n"
    "Y R B G B Y G B Y\n"
    "B R G B Y G B Y G\n"
    "R R R Y G B Y G B\n";

void BM_MatchSearchAfterLanding(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto scene = BoardScene::Create();
  auto play = BoardPlayScene::Add(scene);
  auto level = *ParseBoardText(kBoard);
  scene.StartLevel(level);
  auto& mm = *play.matches;
  mm.m_predictionMatchActivateDelay = 0;
  Slot* landed = scene.board->GetSlot({0, 0});
  for (auto _ : state) {
    auto m = mm.SearchMatch(landed, true, nullptr);
    const auto positions = m->SlotPositions;
    for (auto p : positions)
      if (p != landed->Position) mm.SearchMatch(scene.board->GetSlot(p), true, nullptr);
    for (auto& x : mm.Matches) x->ActivateDelay = 1;  // held, so the board stays as it is
    mm.SolveMatchOverlap();
    benchmark::DoNotOptimize(mm.Matches.size());
    mm.Matches.clear();
  }
}
BENCHMARK(BM_MatchSearchAfterLanding)->Unit(benchmark::kMicrosecond);

void BM_ReachSearchFullBoard(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto scene = BoardScene::Create();
  auto play = BoardPlayScene::Add(scene);
  auto level = *ParseBoardText(kBoard);
  scene.StartLevel(level);
  for (auto _ : state) {
    int found = 0;
    // As the game's scans do: one colour snapshot for the whole board.
    ColorSnapshotScope snapshot(play.matches);
    for (Slot* s : scene.board->SlotList) found += play.reach->DetectReach(s) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ReachSearchFullBoard)->Unit(benchmark::kMicrosecond);

void BM_AutoPlayMoves(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  long long moves = 0, frames = 0;
  std::optional<engine::Engine> engine;
  for (auto _ : state) {
    state.PauseTiming();
    engine.emplace();
    engine::Engine& e = *engine;
    e.random.InitState(7);
    auto scene = BoardScene::Create();
    auto play = BoardPlayScene::Add(scene);
    std::string text;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) text += r == 0 ? ".* " : ". ";
      text += "\n";
    }
    auto level = *ParseBoardText(text);
    std::erase_if(level.m_slotContentDatas, [](const PieceData&) { return true; });
    play.difficulty->m_initialReachInfos = {{{{1, {{4, false}, {3, false}, {3, false}}}}}};
    scene.StartLevel(level);
    scene.board->AutoPlayInterval = 0;
    scene.board->SetIsAutoPlay(true);
    state.ResumeTiming();
    // The coarse fixed step of simulation runs (the headless autoplay uses the same).
    engine::Time::Get().fixedDeltaTime = 0.05f;
    const auto startFrame = engine::Time::Get().frameCount;
    e.StepUntil([&] { return play.swap->ConsumedSwaps >= 100; }, 200000, 0.05);
    moves += play.swap->ConsumedSwaps;
    frames += engine::Time::Get().frameCount - startFrame;
    // The board's teardown is no part of play: it is left out of the time, as its set-up is.
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(moves > 0 ? moves : 1);
}
BENCHMARK(BM_AutoPlayMoves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
