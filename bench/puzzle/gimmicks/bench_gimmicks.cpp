// A colour sweep together with a large bomb on a full 9x9 board, from detonation to a stable board at the
// fixed step; and automatic play with bombs (moves a second, bombs made and gone off per kind).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/Bomb.h"
#include "puzzle/gimmicks/ColorSweepBomb.h"

using namespace puzzle;

namespace {

// With `refill` the top row generates pieces; without it the emptied cells stay empty (no cascade).
std::string NineByNine(bool refill = true) {
  std::string text;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) text += r == 0 && refill ? "?* " : "? ";
    text += "\n";
  }
  return text;
}

struct Scene {
  engine::Engine e;
  board::BoardScene scene;
  board::LevelData level;
  gimmicks::BoardGimmicks* gimmicks = nullptr;
  int stable = 0;
  engine::Subscription sub;

  explicit Scene(std::uint64_t seed, bool withGimmicks = true, bool refill = true) {
    e.random.InitState(seed);
    e.time.fixedDeltaTime = 1.0f / 60.0f;
    scene = board::BoardScene::Create();
    board::BoardPlayScene::Add(scene, std::string(MT_SOURCE_DIR) + "/content/board/bomb_rules.json");
    if (withGimmicks)
      gimmicks = &gimmicks::InstallGimmicks(scene, std::string(MT_SOURCE_DIR) + "/content/board/bomb_settings.json");
    level = *board::ParseBoardText(NineByNine(refill));
    scene.StartLevel(level);
    sub = scene.board->OnBoardStableObservable().Subscribe([this](const engine::Unit&) { ++stable; });
  }
  board::Piece* Place(board::Vector2Int p, board::PieceType type) {
    board::Slot* slot = scene.board->GetSlot(p);
    if (board::Piece* old = slot->GetPiece()) {
      slot->ReleasePiece();
      scene.board->RemoveBoardElement(old, false);
    }
    board::PieceInfo info;
    info.pieceType = type;
    scene.board->GenerateAndSetPiece(slot, info, false);
    return slot->GetPiece();
  }
};

void BM_ColorSweepWithLargeBomb(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  long frames = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Scene>(seed++, true, state.range(0) != 0);
    auto* sweep = dynamic_cast<gimmicks::ColorSweepBomb*>(s->Place({4, 4}, board::PieceType::ColorSweepBomb));
    auto* large = dynamic_cast<gimmicks::Bomb*>(s->Place({5, 4}, board::PieceType::LargeBomb));
    s->stable = 0;
    state.ResumeTiming();
    large->SetComboID(s->gimmicks->GetNewComboID());
    s->gimmicks->ArmColorSweep(sweep, s->scene.board->GetSlot({3, 4}));
    large->Detonate();
    while (!(s->stable > 0 && s->scene.board->IsBoardStable()) && frames < 10000000) {
      s->e.Step(1.0 / 60.0);
      ++frames;
    }
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
// Argument 1: the board refills and cascades; 0: no refill, so only the sweep and the blast run.
BENCHMARK(BM_ColorSweepWithLargeBomb)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AutoPlay(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  const bool withGimmicks = state.range(0) != 0;
  Scene s(7, withGimmicks);
  long moves = 0;
  const auto startFrame = s.e.time.frameCount;
  for (auto _ : state) {
    // One move: wait for rest, play the best reach, run the cascade to rest.
    int guard = 0;
    while (!(s.scene.board->IsBoardStable() && !board::SwapManager::Instance()->IsSwapping()) && guard++ < 5000)
      s.e.Step(1.0 / 60.0);
    if (!s.scene.board->AutoPlayStep()) {
      s.scene.StartLevel(s.level);
      continue;
    }
    s.stable = 0;
    guard = 0;
    while (s.stable == 0 && guard++ < 5000) s.e.Step(1.0 / 60.0);
    ++moves;
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  state.counters["frames/move"] = static_cast<double>(s.e.time.frameCount - startFrame) / static_cast<double>(moves > 0 ? moves : 1);
  if (!s.gimmicks) return;
  s.gimmicks->CollectDetonations();
  for (const auto& [name, n] : s.gimmicks->BombsMade) state.counters["made " + name] = static_cast<double>(n);
  for (const auto& [name, n] : s.gimmicks->BombsDetonated) state.counters["went off " + name] = static_cast<double>(n);
}
// Argument 1: with the bombs installed; 0: the board alone (bomb rules earn nothing that can be placed).
BENCHMARK(BM_AutoPlay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
// A fixed number of moves: the counters of two builds compare one to one (the same game must be played).
BENCHMARK(BM_AutoPlay)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
