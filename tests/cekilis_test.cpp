// The draw of each question, the drawn-word histories and the board fill.
#include <algorithm>
#include <map>
#include <set>

#include "game/kayit.h"
#include "oyun_fixture.h"

class CekilisTest : public OyunTest {
 protected:
  void SetUp() override { Soru::TestTablosu(KucukBanka()); }
  std::u16string gecmis(int L) { return prefs().GetString(kayit::GecmisAnahtari(L), u"<yok>"); }
  // Draws the next question directly, as state 9 would, with the given word length.
  void Draw(float harfSay) {
    Oyun::fHarfSay = harfSay;
    oyun().KelimeYenile();
  }
};

TEST(HarfHavuzuTest, AnswerThenTheAlphabetsOtherLettersInOrder) {
  EXPECT_EQ(OyunHarfHavuzu(u"DAVUL").substr(0, 18), u"DAVULEİRIKNMYSTBOÜ");
  EXPECT_EQ(OyunHarfHavuzu(u"TAMTAKIR").substr(0, 18), u"TAMTAKIREİLDNYUSBO");
  // 4 letters get 14 fillers; 10 different letters leave 19 of the 29, so 8 make the board.
  EXPECT_EQ(OyunHarfHavuzu(u"BANK").size(), 4u + 25u);
  EXPECT_EQ(OyunHarfHavuzu(u"ABCDEFGHIJ").size(), 10u + 19u);
  // A letter outside the alphabet stays as written; only exact letters are removed.
  EXPECT_EQ(OyunHarfHavuzu(u"kALE").substr(0, 6), u"kALEİR");
}

TEST_F(CekilisTest, BoardHoldsEveryLetterOfTheAnswerAndTheFillersInRandomPlaces) {
  StartGame();
  for (int word = 0; word < 12; ++word) {
    // What the last question left behind, for the draw to reset.
    for (int i = 0; i < 10; ++i) {
      oyun().goCevap[i]->image->color = i % 2 ? renk::kYesil : renk::kKirmizi;
      oyun().goCevap[i]->localScale = {1, 1, 1};
    }
    for (auto* cell : oyun().goPetek) {
      cell->image->color = renk::kElenmis;
      cell->button->interactable = true;
      cell->localScale = {1, 1, 1};
    }
    oyun().asHarf->Stop();
    Draw(4.0f + static_cast<float>(word % 7));
    EXPECT_TRUE(oyun().asHarf->IsPlaying());
    for (auto* slot : oyun().goCevap) {
      EXPECT_TRUE(renk::Eslesir(slot->image->color, renk::kDuz));
      EXPECT_EQ(slot->localScale.x, 0.5f);
    }
    std::u16string pool = OyunHarfHavuzu(Oyun::sKelime).substr(0, 18);
    std::u16string board;
    for (auto& c : oyun().sPetek) board += c;
    std::sort(pool.begin(), pool.end());
    std::sort(board.begin(), board.end());
    EXPECT_EQ(board, pool) << U8(Oyun::sKelime);
    EXPECT_EQ(Oyun::iKelimePuan, static_cast<int>(Oyun::sKelime.size()) * 100);
    EXPECT_EQ(Oyun::seciliHarf, 0);
    EXPECT_EQ(Oyun::sCevap, std::vector<std::u16string>(11, u""));
    for (int r : Oyun::iCevapVerenPetek) EXPECT_EQ(r, -1);
    EXPECT_EQ(Oyun::ibreSay, Oyun::ibreBoyu);
    EXPECT_FALSE(oyun().yardimBasildiMi);
    EXPECT_EQ(Oyun::petekGuncelleSay, 200);
    EXPECT_EQ(Oyun::sAciklama, Soru::bank()[Oyun::kelimeNo][1] + u".");
    EXPECT_EQ(label("txAciklama"), Oyun::sAciklama);
    for (auto* cell : oyun().goPetek) {
      EXPECT_FALSE(cell->button->interactable);
      EXPECT_TRUE(renk::Eslesir(cell->image->color, renk::kDuz));
      EXPECT_EQ(cell->localScale.x, 0.4f);
    }
  }
}

TEST_F(CekilisTest, DrawnRowIsBlankedWithItsClueKeptAndLogged) {
  StartGame();
  const int k = Oyun::kelimeNo;
  EXPECT_EQ(Soru::bank()[k][0], u"*");
  EXPECT_EQ(Soru::OrijinalKelime(k), Oyun::sKelime);
  EXPECT_EQ(Soru::bank()[k][1], KucukBanka()[k][1]);
  EXPECT_TRUE(logged("cikan4 : *10000*1000" + std::to_string(k)));
  EXPECT_TRUE(logged(U8(Oyun::sKelime)));
}

