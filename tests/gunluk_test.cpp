// The daily puzzle: the date's rule for its words and swaps, the same puzzle whatever the
// player's store, nothing of the player's own state touched, one scored try a day across a
// kill, a restart and a clock set back, streaks, the result card and the statistics panel.
#include "game/gunluk.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "game/kayit.h"
#include "json_reader.h"
#include "servis_fixture.h"

namespace fs = std::filesystem;
using kayit::M;

namespace {

const platform::LocalDate kGun{5, 3, 2027};
const std::string kGunAdimi = "date 2027-03-05";

std::u16string Kelime(int32_t satir) {
  return Soru::OrijinalKelime(satir);
}

// Taps the answer's letters into the slots still open, one per tick, after stop.
void Yaz(OyunTest& t, Driver& d, int& satir) {
  (void)t;
  const int32_t L = static_cast<int32_t>(Oyun::fHarfSay);
  for (int32_t i = 0; i < L; ++i) {
    if (!Oyun::sCevap[static_cast<size_t>(i)].empty()) continue;
    ASSERT_TRUE(d.Step("letter " + U8(Oyun::sKelime.substr(static_cast<size_t>(i), 1)), ++satir));
    ASSERT_TRUE(d.Step("tick 1", ++satir));
  }
}

bool Bekle(Driver& d, int durum, int sinir = 20000) {
  for (int i = 0; i < sinir && Oyun::oyunDurumu != durum; ++i) d.engine().StepHeadless();
  return Oyun::oyunDurumu == durum;
}

}  // namespace

// ---- the date's rule ---------------------------------------------------------------------

TEST(GunlukKural, NumbersCountLocalDaysAcrossMonthsYearsAndLeapDays) {
  const struct {
    platform::LocalDate tarih;
    int32_t no;
  } durumlar[] = {{{1, 1, 2026}, 1},   {{2, 1, 2026}, 2},    {{31, 12, 2026}, 365},
                  {{1, 1, 2027}, 366}, {{28, 2, 2028}, 789}, {{29, 2, 2028}, 790},
                  {{1, 3, 2028}, 791}, {{31, 12, 2025}, 0},  {{23, 12, 2026}, 357}};
  for (const auto& d : durumlar)
    EXPECT_EQ(gunluk::BulmacaNo(d.tarih), d.no)
        << d.tarih.day << "." << d.tarih.month << "." << d.tarih.year;
}

