// Headless automatic play of whole levels to their result, with their gimmicks and bombs: one iteration
// plays every shipped level once (a new engine and scene each); the figure per level is the iteration time
// over the level count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelSession.h"

namespace {

using namespace puzzle::flow;

std::vector<puzzle::board::LevelData> ShippedLevels() {
  std::vector<puzzle::board::LevelData> out;
  FolderLevelFileSource source(std::filesystem::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  for (int n = 1; LevelDataManager::LoadLevelDataFromLocal(n, source, settings); ++n)
    out.push_back(*LevelDataManager::CurrentLevelData());
  return out;
}

void BM_PlayLevelToResult(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  const auto levels = ShippedLevels();
  const auto board = std::filesystem::path(MT_CONTENT_DIR) / "board";
  const std::string rules = (board / "bomb_rules.json").string(), settings = (board / "bomb_settings.json").string();
  std::uint64_t seed = 1;
  long long frames = 0, cleared = 0, games = 0;
  for (auto _ : state) {
    for (const auto& level : levels) {
      engine::Engine e;
      e.random.InitState(seed++);
      // The shipped rules and settings: bombs are earned, and layers and special pieces play.
      LevelSession session(rules, settings);
      session.Start(level);
      auto o = session.PlayToEnd(true, 30LL * 60 * 30);
      frames += o.frames;
      cleared += o.result == puzzle::board::ResultType::Clear ? 1 : 0;
      ++games;
    }
  }
  state.SetItemsProcessed(games);
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["ms_per_level"] = benchmark::Counter(static_cast<double>(games) * 1e-3,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames_per_level"] = static_cast<double>(frames) / static_cast<double>(games ? games : 1);
  state.counters["clear_rate"] = static_cast<double>(cleared) / static_cast<double>(games ? games : 1);
}
BENCHMARK(BM_PlayLevelToResult)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
