// The daily played again from its press log: players' logs give back their own end, whatever
// the sound switch and the rate real time runs at; forged logs are refused with the reason; the
// game's door hears the scored try once; replays run side by side and inside a running game.
#include "driver/replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "driver/driver.h"
#include "driver/driver_durum.h"
#include "driver/json.h"
#include "engine/text.h"
#include "game/cevrimici_kapisi.h"
#include "game/gunluk.h"
#include "game/gunluk_kayit.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "json_reader.h"

namespace fs = std::filesystem;

namespace {

struct Oturum {
  std::ostringstream out, err;
  Driver d{out, err};
  int line = 0;

  Oturum() { d.device().logToStderr = false; }
  bool Step(const std::string& s) { return d.Step(s, ++line); }
  // The steps' output from here on, one line each.
  std::vector<std::string> Lines(std::initializer_list<std::string> steps) {
    out.str("");
    for (const std::string& s : steps) EXPECT_TRUE(Step(s)) << s << "\n" << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// The result panel in (or the menu back) and the board's refresh run out.
bool Dinlenmede() {
  return ((Oyun::oyunDurumu == 21 && Oyun::bekleSay == 0) || Oyun::oyunDurumu == 1) &&
         Oyun::petekGuncelleSay <= 0;
}

std::string Dosya(const std::string& ad) {
  return (fs::temp_directory_path() / ("dorvanti_replay_" + std::to_string(::getpid()) + "_" + ad))
      .string();
}

std::string Oku(const std::string& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

Json Coz(const std::string& text) {
  auto j = JsonReader(text).Read();
  EXPECT_TRUE(j.has_value()) << text.substr(0, 300);
  return j.value_or(Json{});
}

struct Kayitli {
  std::string log, state;
  Json play;  // the play step's line
};

// A daily played by a scripted player, with its log and its state at rest.
Kayitli Oyna(const std::string& oyuncu, std::initializer_list<std::string> once) {
  Oturum o;
  for (const std::string& s : once) EXPECT_TRUE(o.Step(s)) << s << o.err.str();
  Kayitli k;
  auto lines = o.Lines({"start", "play " + oyuncu + " daily 1"});
  EXPECT_EQ(lines.size(), 1u);
  if (!lines.empty()) k.play = Coz(lines[0]);
  for (int i = 0; i < 5000 && !Dinlenmede(); ++i) o.d.engine().StepHeadless();
  const std::string yol = Dosya("log.json");
  EXPECT_TRUE(o.Step("daily-log " + yol)) << o.err.str();
  k.log = Oku(yol);
  fs::remove(yol);
  EXPECT_EQ(k.log.back(), '\n');
  k.log.pop_back();
  k.state = o.Lines({"daily-state"}).at(0);
  return k;
}

// Where two states part, with a little of each around it.
std::string Fark(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t from = i > 80 ? i - 80 : 0;
  return "at byte " + std::to_string(i) + ":\n  " + a.substr(from, 160) + "\n  " +
         b.substr(from, 160);
}

// A log as its presses, to forge from.
struct Basis {
  int64_t tick;
  std::string ad;
  int64_t sira = -1;
};

std::vector<Basis> Basislar(const std::string& log) {
  std::vector<Basis> out;
  Json j = Coz(log);
  for (const Json& p : j.Get("presses")->items)
    out.push_back({static_cast<int64_t>(p.items[0].number), p.items[1].text,
                   p.items.size() > 2 ? static_cast<int64_t>(p.items[2].number) : -1});
  return out;
}

std::string Yaz(int64_t puzzle, const std::vector<Basis>& b) {
  std::string j = "{\"puzzle\":" + std::to_string(puzzle) + ",\"presses\":[";
  for (size_t i = 0; i < b.size(); ++i) {
    j += (i ? ",[" : "[") + std::to_string(b[i].tick) + ",\"" + b[i].ad + "\"";
    if (b[i].sira >= 0) j += "," + std::to_string(b[i].sira);
    j += "]";
  }
  return j + "]}";
}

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

TEST(ReplayTest, AForgedLogIsRefusedWithItsReason) {
  const Kayitli k = Oyna("perfect", {});
  const std::vector<Basis> b = Basislar(k.log);
  ASSERT_GT(b.size(), 6u);
  ASSERT_EQ(b[0].ad, "dur");
  ASSERT_EQ(b[1].ad, "hucre");
  const replay::Result tam = replay::RunJson(k.log);
  ASSERT_TRUE(tam.ok) << tam.error;
  auto degis = [&](auto fn) {
    std::vector<Basis> c = b;
    fn(c);
    return Yaz(357, c);
  };
  const struct {
    const char* ne;
    std::string log;
    replay::Limits sinir;
    const char* neden;
  } durumlar[] = {
      {"a cell at a forged tick, before stop",
       degis([](auto& c) { c[1].tick = 0, std::swap(c[0], c[1]); }),
       {},
       "press 1 (tick 0, hucre"},
      {"a slot the question does not show",
       degis([](auto& c) {
         c.insert(c.begin() + 1, Basis{1, "cevap", 9});
       }),
       {},
       "the button is hidden"},
      {"a cell already used",
       degis([](auto& c) { c.insert(c.begin() + 2, c[1]); }),
       {},
       "the button is not pressable"},
      {"delete before stop",
       degis([](auto& c) {
         c.insert(c.begin(), Basis{0, "sil"});
       }),
       {},
       "the game takes no such press now"},
      {"a press after the last question",
       degis([&](auto& c) {
         c.push_back({int64_t{tam.ticks} + 5, "pas"});
       }),
       {},
       "past the end of the game"},
      {"a press after the menu",
       Yaz(357, {{0, "dur"}, {3, "menu"}, {3, "pas"}}),
       {},
       "press 3 (tick 3, pas): past the end"},
      {"more presses than the bound", k.log, {60000, 3}, "presses are over the bound of 3"},
      {"a tick over the bound", Yaz(357, {{60001, "pas"}}), {}, "over the bound of 60000 ticks"},
      {"a game longer than the bound", Yaz(357, {}), {500, 4000}, "does not end within 500 ticks"},
      {"ticks out of order",
       degis([](auto& c) { std::swap(c[2].tick, c[3].tick); }),
       {},
       "ticks out of order"},
      {"a tick before the first question",
       Yaz(357, {{-1, "dur"}}),
       {},
       "before the first question"},
      {"puzzle #0", Yaz(0, {}), {}, "puzzle 0 is before #1"},
      {"a puzzle before #1", Yaz(-3, {}), {}, "puzzle -3 is before #1"},
      {"a puzzle past any day", Yaz(2000000, {}), {}, "past any puzzle's day"},
      {"no text", "", {}, "malformed log"},
      {"a list", "[]", {}, "malformed log: the log is not a JSON object"},
      {"cut short", "{\"puzzle\":357,\"presses\":[[0,\"dur\"]", {}, "malformed log"},
      {"no presses", "{\"puzzle\":357}", {}, "no \"presses\""},
      {"no puzzle", "{\"presses\":[]}", {}, "no \"puzzle\""},
      {"a puzzle in quotes", "{\"puzzle\":\"357\",\"presses\":[]}", {}, "not a whole number"},
      {"a fraction of a tick",
       "{\"puzzle\":357,\"presses\":[[1.5,\"dur\"]]}",
       {},
       "the tick is not a whole number"},
      {"an unknown control",
       "{\"puzzle\":357,\"presses\":[[0,\"zipla\"]]}",
       {},
       "no control \"zipla\""},
      {"a cell without its index",
       "{\"puzzle\":357,\"presses\":[[0,\"hucre\"]]}",
       {},
       "needs an index"},
      {"a cell past the board",
       "{\"puzzle\":357,\"presses\":[[0,\"hucre\",18]]}",
       {},
       "index 18 is not 0..17"},
      {"an index on a button", "{\"puzzle\":357,\"presses\":[[0,\"dur\",1]]}", {}, "']' expected"},
      {"puzzle twice", "{\"puzzle\":357,\"puzzle\":358,\"presses\":[]}", {}, "\"puzzle\" twice"},
      {"text after the object", "{\"puzzle\":357,\"presses\":[]} x", {}, "text after"},
      {"a huge number",
       "{\"puzzle\":99999999999999999999,\"presses\":[]}",
       {},
       "not a whole number"},
  };
  for (const auto& c : durumlar) {
    SCOPED_TRACE(c.ne);
    const replay::Result r = replay::RunJson(c.log, c.sinir);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.neden), std::string::npos) << r.error;
    EXPECT_NE(replay::ResultJson(r).find("\"finalState\":null"), std::string::npos);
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

namespace {
struct Kapi {
  static inline std::vector<int32_t> baslayan;
  static inline std::vector<std::tuple<int32_t, std::string, int32_t, int32_t>> biten;
  static inline int32_t baslarkenDurum = 0;
  static void Basladi(int32_t no) {
    baslayan.push_back(no);
    baslarkenDurum = Oyun::oyunDurumu;
  }
  static void Bitti(int32_t no, const std::string& log, int32_t puan, int32_t kalan) {
    biten.emplace_back(no, log, puan, kalan);
  }
  Kapi() {
    baslayan.clear(), biten.clear();
    CevrimiciKapisi::gunlukBasladi = &Basladi;
    CevrimiciKapisi::gunlukBitti = &Bitti;
  }
  ~Kapi() {
    CevrimiciKapisi::gunlukBasladi = nullptr;
    CevrimiciKapisi::gunlukBitti = nullptr;
  }
};
}  // namespace

TEST(ReplayTest, TheDoorHearsTheScoredTryOnceAndNeverAPracticeOrAReplay) {
  Kapi kapi;
  Oturum o;
  const auto lines = o.Lines({"start", "play perfect daily 1"});
  ASSERT_EQ(lines.size(), 1u);
  // At the start press, before the screen has slid in to the first question.
  EXPECT_EQ(Kapi::baslayan, std::vector<int32_t>{357});
  EXPECT_EQ(Kapi::baslarkenDurum, 1);
  const Json play = Coz(lines[0]);
  ASSERT_EQ(Kapi::biten.size(), 1u);
  const auto& [no, log, puan, kalan] = Kapi::biten[0];
  EXPECT_EQ(no, 357);
  EXPECT_EQ(log, Oyun::gunlukKayit.Json());
  EXPECT_EQ(puan, static_cast<int32_t>(play.Get("score")->number));
  EXPECT_EQ(kalan, static_cast<int32_t>(play.Get("timeLeft")->number));
  const replay::Result r = replay::RunJson(log);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.score, puan);
  EXPECT_EQ(r.secondsLeft, kalan);
  // Neither the replay nor a practice try (play again from the result panel) reaches the door;
  // the practice's own log is still kept for the page.
  ASSERT_TRUE(o.Step("press @OyunaBasla"));
  EXPECT_FALSE(Oyun::gunlukSayili);
  ASSERT_TRUE(o.Step("tick 200"));
  ASSERT_TRUE(o.Step("press @DurButon"));
  ASSERT_TRUE(o.Step("tick 3"));
  ASSERT_TRUE(o.Step("press @MenuButon"));
  EXPECT_EQ(Kapi::baslayan.size(), 1u);
  EXPECT_EQ(Kapi::biten.size(), 1u);
  EXPECT_TRUE(Oyun::gunlukKayit.Bitti());
  const std::vector<Basis> pratik = Basislar(Oyun::gunlukKayit.Json());
  ASSERT_EQ(pratik.size(), 2u);
  EXPECT_EQ(pratik[0].ad, "dur");
  EXPECT_EQ(pratik[1].ad, "menu");
  EXPECT_EQ(pratik[1].tick, pratik[0].tick + 3);
}

TEST(ReplayTest, QuittingByTheMenuEndsTheScoredTryWithItsScoreSoFar) {
  Kapi kapi;
  Oturum o;
  o.Lines({"start", "press @GunlukOyunaBasla", "tick 200", "press @DurButon", "tick 2"});
  ASSERT_TRUE(o.Step("press @MenuButon"));
  ASSERT_EQ(Kapi::biten.size(), 1u);
  const auto& [no, log, puan, kalan] = Kapi::biten[0];
  EXPECT_EQ(puan, 0);
  const replay::Result r = replay::RunJson(log);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.score, puan);
  EXPECT_EQ(r.secondsLeft, kalan);
  EXPECT_EQ(r.ticks, Basislar(log).back().tick);
  EXPECT_EQ(Basislar(log).back().ad, "menu");
}

TEST(ReplayTest, TheFirstLetterIsTimedFromItsOwnClueAndTheTimeUsedIsTheGamesOwn) {
  Kapi kapi;
  Oturum o;
  // No letter on the first clue; a swap brings a new one on the next tick, and its first letter
  // comes 39 ticks after that.
  o.Lines({"start", "press @GunlukOyunaBasla"});
  for (int i = 0; i < 2000 && !Oyun::gunlukKayit.Sayiyor(); ++i) ASSERT_TRUE(o.Step("tick"));
  o.Lines({"tick 40", "press @DegistirButon", "tick 30", "press @DurButon", "tick 10"});
  ASSERT_EQ(Oyun::oyunDurumu, 12);
  ASSERT_TRUE(o.Step("letter " + platform::ToUtf8(Oyun::sKelime.substr(0, 1))));
  o.Lines({"tick 300"});
  ASSERT_TRUE(o.Step("press @MenuButon"));
  ASSERT_EQ(Kapi::biten.size(), 1u);
  const int32_t kendi = gunluk::KullanilanSaniye(Oyun::gunlukKayit.Tikler());
  const replay::Result r = replay::RunJson(std::get<1>(Kapi::biten[0]));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.firstLetters, std::vector<int32_t>{39});
  // The try took 40 + 30 + 10 + 300 ticks: 7.6 s, shown as 7.
  EXPECT_EQ(r.ticks, 380);
  EXPECT_EQ(r.secondsUsed, 7);
  EXPECT_EQ(r.secondsUsed, kendi);
}

TEST(ReplayTest, ASlotTapClearsTheLetterJustWrittenBeforeItsLabelShowsIt) {
  Oturum o;
  o.Lines({"start", "press @GunlukOyunaBasla", "tick 200", "press @DurButon", "tick 2"});
  ASSERT_EQ(Oyun::oyunDurumu, 12);
  const std::string harf = platform::ToUtf8(Oyun::sKelime.substr(0, 1));
  ASSERT_TRUE(o.Step("letter " + harf));
  ASSERT_EQ(Oyun::sCevap[0], Oyun::sKelime.substr(0, 1));
  // The slot's label shows the letter only after the next tick; the tap clears it now.
  ASSERT_TRUE(o.Step("slot 0"));
  EXPECT_EQ(Oyun::sCevap[0], u" ");
  ASSERT_TRUE(o.Step("tick 1"));
  EXPECT_EQ(Oyun::sCevap[0], u"");
  EXPECT_EQ(Oyun::iCevapVerenPetek[0], -1);
  // Its cell takes a tap again.
  ASSERT_TRUE(o.Step("letter " + harf));
  EXPECT_EQ(Oyun::sCevap[0], Oyun::sKelime.substr(0, 1));
}

TEST(ReplayTest, TheNextBoardDoesNotDependOnHowLongTheSlotsFlickered) {
  // A question comes up with its slots easing in, flickering letters. Passed at once, the
  // second question's slots never finish; passed later, they flicker through all of it. The
  // third question's board is the puzzle's all the same.
  auto bekle = [](Oturum& o, float uzunluk) {
    for (int i = 0; i < 2000 && !(Oyun::oyunDurumu == 10 && Oyun::fHarfSay == uzunluk); ++i)
      o.d.engine().StepHeadless();
    ASSERT_EQ(Oyun::fHarfSay, uzunluk);
  };
  std::vector<std::array<std::u16string, 18>> boards;
  for (int pasTiki : {0, 60}) {
    Oturum o;
    o.Lines({"start", "press @GunlukOyunaBasla"});
    bekle(o, 4);
    ASSERT_TRUE(o.Step("press @PasButon"));
    bekle(o, 5);
    for (int i = 0; i < pasTiki; ++i) o.d.engine().StepHeadless();
    ASSERT_TRUE(o.Step("press @PasButon"));
    bekle(o, 6);
    boards.push_back(o.d.sahne().oyun->sPetek);
  }
  EXPECT_EQ(boards[0], boards[1]);
}

TEST(ReplayTest, ADumpsFloatsReadAsPrintfWroteThem) {
  // Dumps compared as text across builds and versions: the short way must give the old text.
  auto genel = [](float v) {
    char buf[32];
    for (int p = 6; p <= 9; ++p) {
      std::snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(v));
      if (std::strtof(buf, nullptr) == v) break;
    }
    return std::string(buf);
  };
  for (float v :
       {0.0f,       -0.0f, 1.0f,      -1.0f,         7.0f,          150.0f,  300.0f, 999999.0f,
        -999999.0f, 1e6f,  -1e6f,     16777216.0f,   0.5f,          0.7f,    37.6f,  1e-7f,
        1e-4f,      1e-5f, 123456.5f, 2147483520.0f, 3.4028235e38f, 1.4e-45f})
    EXPECT_EQ(json::Number(v), genel(v)) << v;
  // And any float at all: a sweep over their bit patterns.
  int farkli = 0;
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 40503) {
    float v;
    const auto b32 = static_cast<uint32_t>(bits);
    std::memcpy(&v, &b32, sizeof v);
    if (std::isfinite(v) && json::Number(v) != genel(v) && ++farkli < 5)
      ADD_FAILURE() << std::hexfloat << v << ": " << json::Number(v) << " vs " << genel(v);
  }
  EXPECT_EQ(farkli, 0);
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