namespace {

using gunluk::kGecisNo;

// The words of every puzzle before the switch, written down from the schedule they were
// published with: "no<TAB>row:WORD row:WORD row:WORD" per length, the day's word and the first
// two swaps.
std::vector<std::string> Yayimlanan() {
  std::ifstream f(DORVANTI_SOURCE_DIR "/tests/fixtures/yayimlanan_bulmacalar.tsv");
  std::vector<std::string> satirlar;
  for (std::string s; std::getline(f, s);) satirlar.push_back(s);
  return satirlar;
}

std::string BugunkuHali(int32_t no) {
  std::string s = std::to_string(no);
  for (int32_t L = gunluk::kIlkUzunluk; L <= gunluk::kSonUzunluk; ++L) {
    const int32_t k[] = {gunluk::GununSatiri(no, L), gunluk::YedekSatir(no, L, 0),
                         gunluk::YedekSatir(no, L, 1)};
    for (int i = 0; i < 3; ++i)
      s += (i == 0 ? "\t" : " ") + std::to_string(k[i]) + ":" + U8(gunluk::GunlukKelime(no, k[i]));
  }
  return s;
}

void YayimlananAyni() {
  const std::vector<std::string> beklenen = Yayimlanan();
  ASSERT_EQ(static_cast<int32_t>(beklenen.size()), kGecisNo - 1);
  for (int32_t no = 1; no < kGecisNo; ++no)
    ASSERT_EQ(BugunkuHali(no), beklenen[static_cast<size_t>(no - 1)]) << "puzzle " << no;
}

// Word families as the bank's rules name them, pair by pair, among the given words: a word and
// it with -lık, -cı, -lı, -sız or -cılık in any form, a verb and its -ma/-me noun, two compounds
// on one first word, a compound and its first word.
std::set<std::pair<std::u16string, std::u16string>> AileCiftleri(
    const std::set<std::u16string>& kelimeler) {
  static const std::u16string ekler[] = {
      u"LIK",   u"LİK",   u"LUK",   u"LÜK",   u"CI",    u"Cİ",    u"CU",    u"CÜ",   u"ÇI",  u"Çİ",
      u"ÇU",    u"ÇÜ",    u"LI",    u"Lİ",    u"LU",    u"LÜ",    u"SIZ",   u"SİZ",  u"SUZ", u"SÜZ",
      u"CILIK", u"CİLİK", u"CULUK", u"CÜLÜK", u"ÇILIK", u"ÇİLİK", u"ÇULUK", u"ÇÜLÜK"};
  std::map<std::u16string, std::vector<std::u16string>> ilkine;
  std::ifstream b(DORVANTI_SOURCE_DIR "/bank/bilesikler.tsv");
  for (std::string s; std::getline(b, s);)
    if (!s.empty() && s[0] != '#')
      ilkine[platform::FromUtf8(s.substr(s.find('\t') + 1))].push_back(
          platform::FromUtf8(s.substr(0, s.find('\t'))));
  std::set<std::pair<std::u16string, std::u16string>> ciftler;
  auto ekle = [&](const std::u16string& a, const std::u16string& c) {
    if (kelimeler.count(a) && kelimeler.count(c) && a != c) {
      ciftler.insert({a, c});
      ciftler.insert({c, a});
    }
  };
  for (const std::u16string& w : kelimeler) {
    for (const auto& e : ekler) ekle(w, w + e);
    if (w.ends_with(u"MAK") || w.ends_with(u"MEK")) ekle(w, w.substr(0, w.size() - 1));
  }
  for (auto& [ilk, bilesikler] : ilkine)
    for (const std::u16string& a : bilesikler) {
      ekle(a, ilk);
      for (const std::u16string& c : bilesikler) ekle(a, c);
    }
  return ciftler;
}
}  // namespace

TEST(GunlukKural, PublishedPuzzlesKeepTheirWordsSwapsAndCluesWhateverTheBankGains) {
  Soru::Yenile();
  YayimlananAyni();
  // The bank as the editors change it: three published rows get new words in place (the table
  // keeps what they were published with), and rows of every length are added at the end.
  std::vector<Soru::Satir> satirlar = Soru::bank();
  std::vector<std::pair<int32_t, Soru::Satir>> eski;
  for (int32_t k = 0; k < Soru::kYayimlananSatir; ++k)
    if (Soru::YayimlananKelime(k) != Soru::OrijinalKelime(k))
      eski.push_back({k, {Soru::YayimlananKelime(k), Soru::YayimlananIpucu(k)}});
  // A day's row of the first puzzles, one of the middle and a swap of the last, none of them
  // replaced yet.
  auto secilen = [](int32_t no, int32_t L, bool yedek) {
    for (;; ++no) {
      const int32_t k = yedek ? gunluk::YedekSatir(no, L, 0) : gunluk::GununSatiri(no, L);
      if (Soru::YayimlananKelime(k) == Soru::OrijinalKelime(k)) return std::pair{no, k};
    }
  };
  const auto [ilkGun, ilk] = secilen(1, 4, false);
  const int32_t degisen[] = {ilk, secilen(200, 9, false).second, secilen(380, 10, true).second};
  for (int32_t k : degisen) {
    eski.push_back({k, satirlar[static_cast<size_t>(k)]});
    satirlar[static_cast<size_t>(k)] = {
        std::u16string(satirlar[static_cast<size_t>(k)][0].size(), u'Z'),
        u"Yerine yazılan yeni bir satırın ipucu"};
  }
  for (int i = 0; i < 700; ++i) {
    std::u16string w(static_cast<size_t>(4 + i % 7), u'A');
    for (int b = 0, x = i; b < 4; ++b, x /= 7) w[static_cast<size_t>(b)] = u"BCDFGHJ"[x % 7];
    satirlar.push_back({w, u"Sonradan eklenen bir satırın ipucu"});
  }
  const std::u16string ipucu = Soru::bank()[static_cast<size_t>(degisen[0])][1];
  Soru::TestTablosu(satirlar, eski);
  YayimlananAyni();
  EXPECT_EQ(gunluk::GunlukIpucu(1, degisen[0]), ipucu) << "the clue it was published with";
  // After the switch the row's new word is asked.
  EXPECT_EQ(gunluk::GunlukKelime(kGecisNo, degisen[0]), u"ZZZZ");
  // Without the kept words the same table would change those puzzles.
  Soru::TestTablosu(satirlar);
  EXPECT_NE(BugunkuHali(ilkGun), Yayimlanan()[static_cast<size_t>(ilkGun - 1)]);
  Soru::Yenile();
}

