// Long random play: after every tick the game is in a known state, every index in range and
// every stock matches what is stored, also when the store starts with arbitrary values.
#include <set>

#include "game/kayit.h"
#include "oyun_fixture.h"

namespace {

const std::set<int> kDurumlar = {0, 1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23};

bool StokKayitli(platform::PreferenceStore& p, const char* key, int32_t stock) {
  const int32_t stored = p.GetInt(key, kayit::M);
  // A negative stored stock loads as 0 and stays in the file until the stock changes.
  return stored == kayit::Olcekle(stock) || kayit::OlcekCoz(stored) == stock ||
         (stock == 0 && kayit::OlcekCoz(stored) < 0);
}

void Denetle(Driver& d, int& failures) {
  auto fail = [&](const std::string& what) {
    if (failures++ < 10) ADD_FAILURE() << what << " in state " << Oyun::oyunDurumu;
  };
  if (!kDurumlar.count(Oyun::oyunDurumu)) fail("unknown state");
  if (Oyun::seciliHarf < 0 || Oyun::seciliHarf > 10) fail("cursor out of range");
  if (Oyun::kelimeNo < 0 || Oyun::kelimeNo >= Soru::SatirSayisi()) fail("row out of range");
  if (Oyun::sCevap.size() != 10 && Oyun::sCevap.size() != 11) fail("slot entries");
  for (int r : Oyun::iCevapVerenPetek)
    if (r < -1 || r > 17) fail("cell record out of range");
  const int L = static_cast<int>(Oyun::fHarfSay);
  if (L < 4 || L > 10) fail("word length");
  platform::PreferenceStore& p = d.engine().prefs();
  if (!StokKayitli(p, "yarS", Oyun::iYardim)) fail("help stock differs from its stored key");
  if (!StokKayitli(p, "degS", Oyun::iDegistir)) fail("swap stock differs from its stored key");
}

}  // namespace

TEST(SoakTest, RandomPlayerPlaysAThousandGames) {
  std::ostringstream out, err;
  Driver d(out, err);
  d.device().logToStderr = false;
  int failures = 0;
  d.afterTick = [&] { Denetle(d, failures); };
  ASSERT_TRUE(d.Step("seed 20261223", 1));
  ASSERT_TRUE(d.Step("start", 2));
  int line = 3;
  for (int i = 0; i < 20 && failures == 0; ++i) {
    // Go offline now and then, so both the offer and its absence are played.
    ASSERT_TRUE(d.Step(i % 3 == 2 ? "online 0" : "online 1", line++));
    ASSERT_TRUE(d.Step(i % 2 ? "play random fast 50" : "play random normal 50", line++))
        << err.str();
  }
  for (int i = 0; i < 2 && failures == 0; ++i)
    ASSERT_TRUE(d.Step(i ? "play perfect fast 100" : "play perfect normal 100", line++));
  EXPECT_EQ(failures, 0);
  std::istringstream games(out.str());
  std::string g;
  int n = 0, over = 0;
  while (std::getline(games, g)) n++, over += g.find("\"end\": \"over\"") != std::string::npos;
  EXPECT_EQ(n, 1200);
  EXPECT_GE(over, 200);  // the perfect games at least
}

TEST(SoakTest, RandomPlayerWithArbitraryStoredValues) {
  platform::Random values(77);
  const char* intKeys[] = {"RkN", "ssa",  "SrN", "RkH", "ssb",    "SrH",  "yarS",
                           "fYU", "degS", "sss", "ssm", "destek", "kogad"};
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::ostringstream out, err;
    Driver d(out, err);
    d.device().logToStderr = false;
    int failures = 0;
    d.afterTick = [&] { Denetle(d, failures); };
    int line = 1;
    for (const char* key : intKeys) {
      const int64_t pick = values.Range(0, 4);
      int32_t v = pick == 0   ? INT32_MIN
                  : pick == 1 ? INT32_MAX
                              : static_cast<int32_t>(values.Next());
      ASSERT_TRUE(d.Step(std::string("set-int ") + key + " " + std::to_string(v), line++));
    }
    // Histories that break their grammar: short, odd lengths, stray stars and digits.
    const char* junk[] = {
        "",         "*",
        "**1",      "*10",
        "x*10003y", "*1000*1000*1000",
        "boş",      "*99999*99999*99999*99999*99999*99999*99999*99999*99999*99999*99999"};
    for (int len = 4; len <= 10; ++len)
      ASSERT_TRUE(d.Step("set-text cikan" + std::to_string(len) + " " +
                             junk[values.Range(0, static_cast<int>(std::size(junk)))],
                         line++));
    ASSERT_TRUE(d.Step("seed " + std::to_string(run), line++));
    ASSERT_TRUE(d.Step("start", line++));
    ASSERT_TRUE(d.Step(run % 2 ? "play random fast 10" : "play random normal 10", line++))
        << err.str();
    ASSERT_TRUE(d.Step("play perfect fast 2", line++));
    EXPECT_EQ(failures, 0);
  }
}
