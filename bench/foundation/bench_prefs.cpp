// The encrypted preference store with 1,000 keys: write, save, load and read them all.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

namespace {

// Times saving, loading with reading, and writing of 1,000 encrypted preferences. Each benchmark
// makes its own engine and registers a Prefs service on a temporary file before it calls
// CryptPlayerPrefs, whose static calls are given no store. The process id in the folder name keeps
// parallel runs apart, while benchmarks within one process use the same path, so each removes the
// folder when it ends.
std::filesystem::path TempFile() {
  auto dir = std::filesystem::temp_directory_path() / fmt::format("mt-bench-prefs-{}", ::getpid());
  std::filesystem::create_directories(dir);
  return dir / "prefs";
}

void BM_SaveThousandKeys(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto path = TempFile();
  e.SetService(std::make_shared<engine::Prefs>(path));
  for (int i = 0; i < 1000; ++i)
    foundation::CryptPlayerPrefs::SetString(fmt::format("key{}", i), fmt::format(R"({{"value":{},"name":"entry {}"}})", i, i));
  for (auto _ : state) benchmark::DoNotOptimize(foundation::CryptPlayerPrefs::Save());
  // The parent path is the folder made by TempFile, so the folder goes along with the file.
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_SaveThousandKeys)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadThousandKeys(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto path = TempFile();
  auto* prefs = e.SetService(std::make_shared<engine::Prefs>(path));
  for (int i = 0; i < 1000; ++i)
    foundation::CryptPlayerPrefs::SetString(fmt::format("key{}", i), fmt::format(R"({{"value":{},"name":"entry {}"}})", i, i));
  // Writes the file that each timed Load reads back.
  foundation::CryptPlayerPrefs::Save();
  for (auto _ : state) {
    prefs->Load();
    // Summing the lengths gives every read a use, so the compiler can't drop it. The time also
    // includes formatting the key names.
    size_t total = 0;
    for (int i = 0; i < 1000; ++i) total += foundation::CryptPlayerPrefs::GetString(fmt::format("key{}", i)).size();
    benchmark::DoNotOptimize(total);
  }
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadAndReadThousandKeys)->Unit(benchmark::kMillisecond);

// Nothing is saved here: the first iteration adds the keys, and later ones set the same keys to
// the same values.
void BM_WriteThousandKeys(benchmark::State& state) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  auto path = TempFile();
  e.SetService(std::make_shared<engine::Prefs>(path));
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i)
      foundation::CryptPlayerPrefs::SetString(fmt::format("key{}", i), fmt::format(R"({{"value":{}}})", i));
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_WriteThousandKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