TEST(GunlukKural, FromTheSwitchNoAnswerOrSwapRepeatsWithinAYearNorAFamilyWithinAMonth) {
  Soru::Yenile();
  constexpr int32_t kGun = 730, Y = gunluk::kTekrarAraligi, A = gunluk::kAileAraligi;
  // The window crosses two year's turns and 29 February 2028.
  bool subat29 = false, yilbasi = false;
  for (int32_t no = kGecisNo; no < kGecisNo + kGun; ++no) {
    const platform::LocalDate t = gunluk::BulmacaGunu(no);
    subat29 |= t.day == 29 && t.month == 2;
    yilbasi |= t.day == 1 && t.month == 1;
  }
  ASSERT_TRUE(subat29 && yilbasi);
  // The day's words from a year before the switch (the published rule's days count too) to a
  // year past the window, each length.
  const int32_t bas = kGecisNo - Y, son = kGecisNo + kGun + Y;
  std::map<int32_t, std::array<std::u16string, 11>> gunler;
  for (int32_t no = bas; no <= son; ++no)
    for (int32_t L = 4; L <= 10; ++L) {
      const int32_t k = gunluk::GununSatiri(no, L);
      ASSERT_GE(k, 0);
      gunler[no][static_cast<size_t>(L)] = gunluk::GunlukKelime(no, k);
      ASSERT_EQ(static_cast<int32_t>(gunler[no][static_cast<size_t>(L)].size()), L);
    }
  for (int32_t L = 4; L <= 10; ++L) {
    SCOPED_TRACE("length " + std::to_string(L));
    std::map<std::u16string, int32_t> sonGun;
    for (int32_t no = bas; no < kGecisNo + kGun; ++no) {
      const std::u16string& w = gunler[no][static_cast<size_t>(L)];
      if (no >= kGecisNo && sonGun.count(w)) {
        EXPECT_GT(no - sonGun[w], Y) << U8(w) << " on " << sonGun[w] << " and " << no;
      }
      sonGun[w] = no;
    }
    for (int32_t no = kGecisNo; no < kGecisNo + kGun; ++no)
      for (int32_t j = 0; j < 2; ++j) {
        const int32_t k = gunluk::YedekSatir(no, L, j);
        ASSERT_GE(k, 0);
        const std::u16string w = gunluk::GunlukKelime(no, k);
        ASSERT_EQ(static_cast<int32_t>(w.size()), L);
        for (int32_t g = no - Y; g <= no + Y; ++g)
          ASSERT_NE(gunler[g][static_cast<size_t>(L)], w)
              << "the swap " << j << " of " << no << " is the word of " << g;
      }
    EXPECT_NE(gunluk::YedekSatir(kGecisNo, L, 0), gunluk::YedekSatir(kGecisNo, L, 1));
  }
  // Families, over every length, from a month before the switch.
  std::set<std::u16string> gorulen;
  for (auto& [no, w] : gunler) gorulen.insert(w.begin() + 4, w.end());
  const auto aile = AileCiftleri(gorulen);
  ASSERT_FALSE(aile.empty());
  for (int32_t no = kGecisNo; no < kGecisNo + kGun; ++no)
    for (int32_t g = no - A; g <= no; ++g)
      for (int32_t L = 4; L <= 10; ++L)
        for (int32_t M = 4; M <= 10; ++M) {
          if (g == no && M <= L) continue;
          const std::u16string& a = gunler[no][static_cast<size_t>(L)];
          const std::u16string& c = gunler[g][static_cast<size_t>(M)];
          EXPECT_FALSE(aile.count({a, c})) << U8(a) << " on " << no << ", " << U8(c) << " on " << g;
        }
}

