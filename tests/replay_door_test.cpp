// The game's door to the online board hears the scored try once, at its start press and at its
// end (also by the menu), and never a practice or a replay; the log it gets times the first
// letter from its own clue and the time used as the game counts it.
#include "driver/replay.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/text.h"
#include "game/cevrimici_kapisi.h"
#include "game/gunluk.h"
#include "game/gunluk_kayit.h"
#include "game/oyun.h"

#include "replay_fixture.h"

using namespace replay_test;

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
