// Start-up: from creating the scene to the menu (state 1), with each preference store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "driver/driver.h"
#include "game/kayit.h"
#include "game/oyun.h"

namespace fs = std::filesystem;

namespace {

std::ostream& Silent() {
  static std::ostream null(nullptr);
  return null;
}

// A fresh run of the app, everything before the scene ready: the timed part is the start-up.
std::unique_ptr<Driver> NewRun() {
  auto d = std::make_unique<Driver>(Silent(), Silent());
  d->device().logToStderr = false;
  return d;
}

void Require(bool ok, benchmark::State& state, const char* what) {
  if (!ok) state.SkipWithError(what);
}

struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "dorvanti-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string path;
};

// Saved records and stocks, as a player's file holds them after a few games.
void WriteSavedData(Driver& d, int destek = 0) {
  using kayit::M;
  for (const std::string& step : std::initializer_list<std::string>{
           "set-int RkN 4200", "set-int ssa " + std::to_string(4200 * M),
           "set-int SrN " + std::to_string(35 * M), "set-int RkH 2100",
           "set-int ssb " + std::to_string(2100 * M), "set-int SrH " + std::to_string(12 * M),
           "set-int yarS " + std::to_string(5 * M), "set-int degS " + std::to_string(3 * M),
           "set-int fYU " + std::to_string(730 * M), "set-int destek " + std::to_string(destek),
           "set-text cikan5 *10000*10012*10040"})
    d.Step(step, 0);
}

void BM_StartupMemoryStore(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto d = NewRun();
    WriteSavedData(*d);
    state.ResumeTiming();
    bool ok = d->Step("start", 1);
    benchmark::DoNotOptimize(Oyun::oyunDurumu);
    state.PauseTiming();
    Require(ok && Oyun::oyunDurumu == 1, state, "start-up did not reach the menu");
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupMemoryStore)->Unit(benchmark::kMicrosecond);

// Opening the player's existing file is part of the launch, so it is timed with the start-up.
// With "destek" at 0 or 1 start-up writes it back as 0: one synced commit. At 2 nothing is
// written, which shows what that commit costs.
void BM_StartupSqliteStore(benchmark::State& state) {
  TempDir dir;
  const std::string file = dir.path + "/prefs.sqlite";
  {
    auto d = NewRun();
    d->Step("store " + file, 0);
    WriteSavedData(*d, static_cast<int>(state.range(0)));
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto d = NewRun();
    state.ResumeTiming();
    bool ok = d->Step("store " + file, 1) && d->Step("start", 2);
    benchmark::DoNotOptimize(Oyun::oyunDurumu);
    state.PauseTiming();
    Require(ok && Oyun::oyunDurumu == 1, state, "start-up did not reach the menu");
    d.reset();  // closing checkpoints the journal: not part of the start-up
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupSqliteStore)->ArgName("destek")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The first launch creates the file; "destek" is written, so one synced commit is timed.
void BM_StartupSqliteFirstLaunch(benchmark::State& state) {
  TempDir dir;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = dir.path + "/prefs" + std::to_string(n++) + ".sqlite";
    auto d = NewRun();
    state.ResumeTiming();
    bool ok = d->Step("store " + file, 1) && d->Step("start", 2);
    benchmark::DoNotOptimize(Oyun::oyunDurumu);
    state.PauseTiming();
    Require(ok && Oyun::oyunDurumu == 1, state, "start-up did not reach the menu");
    d.reset();
    fs::remove(file);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupSqliteFirstLaunch)->Unit(benchmark::kMicrosecond);

}  // namespace