TEST(GunlukKural, RowsAddedAfterTheScheduleWaitForASwitchOfTheirOwn) {
  Soru::Yenile();
  ASSERT_LE(Soru::SatirSayisi(), gunluk::kCizelgeSatiri);
  auto gunler = [] {
    std::vector<int32_t> out;
    for (int32_t no = kGecisNo; no < kGecisNo + 730; ++no)
      for (int32_t L = 4; L <= 10; ++L) {
        out.push_back(gunluk::GununSatiri(no, L));
        out.push_back(gunluk::YedekSatir(no, L, 0));
      }
    return out;
  };
  const std::vector<int32_t> once = gunler();
  std::vector<Soru::Satir> satirlar = Soru::bank();
  std::vector<std::pair<int32_t, Soru::Satir>> eski;
  for (int32_t k = 0; k < Soru::kYayimlananSatir; ++k)
    if (Soru::YayimlananKelime(k) != Soru::OrijinalKelime(k))
      eski.push_back({k, {Soru::YayimlananKelime(k), Soru::YayimlananIpucu(k)}});
  while (static_cast<int32_t>(satirlar.size()) < gunluk::kCizelgeSatiri) satirlar.push_back(satirlar[1]);
  for (int i = 0; i < 300; ++i)
    satirlar.push_back({std::u16string(static_cast<size_t>(4 + i % 7), u"BCDFGHJ"[i % 7]) +
                            platform::Decimal(i),
                        u"Sonradan eklenen bir satırın ipucu"});
  Soru::TestTablosu(satirlar, eski);
  EXPECT_EQ(gunler(), once);
  Soru::Yenile();
}

TEST(GunlukKural, TheScheduleDependsOnTheDateAloneOnAnyThread) {
  Soru::Yenile();
  auto hepsi = [] {
    std::vector<int32_t> out;
    for (int32_t no = kGecisNo - 2; no < kGecisNo + 400; no += 3)
      for (int32_t L = 4; L <= 10; ++L) {
        out.push_back(gunluk::GununSatiri(no, L));
        out.push_back(gunluk::YedekSatir(no, L, 0));
      }
    return out;
  };
  const std::vector<int32_t> burada = hepsi();
  std::vector<int32_t> orada;
  std::thread([&] { orada = hepsi(); }).join();
  EXPECT_EQ(burada, orada);
  // Consecutive days differ, and every length has one period, longer than a year.
  for (int32_t L = 4; L <= 10; ++L) {
    EXPECT_EQ(gunluk::DonguUzunlugu(L), gunluk::DonguUzunlugu(4));
    EXPECT_GT(gunluk::DonguUzunlugu(L), gunluk::kTekrarAraligi);
    EXPECT_NE(gunluk::GununSatiri(kGecisNo, L), gunluk::GununSatiri(kGecisNo + 1, L));
    EXPECT_EQ(gunluk::GununSatiri(kGecisNo + 5, L),
              gunluk::GununSatiri(kGecisNo + 5 + gunluk::DonguUzunlugu(L), L));
  }
}

// ---- in the game -----------------------------------------------------------------------

