// The texts the browser's live region says, through a whole fast game whose clock runs out:
// every 30 s mark, each of the last 10 seconds, the word that got no points, the end and its
// result row in words.
#include "web/live_region.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/driver.h"
#include "engine/text.h"
#include "game/oyun.h"

TEST(LiveRegion, SaysTheClockItsLastSecondsAndTheEndOfAGameNobodyAnswered) {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  web::LiveRegion live;
  std::vector<std::string> said;
  d.afterTick = [&] {
    for (const std::u16string& t : live.Look(d.engine(), *d.sahne().oyun, false)) said.push_back(platform::ToUtf8(t));
  };
  for (const char* s : {"seed 4", "set-int destek 2", "start", "press @HizliOyunaBasla"})
    ASSERT_TRUE(d.Step(s, 1)) << s;
  for (int i = 0; i < 20000 && Oyun::oyunDurumu != 21; ++i) d.Step("tick", 2);
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  d.Step("tick", 3);
  const std::string word = platform::ToUtf8(Oyun::sKelime);

  std::vector<std::string> expected = {
      "Soru 1/7, 4 harf. İpucu: " + platform::ToUtf8(Oyun::sAciklama), "Kalan süre 2:00",
      "Kalan süre 1:30", "Kalan süre 1:00", "Kalan süre 0:30"};
  for (int s = 10; s >= 1; --s) expected.push_back(std::to_string(s) + " saniye");
  expected.push_back("Süre bitti. Cevap: " + word);
  expected.push_back("Oyun bitti. Puan: 0. Sonuçlar: yok, yok, yok, yok, yok, yok, yok.");
  EXPECT_EQ(said, expected);
}

// A look comes once a frame, and a player may stop the clock before the first look of a
// question; a game started again from the game-over panel counts its questions from one.
TEST(LiveRegion, SaysAQuestionStoppedBeforeItsFirstLookAndCountsAReplayFromOne) {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  web::LiveRegion live;
  auto look = [&] {
    std::vector<std::string> said;
    for (const std::u16string& t : live.Look(d.engine(), *d.sahne().oyun, false)) said.push_back(platform::ToUtf8(t));
    return said;
  };
  for (const char* s : {"seed 4", "set-int destek 2", "start", "press @HizliOyunaBasla"})
    ASSERT_TRUE(d.Step(s, 1)) << s;
  look();
  for (int i = 0; i < 2000 && Oyun::oyunDurumu != 10; ++i) d.Step("tick", 2);
  ASSERT_EQ(Oyun::oyunDurumu, 10);
  ASSERT_TRUE(d.Step("press @DurButon", 3));
  d.Step("tick", 4);
  ASSERT_NE(Oyun::oyunDurumu, 10);
  const std::vector<std::string> first = look();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], "Soru 1/7, 4 harf. İpucu: " + platform::ToUtf8(Oyun::sAciklama));

  std::vector<std::string> said;
  auto tickAndLook = [&] {
    d.Step("tick", 5);
    for (std::string& t : look()) said.push_back(std::move(t));
  };
  for (int i = 0; i < 60000 && Oyun::oyunDurumu != 21; ++i) tickAndLook();
  ASSERT_EQ(Oyun::oyunDurumu, 21);
  said.clear();
  ASSERT_TRUE(d.Step("press @OyunaBasla", 6));
  for (int i = 0; i < 2000 && Oyun::oyunDurumu != 10; ++i) tickAndLook();
  tickAndLook();
  ASSERT_EQ(Oyun::oyunDurumu, 10);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().rfind("Soru 1/", 0), 0u) << said.back();
}
