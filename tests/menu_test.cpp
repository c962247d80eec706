// The buttons around the game: menu, switches, info, quit, store links, the support offer.
#include "game/kayit.h"
#include "oyun_fixture.h"

using kayit::M;

class MenuTest : public OyunTest {
 protected:
  void SetUp() override { Soru::TestTablosu(KucukBanka()); }
  // A fast game that makes a record, ending on the game-over panel.
  void RecordGame() {
    Run({"start", "play perfect fast 1"});
    ASSERT_EQ(Oyun::oyunDurumu, 21);
  }
};

TEST_F(MenuTest, SupportOfferAfterARecordOnlineThenTheMenu) {
  RecordGame();
  Run({"press goOyunBitti/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 21);
  EXPECT_TRUE(obj("goDestek").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
  Run({"press @DestekButon sonra hatırlat"});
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
  Run({"press @DestekButon destek olma", "press TekrarOyna"});
  EXPECT_EQ(prefs().GetInt("destek", -1), 2);
  EXPECT_EQ(Oyun::oyunDurumu, 22);

  Driver d(out, err);
  d.device().logToStderr = false;
  d.device().online = false;
  Soru::TestTablosu(KucukBanka());
  ASSERT_TRUE(d.Step("start", 1));
  ASSERT_TRUE(d.Step("play perfect fast 1", 2));
  ASSERT_TRUE(d.Step("press goOyunBitti/MenuButon", 3));
  EXPECT_EQ(Oyun::oyunDurumu, 23);
}

TEST_F(MenuTest, SupportAnswerDestekOlGivesTwoHelpJokersWithoutCapAndOpensTheStorePage) {
  Run({"set-int yarS " + std::to_string(98 * M)});
  RecordGame();  // the record makes it 99
  ASSERT_EQ(Oyun::iYardim, 99);
  Run({"press goOyunBitti/MenuButon", "press @DestekButon destek ol"});
  EXPECT_EQ(Oyun::iYardim, 101);
  EXPECT_EQ(prefs().GetInt("yarS", 0), 101 * M);
  EXPECT_EQ(prefs().GetInt("destek", 0), 2);
  EXPECT_EQ(label("txMenuYardimSay"), u"101");
  EXPECT_EQ(label("txYardim"), u"101");
  ASSERT_EQ(driver.device().openedUrls.size(), 1u);
  EXPECT_EQ(driver.device().openedUrls[0],
            "https://play.google.com/store/apps/details?id=com.velmora.dorvanti");
}

TEST_F(MenuTest, UnknownSupportAnswerStoresNothingButReturnsToThePanel) {
  RecordGame();
  Run({"press goOyunBitti/MenuButon"});
  oyun().DestekButon(u"Destek Ol");
  EXPECT_EQ(prefs().GetInt("destek", -1), 0);
  EXPECT_TRUE(obj("goOyunBitti").ActiveSelf());
  EXPECT_FALSE(obj("goDestek").ActiveSelf());
}

TEST_F(MenuTest, MenuFromAnsweringDropsTheGame) {
  StartGame();
  Run({"press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  Oyun::iPuan = 800;
  Run({"press goOyun_Ust/MenuButon"});
  EXPECT_EQ(Oyun::oyunDurumu, 0);
  ASSERT_TRUE(UntilState(1));
  EXPECT_EQ(oyun().rekorNormal, 2000);
  EXPECT_EQ(prefs().GetInt("RkN", -1), -1);
}

TEST_F(MenuTest, SwitchesFlipSaveAndShowTheirMarks) {
  StartGame();
  Run({"press goOyun_Ust/MuzikButon"});
  EXPECT_TRUE(oyun().muzikKapaliMi);
  EXPECT_FALSE(oyun().asMuzik->IsPlaying());
  EXPECT_TRUE(obj("goMuzikKapali").ActiveSelf());
  EXPECT_TRUE(obj("goOyunMuzikKapali").ActiveSelf());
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

TEST_F(MenuTest, InfoPanelTogglesAndStoreLinksOpenInTableOrder) {
  Run({"start", "press @BilgiButon"});
  EXPECT_TRUE(obj("goBilgiPanel").ActiveSelf());
  struct Link {
    const char* key;
    const char* url;
  };
  const Link links[] = {
      {"velmora", "https://play.google.com/store/apps/dev?id=Velmora+Oyunlar"},
      {"zibrano", "https://play.google.com/store/apps/details?id=com.velmora.zibrano"},
      {"quallet", "https://play.google.com/store/apps/details?id=com.quallet.game"},
      {"tandepo", "https://play.google.com/store/apps/details?id=com.tandepo.blocks"},
      {"florbesi", "https://play.google.com/store/apps/details?id=com.velmora.florbesi"},
      {"dorvanti", "https://play.google.com/store/apps/details?id=com.velmora.dorvanti"},
  };
  for (const Link& l : links) {
    Run({"press @BilgiButon"});
    if (!obj("goBilgiPanel").ActiveSelf()) Run({"press @BilgiButon"});
    Run({std::string("press @VelmoraOyunlar ") + l.key});
    EXPECT_FALSE(obj("goBilgiPanel").ActiveSelf());
    ASSERT_FALSE(driver.device().openedUrls.empty());
    EXPECT_EQ(driver.device().openedUrls.back(), l.url);
  }
  const size_t opened = driver.device().openedUrls.size();
  Oyun::bekleSay = 3;
  oyun().VelmoraOyunlar(u"VELMORA");
  EXPECT_EQ(driver.device().openedUrls.size(), opened);
  EXPECT_EQ(Oyun::bekleSay, 0.0f);
}

TEST_F(MenuTest, QuitAsksTheDeviceToQuit) {
  Run({"start", "press goMenu/Kapat"});
  EXPECT_TRUE(driver.device().quitRequested);
}

// The support offer after a fast record: answered, it gives back the game-over panel with the
// values of the game just played and its mode; the two panels never show together.
TEST_F(MenuTest, SupportAnswerKeepsTheGameOverPanelOfTheGameJustPlayed) {
  StartGame(true);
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
  const std::u16string puan = label("tmObPuan"), sure = label("tmObSure"),
                       rekor = label("tmObRekorSure");
  EXPECT_EQ(rekor.substr(0, 5), u"1500\n");
  EXPECT_NE(sure, u"2:30");
  Run({"press TekrarOyna"});
  ASSERT_TRUE(obj("goDestek").ActiveSelf());
  EXPECT_FALSE(obj("goOyunBitti").ActiveSelf());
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