class GunlukTest : public ServisTest {
 protected:
  // From the menu to thinking on the daily's first question.
  void GunlukBaslat() {
    Run({"press @GunlukOyunaBasla"});
    ASSERT_TRUE(UntilState(10));
  }
  void YazAcik() { Yaz(*this, driver, line); }
  // Every question answered right, to the game-over panel.
  void HepsiDogru() {
    for (int q = 0; q < 7; ++q) {
      ASSERT_TRUE(UntilState(10));
      Run({"press @DurButon"});
      ASSERT_TRUE(UntilState(12));
      YazAcik();
      ASSERT_TRUE(TickUntil([] { return Oyun::oyunDurumu == 9 || Oyun::oyunDurumu >= 20; }));
    }
    ASSERT_TRUE(UntilState(21));
  }
  Json Stats() {
    out.str("");
    Run({"stats"});
    auto j = JsonReader(out.str()).Read();
    EXPECT_TRUE(j) << out.str();
    return j ? j->Get("stats")->items[2] : Json{};  // the daily's
  }
};

TEST_F(GunlukTest, TwoStoresOfDifferentPlayersGetTheSameWordsBoardsHintsAndSwaps) {
  struct Gorulen {
    std::vector<std::u16string> kelimeler;
    std::vector<std::array<std::u16string, 18>> petekler;
    std::vector<std::u16string> cevaplar;
  };
  const int32_t no = gunluk::BulmacaNo(kGun);
  const std::u16string bugunku = Kelime(gunluk::GununSatiri(no, 4));
  auto oyna = [&](std::vector<std::string> hazirlik) {
    std::ostringstream o, e;
    Driver d(o, e);
    d.device().logToStderr = false;
    int n = 0;
    hazirlik.push_back(kGunAdimi);
    hazirlik.push_back("start");
    for (const std::string& s : hazirlik) EXPECT_TRUE(d.Step(s, ++n)) << s << e.str();
    Gorulen g;
    auto kaydet = [&] {
      g.kelimeler.push_back(Oyun::sKelime);
      g.petekler.push_back(d.sahne().oyun->sPetek);
    };
    EXPECT_TRUE(d.Step("press @GunlukOyunaBasla", ++n));
    EXPECT_TRUE(Bekle(d, 10));
    kaydet();
    EXPECT_TRUE(d.Step("press @HarfAlButon", ++n));
    g.cevaplar.push_back(CevapBirlesik(false));
    EXPECT_TRUE(d.Step("press @DegistirButon", ++n));
    EXPECT_TRUE(d.Step("tick 3", ++n));
    EXPECT_TRUE(Bekle(d, 10));
    kaydet();
    EXPECT_TRUE(d.Step("press @DurButon", ++n));
    EXPECT_TRUE(Bekle(d, 12));
    Yaz(*this, d, n);
    EXPECT_TRUE(Bekle(d, 10));
    kaydet();
    return g;
  };
  // One player with no past; one whose history holds today's word, with other stocks and
  // another seed for the shared generator.
  Gorulen a = oyna({"seed 1"});
  Gorulen b = oyna({"seed 977", "set-int yarS 0", "set-int degS " + std::to_string(7 * M),
                    "set-text cikan4 *10001*10002" + U8(Gecmis({gunluk::GununSatiri(no, 4)}))});
  ASSERT_EQ(a.kelimeler.size(), 3u);
  EXPECT_EQ(a.kelimeler, b.kelimeler);
  EXPECT_EQ(a.petekler, b.petekler);
  EXPECT_EQ(a.cevaplar, b.cevaplar);
  EXPECT_EQ(a.kelimeler[0], bugunku);
  EXPECT_EQ(a.kelimeler[1], Kelime(gunluk::YedekSatir(no, 4, 0)));
  EXPECT_EQ(a.kelimeler[2], Kelime(gunluk::GununSatiri(no, 5)));
  // The next day is another puzzle.
  EXPECT_NE(Kelime(gunluk::GununSatiri(no + 1, 4)), bugunku);
}

