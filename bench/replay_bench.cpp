// The cost of replaying a daily from its press log, as a board's server pays it for every
// submission: per game and per tick, for a quick player and a slow one, beside the floor of an
// engine ticking one empty behaviour, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "driver/driver.h"
#include "driver/replay.h"
#include "game/oyun.h"

namespace {

// A daily played by the perfect player: every answer typed as soon as it can be.
std::string HizliKayit() {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  d.Step("start", 1);
  d.Step("play perfect daily 1", 2);
  return Oyun::gunlukKayit.Json();
}

// A daily played slowly: each question waits six seconds for stop, then its needle runs out.
std::string YavasKayit() {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  d.Step("start", 1);
  d.Step("press @GunlukOyunaBasla", 2);
  int bekle = 0;
  for (int i = 0; i < 100000 && !Oyun::gunlukKayit.Bitti(); ++i) {
    if (Oyun::oyunDurumu == 10 && ++bekle > 300) {
      d.Step("press @DurButon", 3);
      bekle = 0;
    }
    d.engine().StepHeadless();
  }
  return Oyun::gunlukKayit.Json();
}

// Nanoseconds a tick of an engine whose one behaviour does nothing.
double TabanNs() {
  platform::Engine e;
  e.AddBehaviour({nullptr, nullptr, [] { benchmark::ClobberMemory(); }, nullptr, nullptr});
  constexpr int kTik = 2'000'000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kTik; ++i) e.Tick();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kTik;
}

void Olc(benchmark::State& state, const std::string& kayit) {
  const double taban = TabanNs();
  int64_t tikler = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    replay::Result r = replay::RunJson(kayit);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    tikler += r.ticks;
    benchmark::DoNotOptimize(r.score);
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  // A whole game's cost (scene, start, slide in, the settle after the end) over its game ticks.
  const double nsTik = ns / static_cast<double>(std::max<int64_t>(tikler, 1));
  // Per thread, averaged over the threads; the rate is all threads' together.
  using C = benchmark::Counter;
  state.counters["ticks_per_game"] =
      C(static_cast<double>(tikler) / static_cast<double>(state.iterations()), C::kAvgThreads);
  state.counters["ticks_per_s"] = C(static_cast<double>(tikler), C::kIsRate);
  state.counters["ns_per_tick"] = C(nsTik, C::kAvgThreads);
  state.counters["floor_ns_per_tick"] = C(taban, C::kAvgThreads);
  state.counters["x_floor"] = C(nsTik / taban, C::kAvgThreads);
}

void BM_ReplayPerfectDaily(benchmark::State& state) {
  static const std::string kayit = HizliKayit();
  Olc(state, kayit);
}
BENCHMARK(BM_ReplayPerfectDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1);
BENCHMARK(BM_ReplayPerfectDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(4);

// What every replay pays whatever its length: the scene, the start, the slide in to the first
// question, and the slide back to the menu after a quit on it.
void BM_ReplayQuitAtOnce(benchmark::State& state) {
  const std::string kayit = "{\"puzzle\":357,\"presses\":[[0,\"menu\"]]}";
  for (auto _ : state) {
    replay::Result r = replay::RunJson(kayit);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.score);
  }
}
BENCHMARK(BM_ReplayQuitAtOnce)->Unit(benchmark::kMicrosecond);

void BM_ReplaySlowDaily(benchmark::State& state) {
  static const std::string kayit = YavasKayit();
  Olc(state, kayit);
}
BENCHMARK(BM_ReplaySlowDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1);

// The same game ticks without a replay's checks and setup: a game already on its first
// question, ticking, the cost the replay adds to.
void BM_TickOfTheDaily(benchmark::State& state) {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  d.Step("start", 1);
  d.Step("press @GunlukOyunaBasla", 2);
  while (!Oyun::gunlukKayit.Sayiyor()) d.engine().Tick();
  const double taban = TabanNs();
  for (auto _ : state) {
    Oyun::fSure = 100;  // the question waits for stop for ever
    d.engine().Tick();
  }
  state.counters["floor_ns_per_tick"] = taban;
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickOfTheDaily);

}  // namespace
