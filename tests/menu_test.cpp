// The buttons around the game: menu, switches, info, quit, store links, the support offer.
#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

// Menu-side behaviour is tested here by feeding text steps to a headless driver and then reading
// what they left behind. The traces read are Oyun's static state, which objects are active, the
// stored preferences, the addresses the device was asked to open and the driver's printed output.
// The fixture sets a test word bank and a web address before a test sends its start step, so a
// test that wants no address clears it first. Because Oyun's state is static, a test that runs a
// second driver reads the values of whichever driver ran last.
constexpr const char* kWebAdresi = "https://dorvanti.example/oyna/";

class MenuTest : public OyunTest {
 protected:
  void SetUp() override {
    Soru::TestTablosu(KucukBanka());
    driver.device().webAddress = kWebAdresi;
  }
  // A fast game that makes a record, ending on the game-over panel.
  void RecordGame() {
    // The played game has to end in state 21, since the tests below press buttons of the game-over
    // panel straight after it.
    Run({"start", "play perfect fast 1"});
    ASSERT_EQ(Oyun::oyunDurumu, 21);
  }
};

// The first press on the menu button is spent on the offer: the state stays 21 and only the panels
// swap. Answering swaps them back, and it takes a second press to leave for state 23.
TEST_F(MenuTest, SupportOfferAfterARecordOnlineThenTheMenu) {
  RecordGame();
  Run({"press goOyunBitti/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_TRUE(obj("goDestek").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
  Run({"press @DestekButon sonra hatırlat"});
  // The default of -1 separates a missing key from a stored answer, so this passes only if 1 was
  // really written.
  EXPECT_EQ(prefs().GetInt("destek", -1), 1);
  EXPECT_FALSE(obj("goDestek").ActiveSelf());
  EXPECT_TRUE(obj("goOyunBitti").ActiveSelf());
  Run({"press goOyunBitti/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 23);
}

TEST_F(MenuTest, SupportOfferAlsoBeforeAReplayAndNotOffline) {
  RecordGame();
  Run({"press TekrarOyna"});
  EXPECT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_TRUE(obj("goDestek").ActiveSelf());
  // This answer is stored as 2, and the replay press that follows goes straight to state 22 with
  // no second offer.
  Run({"press @DestekButon destek olma", "press TekrarOyna"});
  EXPECT_EQ(prefs().GetInt("destek", -1), 2);
  EXPECT_EQ(Oyun::oyunDurumu, 22);

  // Offline, the same record leads from the first menu press directly to state 23. The check reads
  // Oyun's static state, which this second driver has overwritten by then.
  Driver d(out, err);
  d.device().logToStderr = false;
  d.device().online = false;
  Soru::TestTablosu(KucukBanka());
  ASSERT_TRUE(d.Step("start", 1));
  ASSERT_TRUE(d.Step("play perfect fast 1", 2));
  ASSERT_TRUE(d.Step("press goOyunBitti/MenuButon", 3));
  EXPECT_EQ(Oyun::oyunDurumu, 23);
}

TEST_F(MenuTest, SupportAnswerDestekOlGivesTwoHelpJokersWithoutCapAndSharesTheGame) {
  // Joker stocks are stored multiplied by M, so a stock of 98 goes in as 98 * M. The record adds
  // one to make 99, and the support answer adds two to make 101, so a cap at 99 on either step
  // would show in the checks below.
  Run({"set-int yarS " + std::to_string(98 * M)});
  RecordGame();  // the record makes it 99
  ASSERT_EQ(Oyun::iYardim, 99);
  Run({"press goOyunBitti/MenuButon", "press @DestekButon destek ol"});
  EXPECT_EQ(Oyun::iYardim, 101);
  EXPECT_EQ(prefs().GetInt("yarS", 0), 101 * M);
  EXPECT_EQ(prefs().GetInt("destek", 0), 2);
  EXPECT_EQ(label("txMenuYardimSay"), u"101");
  EXPECT_EQ(label("txYardim"), u"101");
  // A computer has no store page: the game is shared, with its address, and nothing opens.
  EXPECT_TRUE(driver.device().openedUrls.empty());
  // The share is looked for in the driver's printed output, so the bridge step has to run before
  // out is read.
  Run({"tick 100", "bridge"});
  EXPECT_NE(out.str().find("SEND"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(kWebAdresi), std::string::npos) << out.str();
  EXPECT_NE(label("goDestek/mesaj").find(u"arkadaşına"), std::u16string::npos);
}

TEST_F(MenuTest, WithoutAWebAddressDestekOlSharesTheNameAloneAndGivesTheJokers) {
  driver.device().webAddress.clear();
  RecordGame();
  // Read after the record game, because the record itself adds a joker and would otherwise be
  // counted with the two from the answer.
  const int32_t before = Oyun::iYardim;
  Run({"press goOyunBitti/MenuButon", "press @DestekButon destek ol"});
  EXPECT_EQ(Oyun::iYardim, before + 2);
  EXPECT_TRUE(driver.device().openedUrls.empty());
  Run({"tick 100", "bridge"});
  EXPECT_NE(out.str().find("SEND"), std::string::npos) << out.str();
  // This searches the whole output of the run, so an address printed by any earlier step would
  // fail it too.
  EXPECT_EQ(out.str().find("http"), std::string::npos) << out.str();
}

TEST_F(MenuTest, UnknownSupportAnswerStoresNothingButReturnsToThePanel) {
  RecordGame();
  Run({"press goOyunBitti/MenuButon"});
  // The text differs from the accepted answer only in its capitals, so answers are matched
  // exactly. The handler is called directly to pass a text of the test's choosing.
  oyun().DestekButon(u"Destek Ol");
  // Reading 0 rather than the default -1 means the key exists and the unknown answer left it at 0.
  EXPECT_EQ(prefs().GetInt("destek", -1), 0);
  EXPECT_TRUE(obj("goOyunBitti").ActiveSelf());
  EXPECT_FALSE(obj("goDestek").ActiveSelf());
}

TEST_F(MenuTest, MenuFromAnsweringDropsTheGame) {
  StartGame();
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  Oyun::iPuan = 2500;  // above the record: only a record test would keep it
  Run({"press goOyun_Ust/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 0);
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(oyun().rekorNormal, 2000);
  // The default comes back, so no normal record was written, although 2500 points would have
  // beaten the 2000 held in rekorNormal.
  EXPECT_EQ(prefs().GetInt("RkN", -1), -1);
}

TEST_F(MenuTest, SwitchesFlipSaveAndShowTheirMarks) {
  StartGame();
  Run({"press goOyun_Ust/MuzikButon"});
  EXPECT_TRUE(oyun().muzikKapaliMi);
  EXPECT_FALSE(oyun().asMuzik->IsPlaying());
  // One press must show on two marks, one for the menu and one for the game, because both reflect
  // the same switch.
  EXPECT_TRUE(obj("goMuzikKapali").ActiveSelf());
  EXPECT_TRUE(obj("goOyunMuzikKapali").ActiveSelf());
  // The stored value means "off": 1 after the music is silenced and 0 once it plays again. The
  // sound switch below uses its own key in the same sense.
  EXPECT_EQ(prefs().GetInt("ssm", -1), 1);
  Run({"press goOyun_Ust/MuzikButon"});
  EXPECT_TRUE(oyun().asMuzik->IsPlaying());
  EXPECT_EQ(oyun().asMuzik->volume, 0.07f);  // the game's volume
  EXPECT_EQ(prefs().GetInt("ssm", -1), 0);
  Run({"press goOyun_Ust/SesButon"});
  EXPECT_TRUE(oyun().sesKapaliMi);
  EXPECT_TRUE(obj("goSesKapali").ActiveSelf());
  EXPECT_TRUE(obj("goOyunSesKapali").ActiveSelf());
  EXPECT_EQ(prefs().GetInt("sss", -1), 1);
}

// A computer has no other games of ours and no store to rate in: the panel shares the game and
// links its own page.
TEST_F(MenuTest, InfoPanelSharesTheGameAndLinksItsOwnPage) {
  Run({"start", "press @BilgiButon"});
  EXPECT_TRUE(obj("goBilgiPanel").ActiveSelf());
  // A null result means the object is not in the tree at all, which is stricter than being hidden.
  for (const char* gone : {"digerleri", "velmora", "zibrano", "quallet", "tandepo", "florbesi"})
    EXPECT_EQ(platform::FindByPath(driver.engine().Root(), std::string("goBilgiPanel/") + gone),
              nullptr)
        << gone;
  Run({"press goBilgiPanel/paylas", "tick 100", "bridge"});
  EXPECT_NE(out.str().find("SEND"), std::string::npos) << out.str();
  EXPECT_TRUE(driver.device().openedUrls.empty());
  Run({"press goBilgiPanel/dorvanti"});
  EXPECT_FALSE(obj("goBilgiPanel").ActiveSelf());
  ASSERT_EQ(driver.device().openedUrls.size(), 1u);
  EXPECT_EQ(driver.device().openedUrls.back(), kWebAdresi);
  const size_t opened = driver.device().openedUrls.size();
  // A non-zero wait is planted first, so the zero checked below can only come from the call. The
  // call must also leave the count of opened addresses unchanged.
  Oyun::bekleSay = 3;
  oyun().VelmoraOyunlar(u"VELMORA");
  EXPECT_EQ(driver.device().openedUrls.size(), opened);
  EXPECT_EQ(Oyun::bekleSay, 0.0f);
  // A new game closes the panel.
  Run({"press @BilgiButon"});
  ASSERT_TRUE(obj("goBilgiPanel").ActiveSelf());
  Run({"press NormalOyun"});
  EXPECT_EQ(Oyun::oyunDurumu, 2);
  EXPECT_FALSE(obj("goBilgiPanel").ActiveSelf());
}

TEST_F(MenuTest, WithoutAWebAddressTheInfoPanelSharesTheNameAlone) {
  driver.device().webAddress.clear();
  Run({"start", "press @BilgiButon"});
  ASSERT_TRUE(obj("goBilgiPanel").ActiveSelf());
  // ActiveInHierarchy also depends on the parents, so the panel has to be open, as asserted above,
  // for a false here to be about the link itself.
  EXPECT_FALSE(obj("goBilgiPanel/dorvanti").ActiveInHierarchy());
  EXPECT_TRUE(obj("goBilgiPanel/paylas").ActiveInHierarchy());
  EXPECT_TRUE(obj("goBilgiPanel/Kapat").ActiveInHierarchy());
}

TEST_F(MenuTest, QuitAsksTheDeviceToQuit) {
  Run({"start", "press goMenu/Kapat"});
  // The device only records the request, so the test process carries on and can check it.
  EXPECT_TRUE(driver.device().quitRequested);
}

// The support offer after a fast record: answered, it gives back the game-over panel with the
// values of the game just played and its mode; the two panels never show together.
TEST_F(MenuTest, SupportAnswerKeepsTheGameOverPanelOfTheGameJustPlayed) {
  StartGame(true);
  // Three words of 4, 5 and 6 letters are solved without buying a letter: 400 + 500 + 600 gives
  // the 1500 expected in the record label. State 10 is waited for before typing and state 16 after
  // it, so each answer lands on its own question.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(UntilState(10));
    StopAndType(Oyun::sKelime);
    ASSERT_TRUE(UntilState(16));
  }
  ASSERT_TRUE(UntilState(10));
  Run({"tick 300"});
  // Pressed while the panel drops, TEKRAR OYNA neither offers the support nor starts a game.
  ASSERT_TRUE(UntilState(20));
  ASSERT_TRUE(TickUntil([&] { return obj("goOyunBitti").ActiveSelf(); }));
  Run({"press TekrarOyna"});
  EXPECT_EQ(Oyun::oyunDurumu, 20);
  EXPECT_FALSE(obj("goDestek").ActiveSelf());
  ASSERT_TRUE(UntilState(21));
  // The texts are copied before the offer opens, to be compared with the labels after it closes.
  const std::u16string puan = label("tmObPuan"), sure = label("tmObSure"),
                       rekor = label("tmObRekorSure");
  EXPECT_EQ(rekor.substr(0, 5), u"1500\n");
  // 2:30 is the full clock of a fast game, 150 seconds, so seeing it here would mean the label
  // shows a fresh game and not the finished one.
  EXPECT_NE(sure, u"2:30");
  Run({"press TekrarOyna"});
  ASSERT_TRUE(obj("goDestek").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
  // Frames run both while the offer is open and after it closes, so code that refreshes labels
  // every frame gets its chance to overwrite them before the comparison.
  Run({"tick 5", "press @DestekButon sonra hatırlat", "tick 5"});
  EXPECT_TRUE(obj("goOyunBitti").ActiveSelf());
  EXPECT_FALSE(obj("goDestek").ActiveSelf());
  EXPECT_EQ(label("tmObPuan"), puan);
  EXPECT_EQ(label("tmObSure"), sure);
  EXPECT_EQ(label("tmObRekorSure"), rekor);
  EXPECT_EQ(Oyun::harfArti, 1.0f);
  Run({"press TekrarOyna"});
  EXPECT_EQ(Oyun::oyunDurumu, 22);
  EXPECT_EQ(Oyun::fSure, 150.0f);
}

// Each statement of the info panel against what the game does.
TEST_F(MenuTest, InfoPanelStatesTheRulesTheGamePlaysBy) {
  Run({"start"});
  std::u16string metin;
  // The space keeps the last word of one section from running into the first word of the next when
  // phrases are searched for.
  for (const char* section : {"metin", "puan", "jokerler", "sure", "klavye"})
    metin += label(std::string("goBilgiPanel/") + section) + u" ";
  // One row ties a sentence to its proof: ifade must appear on the panel letter for letter,
  // adimlar plays the situation, and denetle checks the outcome. Changing a rule or its wording
  // therefore means changing the row as well.
  struct Kural {
    const char16_t* ifade;
    std::vector<std::string> adimlar;  // from the menu of a fresh offline run
    std::function<void(Driver&)> denetle;
  };
  auto tick = [](Driver& d, int durum) {
    // The frame limit ends the loop if the state never comes, and the assertion then reports it.
    for (int i = 0; i < 20000 && Oyun::oyunDurumu != durum; ++i) d.engine().StepHeadless();
    ASSERT_EQ(Oyun::oyunDurumu, durum);
  };
  const std::string dort = "set-int degS " + std::to_string(4 * M);
  const Kural kurallar[] = {
      {u"Her harf 100 puan",
       {"press NormalOyun", "tick 120"},
       [](Driver&) { EXPECT_EQ(Oyun::iKelimePuan, 100 * static_cast<int>(Oyun::sKelime.size())); }},
      {u"aldığın her harf ipucu kelimenin değerini 100 puan düşürür",
       {"press NormalOyun", "tick 120", "press goHarfAl", "press goHarfAl"},
       [](Driver&) { EXPECT_EQ(Oyun::iKelimePuan, 200); }},
      {u"Yardım jokeri cevapta olmayan harfleri petekten atar",
       {"press NormalOyun", "tick 120", "press goYardim"},
       [](Driver& d) {
         // Every one of the 18 cells is checked both ways: a cell is greyed out exactly when its
         // letter does not occur in the word.
         for (int i = 0; i < 18; ++i) {
           const bool atildi =
               renk::Eslesir(d.sahne().oyun->goPetek[i]->image->color, renk::kElenmis);
           EXPECT_EQ(atildi, Oyun::sKelime.find(d.sahne().oyun->sPetek[i]) == std::u16string::npos);
         }
       }},
      {u"Değiştir jokeri aynı uzunlukta yeni bir soru getirir",
       {dort, "press NormalOyun", "tick 120", "press goDegistir", "tick 1"},
       [](Driver&) {
         EXPECT_EQ(Oyun::oyunDurumu, 10);
         EXPECT_EQ(Oyun::sKelime.size(), 4u);
         EXPECT_EQ(Oyun::iDegistir, 3);
       }},
      {u"DUR'dan önce pas geçersen puan almazsın",
       {"press NormalOyun", "tick 120", "press goPas"},
       [](Driver&) {
         EXPECT_EQ(Oyun::iPuan, 0);
         EXPECT_EQ(Oyun::iKelimePuan, 0);
       }},
      {u"DUR'dan sonra pas geçersen ya da iğne biterse kelimenin değeri puanından düşer; toplam "
       u"eksiye de inebilir",
       {"press NormalOyun", "tick 120", "press goDur", "tick 2", "press goPas", "tick 300",
        "press goDur"},
       [&tick](Driver& d) {
         // The first two words of a normal game have 4 letters each, so each failure after the
         // stop costs 400: first -400 by passing, then -800 when the time to answer ends.
         EXPECT_EQ(Oyun::iPuan, -400);  // passed after stop
         tick(d, 16);                   // the needle runs out on the second word
         EXPECT_EQ(Oyun::iPuan, -800);
       }},
      {u"Normal oyun 14 soru ve 5 dakika, hızlı oyun 7 soru ve 2,5 dakika",
       {"play perfect normal 1", "play perfect fast 1"},
       [](Driver& d) {
         // The cast is valid only as long as OfflineRun builds its driver on an ostringstream.
         std::ostringstream& out = static_cast<std::ostringstream&>(d.out());
         EXPECT_NE(out.str().find("[4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10]"),
                   std::string::npos);
         EXPECT_NE(out.str().find("[4, 5, 6, 7, 8, 9, 10]"), std::string::npos);
       }},
      {u"saat yalnızca sen düşünürken işler, süre biterse oyun biter",
       {"press HizliOyun", "tick 120", "press goDur", "tick 200"},
       [&tick](Driver& d) {
         const float sure = Oyun::fSure;
         EXPECT_GT(sure, 145.0f);
         d.engine().StepHeadless();
         EXPECT_EQ(Oyun::fSure, sure);  // answering: the clock stands
         EXPECT_TRUE(d.Step("press goPas", 1));
         tick(d, 20);
         EXPECT_LE(Oyun::fSure, 0.0f);
       }},
      {u"Rekor daha çok puandır, eşit puanda daha çok kalan süre. Her yeni rekor 1 yardım ve 1 "
       u"değiştir jokeri kazandırır",
       {"set-int RkH 1100", "set-int ssb " + std::to_string(1100 * M),
        "set-int SrH " + std::to_string(150 * M), "play perfect fast 1"},
       [](Driver& d) {
         // A perfect fast game has words of 4 to 10 letters, so 400 + 500 + 600 + 700 + 800 + 900
         // + 1000 gives 4900 and beats the stored 1100. Both jokers start at 1, the value of an
         // absent key, and the record makes each 2.
         EXPECT_EQ(d.sahne().oyun->rekorHizli, 4900);
         EXPECT_EQ(Oyun::iYardim, 2);
         EXPECT_EQ(Oyun::iDegistir, 2);
       }},
      {u"İnternet varken oyun açık kaldıkça her 40 dakikada 1 yardım ve 1 değiştir jokeri üretilir",
       {"set-int fYU " + std::to_string(2398 * M), "online 1", "tick 150"},
       [](Driver&) {
         // The counter starts at 2398, two short of the 2400 seconds in 40 minutes, so the 150
         // frames carry it over the mark and each joker goes from 1 to 2.
         EXPECT_EQ(Oyun::iYardim, 2);
         EXPECT_EQ(Oyun::iDegistir, 2);
       }},
  };
  for (const Kural& k : kurallar) {
    SCOPED_TRACE(U8(k.ifade));
    EXPECT_NE(metin.find(k.ifade), std::u16string::npos);
    std::unique_ptr<Driver> run = OfflineRun();
    int n = 0;
    bool basladi = false;
    for (const std::string& s : k.adimlar) {
      // Stored values and the network go before the start, the rest after.
      if (!basladi && s.rfind("set-", 0) != 0 && s.rfind("online", 0) != 0) {
        ASSERT_TRUE(run->Step("start", ++n));
        basladi = true;
      }
      ASSERT_TRUE(run->Step(s, ++n)) << s << "\n" << err.str();
    }
    // A rule whose steps were all settings would reach this point unstarted, so the game is
    // started before its check runs.
    if (!basladi) {
      ASSERT_TRUE(run->Step("start", ++n));
    }
    k.denetle(*run);
  }
}