TEST_F(GunlukTest, ADailyLeavesThePlayersStocksRecordsHistoriesAndCountersAsTheyWere) {
  // A production award is a second away and the next interstitial is due: a daily brings
  // neither, and spends its own jokers.
  Run({"set-int yarS " + std::to_string(5 * M), "set-int degS 0",
       "set-int fYU " + std::to_string(2399 * M), "set-int kogad 3",
       "set-text cikan4 " + U8(Gecmis({1, 2})), kGunAdimi, "start"});
  const auto once = prefs().All();
  const int32_t yardim = Oyun::iYardim, degistir = Oyun::iDegistir;
  const float uretim = Oyun::fYardimUret;
  GunlukBaslat();
  EXPECT_EQ(Oyun::iYardim, 1);
  EXPECT_EQ(Oyun::iDegistir, 1);
  EXPECT_FALSE(obj("goBedavaDegistir").ActiveSelf());
  Run({"press @YardimButon", "press @HarfAlButon", "press @DegistirButon", "tick 3"});
  ASSERT_TRUE(UntilState(10));
  const std::u16string kelime = Oyun::sKelime;
  Seconds(5);
  EXPECT_EQ(Oyun::fYardimUret, uretim) << "no production during a daily";
  Run({"press @PasButon"});
  ASSERT_TRUE(UntilState(10));
  Run({"press @MenuButon"});
  ASSERT_TRUE(UntilState(1));
  Seconds(0.5);

  auto sonra = prefs().All();
  for (const char* k : {kayit::kGunlukSon, kayit::kGunlukSonuc, kayit::kIstatistik}) {
    EXPECT_TRUE(sonra.count(k)) << k;
    sonra.erase(k);
  }
  EXPECT_EQ(sonra, once);
  EXPECT_EQ(Oyun::iYardim, yardim);
  EXPECT_EQ(Oyun::iDegistir, degistir);
  EXPECT_EQ(label("txMenuYardimSay"), u"5");
  EXPECT_EQ(driver.fakes().ads.ShowCount(platform::AdFormat::Interstitial), 0);
  for (const auto& [level, text] : driver.device().logLines)
    EXPECT_EQ(text.find(U8(kelime)), std::string::npos) << text;
  // Back in the menu production runs again.
  Seconds(2);
  EXPECT_EQ(Oyun::iYardim, yardim + 1) << "the award that was a second away";
}

TEST_F(GunlukTest, TheResultCardOfAKnownGameExactly) {
  driver.device().webAddress = "https://dorvanti.example/oyna/";
  Run({kGunAdimi, "start"});
  GunlukBaslat();
  Run({"press @DurButon"});  // 4 letters right: 400
  ASSERT_TRUE(UntilState(12));
  YazAcik();
  ASSERT_TRUE(UntilState(10));
  Run({"press @HarfAlButon", "press @DurButon"});  // 5 letters, one hinted: 400
  ASSERT_TRUE(UntilState(12));
  YazAcik();
  ASSERT_TRUE(UntilState(10));
  Run({"press @PasButon"});  // passed before stop: 0
  ASSERT_TRUE(UntilState(10));
  Run({"press @DurButon"});  // the needle runs out on 7 letters: -700
  ASSERT_TRUE(UntilState(16));
  ASSERT_TRUE(UntilState(10));
  ASSERT_TRUE(UntilState(21, 200000)) << "the clock runs out on the fifth";
  const std::u16string kart =
      // The clock's 2:30 ran out on the fifth question; the try took its 55 s of stops, needles
      // and results besides.
      u"Dorvanti #429\n100 puan · 3:25\n"
      u"\U0001F7E9\U0001F7E8\u2B1B\U0001F7E5\u2B1C\u2B1C\u2B1C";
  EXPECT_EQ(oyun().SonucKarti(), kart);
  Run({"press @SonucPaylas"});
  Seconds(0.5);
  std::u16string paylasilan;
  for (auto& r : bridge().records)
    if (r.member == "putExtra") paylasilan = std::get<std::u16string>(r.args[1]);
  EXPECT_EQ(paylasilan, kart + u"\nhttps://dorvanti.example/oyna/");
  // The game-over panel shows the same marks.
  EXPECT_EQ(label("goOyunBitti/baslik"), u"GÜNÜN BULMACASI");
  EXPECT_EQ(label("sureEtiket"), u"SÜRE");
  EXPECT_EQ(label("tmObSure"), u"3:25");
  EXPECT_TRUE(obj("isaret6").ActiveSelf());
  EXPECT_FALSE(obj("isaret7").ActiveSelf());
}

