// A game ends once: while a screen slides (to the game-over panel, to the menu, into a new
// game) no control acts, whatever the player taps or types on whichever tick.
#include <functional>
#include <set>

#include "oyun_fixture.h"
#include "render/input.h"

namespace {

struct Oturum {
  std::ostringstream out, err;
  Driver d{out, err};
  int line = 0;
  Oturum() {
    d.device().logToStderr = false;
    d.device().online = false;
  }
  void Step(const std::string& s) { ASSERT_TRUE(d.Step(s, ++line)) << s << "\n" << err.str(); }
  void Tick() {
    d.engine().StepHeadless();
    if (d.afterTick) d.afterTick();
  }
  bool Until(const std::function<bool()>& cond, int limit = 20000) {
    for (int i = 0; i < limit && !cond(); ++i) Tick();
    return cond();
  }
  bool UntilState(int s) {
    return Until([s] { return Oyun::oyunDurumu == s; });
  }
  // Stop, type the answer one letter a tick, and wait for its result.
  void Answer() {
    ASSERT_TRUE(UntilState(10));
    Step("press goDur");
    ASSERT_TRUE(UntilState(12));
    for (char16_t c : std::u16string(Oyun::sKelime)) {
      Step("letter " + U8(std::u16string(1, c)));
      Tick();
    }
    ASSERT_TRUE(UntilState(16));
  }
};

// Every control of the game, the menu's mode buttons, TEKRAR OYNA and both menu buttons;
// the switches, links and quit act anywhere by design and are left out.
const std::vector<std::string>& Kontroller() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v = {"goHarfAl",
                                  "goSil",
                                  "goYardim",
                                  "goDur",
                                  "goDegistir",
                                  "goPas",
                                  "goOyun_Ust/MenuButon",
                                  "goOyunBitti/MenuButon",
                                  "NormalOyun",
                                  "HizliOyun",
                                  "TekrarOyna"};
    for (int i = 0; i < 18; ++i) v.push_back("cells/" + std::to_string(i));
    for (int i = 0; i < 10; ++i) v.push_back("slots/" + std::to_string(i));
    return v;
  }();
  return all;
}

struct Kayma {
  const char* ad;
  std::function<void(Oturum&)> hazirla;  // ends on the first tick of the slide
  std::set<int> durumlar;                // the states of the slide
};

struct Sonuc {
  std::vector<int> durumlar;  // the state after every tick
  std::string dump;
};

// Runs the slide to the screen at rest and 20 ticks more, tapping every control on every
// tick of the slide when `bas` is set.
Sonuc Kaydir(const Kayma& k, bool bas) {
  Oturum o;
  Sonuc s;
  o.Step("start");
  k.hazirla(o);
  EXPECT_TRUE(k.durumlar.count(Oyun::oyunDurumu)) << k.ad << ": " << Oyun::oyunDurumu;
  int kalan = 20;
  for (int t = 0; t < 5000 && kalan > 0; ++t) {
    const bool kayiyor = k.durumlar.count(Oyun::oyunDurumu) > 0;
    if (bas && kayiyor) {
      for (const std::string& path : Kontroller()) o.Step("press " + path);
      // The keys of the desktop and the browser: Enter, Escape, Backspace and the letters.
      for (render::Key key : {render::Key::Stop, render::Key::Menu, render::Key::Delete})
        render::PressKey(o.d.engine(), key);
      for (char16_t c : std::u16string(Oyun::sKelime)) render::TypeLetter(o.d.engine(), c);
    }
    o.Tick();
    s.durumlar.push_back(Oyun::oyunDurumu);
    if (!kayiyor) --kalan;
  }
  s.dump = o.d.DumpJson();
  return s;
}

const Kayma kKaymalar[] = {
    {"after the clock runs out",
     [](Oturum& o) {
       o.Step("press HizliOyun");
       for (int i = 0; i < 3; ++i) o.Answer();  // 1500 points: a fast record
       o.UntilState(20);
     },
     {20}},
    {"after the last word",
     [](Oturum& o) {
       o.Step("press HizliOyun");
       for (int i = 0; i < 7; ++i) o.Answer();
       o.UntilState(20);
     },
     {20}},
    {"menu from thinking",
     [](Oturum& o) {
       o.Step("press NormalOyun");
       o.UntilState(10);
       o.Step("press goOyun_Ust/MenuButon");
     },
     {0}},
    {"menu from answering",
     [](Oturum& o) {
       o.Step("press NormalOyun");
       o.UntilState(10);
       o.Step("press goDur");
       o.UntilState(12);
       o.Step("press goOyun_Ust/MenuButon");
     },
     {0}},
    {"menu from the word result",
     [](Oturum& o) {
       o.Step("press NormalOyun");
       o.Answer();
       o.Step("press goOyun_Ust/MenuButon");
     },
     {0}},
    {"replay slide",
     [](Oturum& o) {
       o.Step("play perfect fast 1");
       o.Step("press TekrarOyna");
     },
     {22}},
    {"menu slides in after the game-over panel",
     [](Oturum& o) {
       o.Step("play perfect fast 1");
       o.Step("press goOyunBitti/MenuButon");
     },
     {23}},
    {"a game starts", [](Oturum& o) { o.Step("press NormalOyun"); }, {2}},
};

}  // namespace

TEST(BirKezTest, NoControlActsOnAnyTickOfASlide) {
  for (const Kayma& k : kKaymalar) {
    SCOPED_TRACE(k.ad);
    const Sonuc sakin = Kaydir(k, false);
    const int32_t puan = Oyun::iPuan, yardim = Oyun::iYardim, degistir = Oyun::iDegistir;
    const float sure = Oyun::fSure;
    const Sonuc basili = Kaydir(k, true);
    // The same game, ended (or left) once: the same states on every tick, the same score,
    // clock and stocks, and the same stored keys (records, stocks, histories).
    EXPECT_EQ(basili.durumlar, sakin.durumlar);
    EXPECT_EQ(Oyun::iPuan, puan);
    EXPECT_EQ(Oyun::iYardim, yardim);
    EXPECT_EQ(Oyun::iDegistir, degistir);
    EXPECT_EQ(Oyun::fSure, sure);
    EXPECT_EQ(basili.dump, sakin.dump);
  }
}

// The quiet runs themselves are games that ended once: a record counted once, its jokers
// granted once.
TEST(BirKezTest, TheQuietSlidesEndTheirGameOnce) {
  Kaydir(kKaymalar[0], false);
  EXPECT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_EQ(Oyun::iPuan, 1500);
  EXPECT_EQ(Oyun::iYardim, 2);
  EXPECT_EQ(Oyun::iDegistir, 2);
  Kaydir(kKaymalar[2], false);
  EXPECT_EQ(Oyun::oyunDurumu, 1);
}
