// Costs of the game's own work: a word draw, a tick, a whole game.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bank/soru.h"
#include "driver/driver.h"
#include "game/gunluk.h"
#include "game/oyun.h"
#include "platform/prefs.h"

namespace {

struct Oturum {
  std::ostringstream out, err;
  Driver driver{out, err};
  Oturum() {
    driver.device().logToStderr = false;
    driver.device().online = false;
    driver.Step("start", 1);
  }
  Oyun& oyun() { return *driver.sahne().oyun; }
};

// A new app run as far as the draw goes: the full bank and the default histories.
void YeniCalisma(Oturum& o) {
  Soru::Yenile();
  for (int len = 4; len <= 10; ++len)
    o.driver.engine().prefs().SetString("cikan" + std::to_string(len), u"*10000");
}

void BM_KelimeCekFreshBank(benchmark::State& state) {
  Oturum o;
  for (auto _ : state) {
    state.PauseTiming();
    YeniCalisma(o);
    Oyun::fHarfSay = 5;
    state.ResumeTiming();
    o.oyun().KelimeYenile();
    benchmark::DoNotOptimize(Oyun::kelimeNo);
  }
}
BENCHMARK(BM_KelimeCekFreshBank)->Iterations(3000);

void BM_KelimeCekAfter250Draws(benchmark::State& state) {
  Oturum o;
  for (auto _ : state) {
    state.PauseTiming();
    YeniCalisma(o);
    Oyun::fHarfSay = 4;
    for (int i = 0; i < 250; ++i) o.oyun().KelimeYenile();
    state.ResumeTiming();
    o.oyun().KelimeYenile();
    benchmark::DoNotOptimize(Oyun::kelimeNo);
  }
}
BENCHMARK(BM_KelimeCekAfter250Draws)->Iterations(300);

void BM_TickBoardRefreshing(benchmark::State& state) {
  Oturum o;
  o.driver.Step("press @OyunaBasla", 2);
  o.driver.Step("tick 60", 3);
  o.driver.Step("press @DurButon", 4);
  o.driver.Step("tick 2", 5);
  for (auto _ : state) {
    Oyun::petekGuncelleSay = 200;
    Oyun::ibreSay = Oyun::ibreBoyu;  // stay in answering
    o.oyun().FixedUpdate();
  }
}
BENCHMARK(BM_TickBoardRefreshing);

void BM_TickIdle(benchmark::State& state) {
  Oturum o;
  o.driver.Step("press @OyunaBasla", 2);
  o.driver.Step("tick 400", 3);
  Oyun::fSure = 1e9f;
  for (auto _ : state) {
    Oyun::petekGuncelleSay = 0;
    o.oyun().FixedUpdate();
  }
}
BENCHMARK(BM_TickIdle);

void BM_WholeGamePerfectNormal(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Oturum o;
    state.ResumeTiming();
    o.driver.Step("play perfect normal 1", 2);
  }
}
BENCHMARK(BM_WholeGamePerfectNormal)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The question table as the first use of the bank in a process builds it.
void BM_SoruTablosuKur(benchmark::State& state) {
  for (auto _ : state) {
    Soru::Yenile();
    benchmark::DoNotOptimize(Soru::bank().data());
  }
}
BENCHMARK(BM_SoruTablosuKur)->Unit(benchmark::kMicrosecond);

// The same, and the daily's schedule from the switch on, as a thread's first daily after the
// switch works it out: the difference is the schedule's cost.
void BM_SoruTablosuVeGunlukCizelge(benchmark::State& state) {
  for (auto _ : state) {
    Soru::Yenile();
    benchmark::DoNotOptimize(gunluk::GununSatiri(gunluk::kGecisNo, 4));
  }
}
BENCHMARK(BM_SoruTablosuVeGunlukCizelge)->Unit(benchmark::kMicrosecond);

}  // namespace