TEST_F(GunlukTest, StreaksRunOverMidnightAndTheYearsTurnAndBreakOnADayMissed) {
  Run({"date 2026-12-30", "start"});
  for (int gun = 0; gun < 2; ++gun) {
    Run({"play perfect daily 1", "advance-date 1"});
  }
  // 2027-01-01: midnight passes during the game; the try stays the one it started as.
  Run({"press @MenuButon"});
  ASSERT_TRUE(UntilState(1));
  GunlukBaslat();
  const int32_t no = Oyun::gunlukNo;
  Run({"advance-date 1"});
  HepsiDogru();
  EXPECT_EQ(U8(prefs().GetString(kayit::kGunlukSonuc, u"")),
            std::to_string(no) + "|4900|150|DDDDDDD|1");
  Run({"press @MenuButon"});
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(label("GunlukOyun/aciklama"),
            u"#" + platform::Decimal(no + 1) + u" · 7 soru · 2,5 dakika");
  Json s = Stats();
  EXPECT_EQ(s.Get("streak")->number, 3) << "yesterday's streak stands until today is over";
  EXPECT_EQ(s.Get("days")->number, 3);
  Run({"advance-date 1"});
  EXPECT_EQ(Stats().Get("streak")->number, 0) << "a day with no scored try";
  Run({"play perfect daily 1"});
  s = Stats();
  EXPECT_EQ(s.Get("streak")->number, 1);
  EXPECT_EQ(s.Get("bestStreak")->number, 3);
}

TEST_F(GunlukTest, ThePanelAfterAScriptedWeek) {
  Run({"set-int destek 2", "date 2027-03-01", "start"});
  // Days 1, 2: all right; 3: not played; 4: left at once; 5, 6: all right; 7: a fast game.
  Run({"play perfect daily 1", "advance-date 1", "play perfect daily 1", "advance-date 2",
       "press @MenuButon", "tick 200"});
  GunlukBaslat();
  Run({"press @MenuButon"});
  Run({"advance-date 1", "play perfect daily 1", "advance-date 1", "play perfect daily 1",
       "advance-date 1", "play perfect fast 1", "press @MenuButon"});
  ASSERT_TRUE(UntilState(1));
  Run({"press @IstatistikGoster"});
  ASSERT_TRUE(obj("goIstatistik").ActiveSelf());
  const struct {
    const char* ad;
    const char16_t* metin;
  } beklenen[] = {
      {"is_gunluk_oyun", u"5"},   {"is_gunluk_eniyi", u"4900"}, {"is_gunluk_ort", u"3920"},
      {"is_gunluk_dogru", u"28"}, {"is_hizli_oyun", u"1"},      {"is_hizli_eniyi", u"4900"},
      {"is_normal_oyun", u"0"},   {"is_normal_eniyi", u"–"},    {"is_gun", u"5"},
      {"is_seri", u"3"},          {"is_eniyiseri", u"3"},       {"bar0/sayi", u"1"},
      {"bar7/sayi", u"4"},        {"bar3/sayi", u"0"}};
  for (const auto& b : beklenen) EXPECT_EQ(label(b.ad), b.metin) << b.ad;
  EXPECT_NE(obj("bar7").look->fill.r, 1.0f) << "today is not played yet";
  Run({"press @IstatistikKapat", "play perfect daily 1", "press @MenuButon"});
  ASSERT_TRUE(UntilState(1));
  Run({"press @IstatistikGoster"});
  EXPECT_EQ(label("bar7/sayi"), u"5");
  EXPECT_EQ(label("is_seri"), u"4");
  EXPECT_EQ(obj("bar7").look->fill.r, 1.0f) << "today's bar is marked";
}

