// Timed runs of the download procedure against the real local server and a real content build:
// "first" starts from an empty device (catalogue, every file, the script archive and its extraction,
// the master tables, the asset catalogue and its bundle); "unchanged" is a second start that checks
// everything and fetches nothing. Targets on this machine: first under 2 s, unchanged under 200 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "DownloadEnvironment.h"

namespace {

namespace fs = std::filesystem;

dltest::DownloadEnvironment& Env() {
  static dltest::DownloadEnvironment env = [] {
    engine::Log::SetConsoleOutput(false);
    dltest::DownloadEnvironment e;
    std::string error;
    if (!e.Build(error) || !e.Start(error)) throw std::runtime_error(error);
    return e;
  }();
  return env;
}

void EmptyDevice(dltest::DownloadEnvironment& env) {
  for (const char* folder : {"files", "js", "master01", "assetcache"}) fs::remove_all(env.device / folder);
  net::AddressablesDownloader::SetNewCatalog(nullptr);
}

double TimedRun(benchmark::State& state, dltest::DownloadEnvironment& env) {
  env.stage->triggers.clear();
  const auto start = std::chrono::steady_clock::now();
  const bool finished = env.Run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!finished || env.stage->triggers != std::vector<std::string>{"ToHome"}) state.SkipWithError("the run failed");
  return seconds;
}

void BM_FirstDownload(benchmark::State& state) {
  auto& env = Env();
  for (auto _ : state) {
    EmptyDevice(env);
    state.SetIterationTime(TimedRun(state, env));
  }
}
BENCHMARK(BM_FirstDownload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_UnchangedSecondStart(benchmark::State& state) {
  auto& env = Env();
  EmptyDevice(env);
  TimedRun(state, env);
  for (auto _ : state) state.SetIterationTime(TimedRun(state, env));
}
BENCHMARK(BM_UnchangedSecondStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Env().Stop();  // the engine and the server go before static destruction
  return 0;
}
