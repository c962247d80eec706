// The daily played again from its press log: players' logs give back their own end, whatever
// the sound switch and the rate real time runs at, and so do logs recorded before the bank grew;
// replays run side by side and inside a running game.
#include "driver/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "driver/driver_durum.h"
#include "game/gunluk_kayit.h"
#include "game/oyun.h"

#include "replay_fixture.h"

using namespace replay_test;

namespace {

const char* Islem(const std::string& ad) {
  for (auto [a, op] : {std::pair{"harfal", "HarfAlButon"},
                       {"yardim", "YardimButon"},
                       {"degistir", "DegistirButon"},
                       {"pas", "PasButon"},
                       {"dur", "DurButon"},
                       {"sil", "CevapSilButon"},
                       {"menu", "MenuButon"}})
    if (ad == a) return op;
  return nullptr;
}

// The log's presses made by a player through the driver's tap path at their ticks, with the
// sound switch as given and real time running `fazla` seconds a tick faster than the ticks.
std::string ElleOyna(const std::string& log, bool sesKapali, double fazla) {
  Oturum o;
  if (sesKapali) {
    EXPECT_TRUE(o.Step("set-int sss 1"));
  }
  EXPECT_TRUE(o.Step("start"));
  EXPECT_TRUE(o.Step("press @GunlukOyunaBasla"));
  platform::Engine& e = o.d.engine();
  auto tick = [&] {
    e.StepHeadless();
    if (fazla > 0) e.PassRealTime(fazla);
  };
  for (int i = 0; i < 2000 && !Oyun::gunlukKayit.Sayiyor(); ++i) tick();
  int64_t t = 0;
  for (const Basis& b : Basislar(log)) {
    for (; t < b.tick; ++t) tick();
    const std::string adim = b.sira < 0        ? std::string("press @") + Islem(b.ad)
                             : b.ad == "hucre" ? "cell " + std::to_string(b.sira)
                                               : "slot " + std::to_string(b.sira);
    EXPECT_TRUE(o.Step(adim)) << o.err.str();
  }
  for (int i = 0; i < 60000 && !Dinlenmede(); ++i) tick();
  EXPECT_TRUE(Dinlenmede());
  // Every press made was one the game acted on, so its own log is the one played.
  EXPECT_EQ(Oyun::gunlukKayit.Json(), log);
  return GunlukDurumJson(*o.d.sahne().oyun);
}

}  // namespace

TEST(ReplayTest, PlayersLogsReplayToTheirOwnEndWithEveryFieldEqual) {
  const struct {
    const char* oyuncu;
    std::vector<std::string> once;
  } durumlar[] = {
      {"perfect", {}},
      {"perfect", {"date 2027-03-05", "set-int sss 1", "online 0"}},
      {"random", {"seed 1"}},
      {"random", {"seed 2"}},
      {"random", {"seed 7", "set-int sss 1"}},
      {"random", {"seed 11"}},
  };
  int bitti = 0, menuden = 0;
  for (const auto& c : durumlar) {
    SCOPED_TRACE(std::string(c.oyuncu) + " " + (c.once.empty() ? "" : c.once[0]));
    Oturum o;
    for (const std::string& s : c.once) ASSERT_TRUE(o.Step(s));
    Kayitli k;
    {
      auto lines = o.Lines({"start", std::string("play ") + c.oyuncu + " daily 1"});
      ASSERT_EQ(lines.size(), 1u);
      k.play = Coz(lines[0]);
      for (int i = 0; i < 5000 && !Dinlenmede(); ++i) o.d.engine().StepHeadless();
      ASSERT_TRUE(Dinlenmede());
      k.log = Oyun::gunlukKayit.Json();
      k.state = GunlukDurumJson(*o.d.sahne().oyun);
    }
    const replay::Result r = replay::RunJson(k.log);
    ASSERT_TRUE(r.ok) << r.error << "\n" << k.log;
    EXPECT_EQ(r.score, static_cast<int32_t>(k.play.Get("score")->number));
    EXPECT_EQ(r.secondsLeft, static_cast<int32_t>(k.play.Get("timeLeft")->number));
    EXPECT_EQ(r.marks, k.play.Get("marks")->text);
    EXPECT_GT(r.ticks, 0);
    EXPECT_EQ(r.finalState, k.state) << Fark(r.finalState, k.state);
    (k.play.Get("end")->text == "over" ? bitti : menuden) += 1;
  }
  // Both ways a try ends were replayed: by its last question or clock, and by the menu.
  EXPECT_GT(bitti, 0);
  EXPECT_GT(menuden, 0);
}

TEST(ReplayTest, TheSoundSwitchAndTheRateOfRealTimeChangeNothing) {
  // A log with slot taps and one quick with its first question: the slots ease in while the
  // letter's clip would play.
  for (const Kayitli& k : {Oyna("perfect", {}), Oyna("random", {"seed 2"})}) {
    const replay::Result r = replay::RunJson(k.log);
    ASSERT_TRUE(r.ok) << r.error;
    for (bool sesKapali : {false, true})
      for (double fazla : {0.0, 0.05}) {
        SCOPED_TRACE("sound " + std::string(sesKapali ? "off" : "on") + ", real time +" +
                     std::to_string(fazla) + " s a tick");
        const std::string durum = ElleOyna(k.log, sesKapali, fazla);
        EXPECT_EQ(durum, r.finalState) << Fark(durum, r.finalState);
      }
  }
}