// ---- one scored try, with the real program and a real SQLite file ----------------------

namespace {

struct Calisma {
  std::string out, err;
  int kod = -1;
};

class GunlukDosyaTest : public ::testing::Test {
 protected:
  GunlukDosyaTest() {
    std::string kalip = (fs::temp_directory_path() / "dorvanti-gunluk-XXXXXX").string();
    dir = ::mkdtemp(kalip.data());
    store = dir + "/prefs.sqlite";
    std::ofstream(store).close();
  }
  ~GunlukDosyaTest() override { fs::remove_all(dir); }

  static std::string Oku(const std::string& yol) {
    std::ifstream f(yol, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  // Runs the headless program on the script; with `oldur`, kills it (SIGKILL) once its first
  // line of output is out, as a phone kills an app.
  Calisma Calistir(const std::vector<std::string>& adimlar, bool oldur = false) {
    const std::string betik = dir + "/betik.txt", cikti = dir + "/out.txt", hata = dir + "/err.txt";
    {
      std::ofstream f(betik);
      f << "store " << store << "\n";
      for (auto& a : adimlar) f << a << "\n";
    }
    pid_t pid = fork();
    if (pid == 0) {
      FILE* o = std::freopen(cikti.c_str(), "w", stdout);
      FILE* e = std::freopen(hata.c_str(), "w", stderr);
      (void)o;
      (void)e;
      execl(DORVANTI_HEADLESS, DORVANTI_HEADLESS, betik.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (oldur) {
      for (int i = 0; i < 3000 && Oku(cikti).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Calisma c;
    c.kod = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    c.out = Oku(cikti);
    c.err = Oku(hata);
    return c;
  }
  std::string dir, store;
};

bool Sayili(const std::string& satir) {
  return satir.find("\"scored\": true") != std::string::npos;
}

}  // namespace

TEST_F(GunlukDosyaTest, OneScoredTryADayAcrossAKillARestartAndAClockSetBack) {
  // Killed in the middle of the first question.
  Calisma c = Calistir(
      {kGunAdimi, "start", "press @GunlukOyunaBasla", "tick 120", "dump", "tick 4000000"}, true);
  ASSERT_NE(c.out.find("\"gunlukSayili\":true"), std::string::npos) << c.out << c.err;
  ASSERT_EQ(c.kod, -1) << "killed before the script's end";
  // The next start finishes that try as it stood and gives no second one.
  c = Calistir({kGunAdimi, "start", "play perfect daily 1", "stats"});
  ASSERT_EQ(c.kod, 0) << c.err;
  EXPECT_FALSE(Sayili(c.out)) << c.out;
  EXPECT_NE(c.out.find("\"days\":1,"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("\"bars\":[1,0,0,0,0,0,0,0]"), std::string::npos) << c.out;
  // A clock set back a day: that day's puzzle is practice too.
  c = Calistir({"date 2027-03-04", "start", "play perfect daily 1"});
  EXPECT_FALSE(Sayili(c.out)) << c.out;
  // The next day is a new scored try, and the streak goes on.
  c = Calistir(
      {"date 2027-03-06", "start", "play perfect daily 1", "play perfect daily 1", "stats"});
  ASSERT_EQ(c.kod, 0) << c.err;
  const size_t ilk = c.out.find('\n');
  EXPECT_TRUE(Sayili(c.out.substr(0, ilk))) << c.out;
  EXPECT_FALSE(Sayili(c.out.substr(ilk + 1))) << "again the same day: practice";
  EXPECT_NE(c.out.find("\"days\":2,\"streak\":2,"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("\"bars\":[1,0,0,0,0,0,0,1]"), std::string::npos) << c.out;
}