TEST_F(CekilisTest, HistoryGrowsToFortyTwoEntriesThenDropsTheOldest) {
  struct Case {
    size_t before, after;
  };
  // 246 units grow to 252; 251 and 252 lose their first six units and keep their length (an
  // edited history need not be whole entries); a longer one, which no game writes, is first
  // cut to its newest 252.
  for (Case c : {Case{246, 252}, Case{252, 252}, Case{258, 252}, Case{6, 12}, Case{250, 256},
                 Case{251, 251}, Case{1000, 252}}) {
    std::u16string h;
    while (h.size() < c.before) h += u"*19999";
    h.resize(c.before);
    Driver d(out, err);
    d.device().logToStderr = false;
    Soru::TestTablosu(KucukBanka());
    ASSERT_TRUE(d.Step("set-text cikan4 " + U8(h), 1));
    ASSERT_TRUE(d.Step("start", 2));
    ASSERT_TRUE(d.Step("press @OyunaBasla", 3));
    std::u16string now = d.engine().prefs().GetString("cikan4", u"");
    EXPECT_EQ(now.size(), c.after) << c.before;
    EXPECT_EQ(now.substr(now.size() - 6), u"*1000" + platform::Decimal(Oyun::kelimeNo));
    const std::u16string read = c.before > 252 ? h.substr(c.before - 252) : h;
    EXPECT_EQ(now.substr(0, now.size() - 6), read.size() >= 251 ? read.substr(6) : read);
  }
}

TEST_F(CekilisTest, DefaultEntryGoesFirstAndOtherLengthsAreUntouched) {
  std::u16string full = u"*10000";
  while (full.size() < 252) full += u"*19999";
  Run({"set-text cikan5 " + U8(full), "start", "press @OyunaBasla"});
  Draw(5);
  EXPECT_EQ(gecmis(5).substr(0, 6), u"*19999");
  EXPECT_EQ(gecmis(5).size(), 252u);
  EXPECT_EQ(gecmis(6), u"<yok>");
}

TEST_F(CekilisTest, RowZeroIsNotDrawnWhileTheDefaultHistoryNamesIt) {
  StartGame();
  // Three five-letter words besides DAVUL are eligible; DAVUL only once they are used up.
  std::set<std::u16string> seen;
  for (int i = 0; i < 3; ++i) {
    Draw(5);
    seen.insert(Oyun::sKelime);
  }
  EXPECT_EQ(seen.count(u"DAVUL"), 0u);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CekilisTest, NoRowTwiceInOneRunWhileEligibleRowsRemainAlsoBySwap) {
  Run({"set-int degS " + std::to_string(50 * kayit::M)});
  StartGame();
  std::set<int> rows{Oyun::kelimeNo};
  // The first question is 4 letters long; three more four-letter rows are left.
  for (int i = 0; i < 3; ++i) {
    Run({"press @DegistirButon"});
    ASSERT_TRUE(UntilState(10));
    EXPECT_EQ(Oyun::sKelime.size(), 4u);
    EXPECT_TRUE(rows.insert(Oyun::kelimeNo).second) << "row " << Oyun::kelimeNo << " came twice";
  }
}

TEST_F(CekilisTest, ExhaustedLengthStillEndsWithAPlayableWord) {
  StartGame();
  // Use up every four-letter row and fill the history with them.
  std::map<std::u16string, int> counts;
  for (int i = 0; i < 40; ++i) {
    Draw(4);
    ASSERT_EQ(Oyun::sKelime.size(), 4u);
    ASSERT_NE(Oyun::sKelime, u"*");
    counts[Oyun::sKelime]++;
  }
  // Every four-letter word is still among the choices: the fallback is uniform, not stuck.
  EXPECT_EQ(counts.size(), 4u);
  for (auto& [w, n] : counts) EXPECT_GE(n, 3) << U8(w);
}

// Once the run has drawn every four-letter row, each new game still asks its four-letter
// words without repeating one, for as long as the bank has another.
TEST_F(CekilisTest, UsedUpLengthRepeatsNoRowWithinAGame) {
  StartGame();
  for (int i = 0; i < 3; ++i) Draw(4);
  for (int game = 0; game < 6; ++game) {
    Run({"press goOyun_Ust/MenuButon"});
    ASSERT_TRUE(UntilState(1));
    Run({"press NormalOyun"});
    std::set<int> rows{Oyun::kelimeNo};
    for (int i = 0; i < 3; ++i) {
      Draw(4);
      EXPECT_TRUE(rows.insert(Oyun::kelimeNo).second) << "game " << game << ", draw " << i;
    }
    ASSERT_TRUE(UntilState(10));
  }
}

