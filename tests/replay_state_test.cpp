// What a replay's end relies on in the game's state: a slot tap clears the letter just written,
// the next board does not hang on how long the slots flickered, and a dump's floats read as
// printf wrote them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/json.h"
#include "engine/text.h"
#include "game/oyun.h"

#include "replay_fixture.h"

using namespace replay_test;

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
