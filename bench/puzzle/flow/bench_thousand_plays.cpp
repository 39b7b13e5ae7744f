// A level designer's run: one level played a thousand times by the automatic player in one process, each
// play on its own fixed seed, all on one engine and level session that replays the level as a fresh one
// starts it (the seed replay tests prove a replay plays a seed as a fresh session does). The figure is the
// wall time of the thousand plays. MT_PLAYS=N plays seeds 1 to N instead (a short run under a profiler);
// MT_PLAYS_LOG=FILE writes each play's outcome to FILE, one line a seed, so two builds can be shown to play
// every seed alike. Its engine draws no frame, so what only makes the picture (blast pushes, slot shines) is
// left out; the seed replay test proves a play the same either way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelSession.h"

namespace {

using namespace puzzle::flow;

void BM_ThousandPlays(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  const int number = static_cast<int>(state.range(0));
  FolderLevelFileSource source(std::filesystem::path(MT_CONTENT_DIR) / "levels");
  FlowSettings limits;
  limits.m_maxLevel = 1000;
  if (!LevelDataManager::LoadLevelDataFromLocal(number, source, limits)) {
    state.SkipWithError("no such level");
    return;
  }
  const auto level = *LevelDataManager::CurrentLevelData();
  const auto board = std::filesystem::path(MT_CONTENT_DIR) / "board";
  const std::string rules = (board / "bomb_rules.json").string(), settings = (board / "bomb_settings.json").string();
  const char* playsText = std::getenv("MT_PLAYS");
  const std::uint64_t plays = playsText ? std::clamp<std::uint64_t>(std::strtoull(playsText, nullptr, 10), 1, 1000000) : 1000;
  long long frames = 0, cleared = 0;
  std::ofstream log;
  if (const char* logPath = std::getenv("MT_PLAYS_LOG")) log.open(logPath);
  for (auto _ : state) {
    engine::Engine e;
    e.framesDrawn = false;
    e.random.InitState(1);
    LevelSession session(rules, settings);
    for (std::uint64_t seed = 1; seed <= plays; ++seed) {
      if (seed == 1) {
        session.Start(level);
      } else {
        e.random.InitState(seed);
        session.Replay(level);
      }
      auto o = session.PlayToEnd(true, 30LL * 60 * 30);
      frames += o.frames;
      cleared += o.result == puzzle::board::ResultType::Clear ? 1 : 0;
      if (log.is_open())
        log << seed << ' ' << o.frames << " r" << static_cast<int>(o.result) << " m" << o.movesUsed << '/' << o.movesLeft
            << " c" << o.coins << " s" << o.shuffles << " p" << o.cargoPile << " t" << o.targetsMet << '\n';
    }
  }
  state.counters["frames_per_play"] = static_cast<double>(frames) / (static_cast<double>(plays) * static_cast<double>(state.iterations()));
  state.counters["clear_rate"] = static_cast<double>(cleared) / (static_cast<double>(plays) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThousandPlays)->Arg(1)->Arg(12)->Arg(18)->Arg(19)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