TEST_F(CekilisTest, ExhaustedRunPrefersRowsTheHistoryHasForgotten) {
  // All four-letter rows listed in the stored history: the draw takes a row not drawn in this
  // run rather than one already blanked.
  Run({"set-text cikan4 " + U8(Gecmis({1, 2, 3, 4}))});
  StartGame();
  std::set<int> rows{Oyun::kelimeNo};
  for (int i = 0; i < 3; ++i) {
    Draw(4);
    EXPECT_TRUE(rows.insert(Oyun::kelimeNo).second);
  }
}

TEST_F(CekilisTest, StartOperationsSetTheModeAndTheState) {
  Run({"start", "press @HizliOyunaBasla"});
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  EXPECT_EQ(Oyun::fSure, 150.0f);
  EXPECT_EQ(Oyun::oyunDurumu, 2);
  EXPECT_EQ(Oyun::fHarfSay, 4.0f);
  EXPECT_EQ(Oyun::iPuan, 0);
  EXPECT_EQ(oyun().asMuzik->volume, 0.07f);
  // A start outside the menu and the game-over panel at rest does nothing at all: no draw,
  // no change of mode or clock.
  const std::u16string gecmis = prefs().GetString("cikan4", u"");
  for (int durum : {0, 2, 12, 20, 22, 23}) {
    Oyun::oyunDurumu = durum;
    oyun().OyunaBasla();
    oyun().HizliOyunaBasla();
    EXPECT_EQ(Oyun::oyunDurumu, durum);
    EXPECT_EQ(Oyun::harfArti, 1.0f);
    EXPECT_EQ(Oyun::fSure, 150.0f);
    EXPECT_EQ(prefs().GetString("cikan4", u""), gecmis) << durum;
  }
}

TEST_F(CekilisTest, ReplayAfterAFastGameIsFastAfterANormalGameNormal) {
  Run({"online 0"});
  for (bool fast : {true, false}) {
    Driver d(out, err);
    d.device().logToStderr = false;
    d.device().online = false;
    Soru::TestTablosu(KucukBanka());
    ASSERT_TRUE(d.Step("start", 1));
    ASSERT_TRUE(d.Step(fast ? "play perfect fast 1" : "play perfect normal 1", 2));
    ASSERT_EQ(Oyun::oyunDurumu, 21);
    ASSERT_TRUE(d.Step("press TekrarOyna", 3));
    EXPECT_EQ(Oyun::oyunDurumu, 22);
    EXPECT_EQ(Oyun::harfArti, fast ? 1.0f : 0.5f);
    EXPECT_EQ(Oyun::fSure, fast ? 150.0f : 300.0f);
  }
}

// TEKRAR OYNA starts one game of the mode played, however often it is pressed; pressed while
// the game-over panel is still on its way it does nothing.
TEST_F(CekilisTest, ReplayPressedTwiceStartsOneFastGame) {
  for (int arada : {0, 3}) {
    SCOPED_TRACE(arada);
    std::unique_ptr<Driver> run = OfflineRun();
    Driver& d = *run;
    ASSERT_TRUE(d.Step("start", 1));
    ASSERT_TRUE(d.Step("play perfect fast 1", 2));
    const std::u16string once = d.engine().prefs().GetString("cikan4", u"");
    ASSERT_TRUE(d.Step("press TekrarOyna", 3));
    ASSERT_TRUE(d.Step("tick " + std::to_string(arada), 4));
    ASSERT_TRUE(d.Step("press TekrarOyna", 5));
    EXPECT_EQ(Oyun::oyunDurumu, 22);
    EXPECT_EQ(Oyun::harfArti, 1.0f);
    EXPECT_EQ(Oyun::fSure, 150.0f);
    EXPECT_EQ(d.engine().prefs().GetString("cikan4", u"").size(), once.size() + 6);
  }
}

TEST_F(CekilisTest, ReplayWhileTheGameOverPanelDropsDoesNothing) {
  Run({"online 0"});
  StartGame(true);
  ASSERT_TRUE(UntilState(20));
  ASSERT_TRUE(TickUntil([&] { return obj("goOyunBitti").ActiveSelf(); }));
  const float sure = Oyun::fSure;
  Run({"press TekrarOyna"});
  EXPECT_EQ(Oyun::oyunDurumu, 20);
  EXPECT_EQ(Oyun::fSure, sure);
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  ASSERT_TRUE(UntilState(21));
  Run({"press TekrarOyna"});
  EXPECT_EQ(Oyun::oyunDurumu, 22);
  EXPECT_EQ(Oyun::fSure, 150.0f);
}