TEST(ReplayTest, ALogWithoutPressesRunsOutTheClockAndUnknownKeysAreSkipped) {
  const replay::Result r = replay::RunJson(
      " {\"puzzle\":357, \"client\":{\"v\":[1,2.5e0,\"x\",true,null]},\n"
      "  \"presses\":[]} ");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.score, 0);
  EXPECT_EQ(r.secondsLeft, 0);
  // The clock of 150 s runs only while the question waits for stop: 7500 ticks of 0.02 s.
  EXPECT_NEAR(r.ticks, 7500, 2);
  const Json state = Coz(r.finalState);
  EXPECT_EQ(state.Get("oyunDurumu")->number, 21);
  EXPECT_EQ(state.Get("gunlukNo")->number, 357);
}

TEST(ReplayTest, ReplaysRunSideBySideOnManyThreads) {
  std::vector<std::string> logs;
  for (const Kayitli& k : {Oyna("perfect", {}), Oyna("random", {"seed 2"}),
                           Oyna("random", {"seed 11"}), Oyna("perfect", {"date 2027-03-05"})})
    logs.push_back(k.log);
  logs.push_back(Yaz(357, {{0, "sil"}}));  // refused, on the way
  std::vector<std::string> once;
  for (const std::string& l : logs) once.push_back(replay::ResultJson(replay::RunJson(l)));
  std::vector<std::vector<std::string>> sonra(6);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < sonra.size(); ++t)
    threads.emplace_back([&, t] {
      for (int tur = 0; tur < 2; ++tur)
        for (size_t i = 0; i < logs.size(); ++i)
          sonra[t].push_back(replay::ResultJson(replay::RunJson(logs[(i + t) % logs.size()])));
    });
  for (std::thread& th : threads) th.join();
  for (size_t t = 0; t < sonra.size(); ++t)
    for (size_t n = 0; n < sonra[t].size(); ++n)
      EXPECT_EQ(sonra[t][n], once[(n + t) % logs.size()]) << "thread " << t << ", replay " << n;
}

TEST(ReplayTest, AReplayInsideARunningGameLeavesThatGameAsItWas) {
  const std::string yol = Dosya("inside.json");
  { std::ofstream(yol) << Oyna("perfect", {}).log; }
  Oturum o;
  o.Lines({"start", "press @OyunaBasla", "tick 150", "press @DurButon", "tick 5"});
  ASSERT_EQ(Oyun::oyunDurumu, 12);
  const auto lines = o.Lines({"dump", "replay " + yol, "dump"});
  fs::remove(yol);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], lines[2]) << Fark(lines[0], lines[2]);
  EXPECT_TRUE(Coz(lines[1]).Get("ok")->boolean) << lines[1];
  // The game goes on to its end, with the bank it had.
  const auto rest = o.Lines({"play perfect normal 1"});
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(Coz(rest[0]).Get("mode")->text, "normal");
}

// Dailies recorded with the schedule they were published with (tests/fixtures, written before
// the bank grew): each replays to the same end, here as the server replays and in the headless
// program's replay step, whatever rows the bank has gained or rewritten since.
namespace {

// A state without the texts its panels show: those may be worded anew (the result panel's time
// is the time used now); the game's state is the rest.
std::string MetinlerSiz(std::string state) {
  const size_t a = state.find(",\"texts\":{");
  if (a == std::string::npos) return state;
  return state.erase(a, state.find('}', a) - a + 1);
}

}  // namespace

TEST(ReplayTest, LogsRecordedBeforeTheBankGrewStillVerify) {
  std::ifstream f(DORVANTI_SOURCE_DIR "/tests/fixtures/eski_gunluk_kayitlari.jsonl");
  int n = 0;
  for (std::string satir; std::getline(f, satir);) {
    const size_t a = satir.find(",\"score\":"), b = satir.find(",\"state\":");
    ASSERT_TRUE(satir.starts_with("{\"log\":") && a != std::string::npos && b != std::string::npos);
    const std::string log = satir.substr(7, a - 7);
    const std::string state = MetinlerSiz(satir.substr(b + 9, satir.size() - b - 10));
    const Json beklenen = Coz(satir.substr(0, b) + "}");
    SCOPED_TRACE(log.substr(0, 60));
    const replay::Result r = replay::RunJson(log);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.score, static_cast<int32_t>(beklenen.Get("score")->number));
    EXPECT_EQ(r.secondsLeft, static_cast<int32_t>(beklenen.Get("secondsLeft")->number));
    EXPECT_EQ(r.marks, beklenen.Get("marks")->text);
    EXPECT_EQ(MetinlerSiz(r.finalState), state) << Fark(MetinlerSiz(r.finalState), state);
    // The real program, as a player's machine or a script runs it.
    const std::string yol = Dosya("eski.json"), betik = Dosya("betik.txt");
    std::ofstream(yol) << log << "\n";
    std::ofstream(betik) << "replay " << yol << "\n";
    const std::string cikti = Dosya("cikti.txt");
    ASSERT_EQ(std::system((std::string(DORVANTI_HEADLESS) + " " + betik + " > " + cikti).c_str()),
              0);
    const std::string o = Oku(cikti);
    EXPECT_NE(o.find("\"ok\":true"), std::string::npos) << o.substr(0, 300);
    EXPECT_NE(o.find("\"score\":" + std::to_string(r.score) + ","), std::string::npos)
        << o.substr(0, 300);
    EXPECT_NE(MetinlerSiz(o).find(state), std::string::npos) << o.substr(0, 300);
    for (const std::string& p : {yol, betik, cikti}) fs::remove(p);
    ++n;
  }
  // Every line of the fixture was read (it holds perfect games to the last question and swaps).
  EXPECT_GE(n, 8);
}
