// The "Bugün" tab of the desktop's online client against a small board served on loopback inside
// the test: the top and the rank around the player, a try kept off the board, late resends, the
// board's rule for names, and the name field typed into through SDL's text events.
#ifdef DORVANTI_DESKTOP_APP
#include "online_client_fixture.h"

using namespace online_client_test;

namespace {

TEST_F(OnlineClientTest, TheTodayTabShowsTheTopAndTheRankAroundThePlayer) {
  Board board;
  board.Start();
  Open(board.Address());
  online = false;
  client->TodayOpened();
  EXPECT_EQ(client->TodayLines()[0], u"Çevrimdışısın.");
  online = true;
  client->TodayOpened();
  EXPECT_EQ(client->TodayLines()[0], u"Bugünün tablosu yükleniyor…");
  ASSERT_TRUE(Frames([&] { return client->TodayLines().size() > 4; }));
  const std::vector<std::u16string> want = {
      u"Günlük bulmaca #361 · 5 oyuncu",
      u"1. <b>Ayşe</b> · 00a1   9000 puan, 1:00",
      u"2. Arı 1234 · 3f9a   8000 puan, 1:47",
      u"Sıran: 5 / 5",
      u"4. Can · c4a1   700 puan, 2:05",
      u"5. Ben · be11   600 puan, 1:01  (sen)"};
  EXPECT_EQ(client->TodayLines(), want);
  EXPECT_EQ(board.Calls("/api/daily/361/me").size(), 1u);

  // A board that is down reads as offline, not as an empty board.
  board.Stop();
  client->TodayOpened();
  ASSERT_TRUE(Frames([&] { return client->TodayLines()[0] == u"Çevrimdışısın."; }));
}

TEST_F(OnlineClientTest, ATryKeptOffTheBoardIsShownAsSuchOnTheTodayTab) {
  Board board;
  board.Start();
  Open(board.Address());
  struct Case {
    const char* mine;
    std::u16string reason;
  };
  for (const Case& c :
       {Case{R"({"score":4900,"secondsUsed":40,"paced":false,"late":false,"ranked":false})",
             u"Harfler okuma hızından çabuk geldi."},
        Case{R"({"score":3100,"secondsUsed":107,"paced":true,"late":true,"ranked":false})",
             u"Başlangıcından çok sonra gönderildi."}}) {
    SCOPED_TRACE(c.mine);
    board.Mine("null", c.mine);
    client->TodayOpened();
    ASSERT_TRUE(Frames([&] {
      auto lines = client->TodayLines();
      return !lines.empty() && lines.back() == c.reason;
    })) << platform::ToUtf8(client->TodayLines().back());
    const auto lines = client->TodayLines();
    const std::u16string own = lines[lines.size() - 2];
    EXPECT_EQ(own, std::u16string(u"Bugünkü oyunun: ") +
                       (c.reason[0] == u'H' ? u"4900 puan, 0:40" : u"3100 puan, 1:47") +
                       u" · sıralama dışı");
    // The best ten come first, as for a player not on the board.
    EXPECT_EQ(lines[1], u"1. <b>Ayşe</b> · 00a1   9000 puan, 1:00");
  }
  // A player who has not played sees that instead.
  board.Mine("null", "null");
  client->TodayOpened();
  ASSERT_TRUE(Frames([&] { return client->TodayLines().back() == u"Bugün henüz skorun yok."; }));
}

TEST_F(OnlineClientTest, ResendsOfADailyFitTheBoardsLateBound) {
  // A board that cannot take the try yet: the client tries again, soon at first.
  Board board;
  board.submitStatus = 503;
  board.Start();
  Open(board.Address());
  clock = 0;
  PlayDaily(361, 10, 1);
  std::vector<double> sentAt;
  for (clock = 0; clock <= 62; clock += 1) {
    const size_t before = board.Calls("/api/daily/submit").size();
    Frames([&] { return board.Calls("/api/daily/submit").size() > before; }, 0.05);
    if (board.Calls("/api/daily/submit").size() > before) {
      sentAt.push_back(clock);
      Frames([] { return false; }, 0.03);  // its answer comes on this second
    }
  }
  // Five sends inside the 45 s after the end, then the gaps go on doubling (up to two minutes).
  const std::vector<double> want = {0, 2, 6, 14, 30, 62};
  EXPECT_EQ(sentAt, want);
  EXPECT_TRUE(client->Waiting());
}

TEST(OnlineNames, TheBoardsRuleForNames) {
  struct Case {
    std::u16string name;
    bool valid;
  };
  for (const Case& c : std::vector<Case>{{u"Arı 4821", true},
                                         {u"ŞÜĞİÖÇ şüğıöç", true},
                                         {u"âîû", true},
                                         {u"ab", false},
                                         {u"abcdefghijklmnopq", false},
                                         {u"a  b", false},
                                         {u"<b>x</b>", false},
                                         {u"a_b", false},
                                         {u"ab\u00A0c", false}}) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    EXPECT_EQ(OnlineClient::ValidName(c.name), c.valid);
  }
  EXPECT_EQ(OnlineClient::Trim(u"  Arı 1  "), u"Arı 1");
}

// The name field of the "Bugün" tab, reached and typed into with the keyboard as a player does.
class OnlineNameFieldTest : public DesktopTest {
 protected:
  void OpenBoard(OnlineClient& client) {
    platform::BoardTitles titles;
    titles.Name("normal", u"Normal oyun · 14 soru");
    driver.engine().overlays().Push(platform::LeaderboardOverlay(
        titles.All(),
        [](const std::string&) { return std::vector<platform::BoardListing::Entry>{}; }, &client));
    client.changed = [this] { driver.engine().overlays().Refresh(); };
    Draw();
  }
  const platform::Overlay& Top() { return *driver.engine().overlays().Top(); }
};

TEST_F(OnlineNameFieldTest, ANameIsTypedWithTurkishLettersAndSentToTheBoard) {
  Board board;
  board.Start();
  std::string pattern = (fs::temp_directory_path() / "dorvanti-online-XXXXXX").string();
  const std::string dir = ::mkdtemp(pattern.data());
  {
    platform::SqlitePreferenceStore store(dir + "/prefs.sqlite");
    desktop::HttpOnlineBoard http(board.Address());
    OnlineClient client(
        store, http, [] { return true; }, [] { return 361; });
    Run({"start"});
    Ticks(30);
    OpenBoard(client);
    EXPECT_EQ(Top().lines[0], u"Normal oyun · 14 soru");
    // The ring comes up on the close button and goes on to the tabs: "Bugün" is the third.
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    Key(SDLK_RETURN);
    Draw();
    ASSERT_EQ(Top().tab, 1);
    const std::u16string first = Top().fieldText;
    EXPECT_TRUE(OnlineClient::ValidName(first)) << platform::ToUtf8(first);
    auto frames = [&](const std::function<bool()>& done) {
      for (int i = 0; i < 1000 && !done(); ++i) {
        client.Update(Now());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      Draw();
      return done();
    };
    ASSERT_TRUE(frames([&] { return Top().lines.size() > 3; }));

    // The field is the next stop; Enter edits it.
    Key(SDLK_TAB);
    Key(SDLK_RETURN);
    for (size_t i = 0; i < first.size(); ++i) Key(SDLK_BACKSPACE);
    Type("ab");
    Key(SDLK_RETURN);
    Draw();
    EXPECT_EQ(Top().fieldNote, u"Ad 3-16 harf, rakam ya da tek boşluk olmalı.");
    EXPECT_EQ(store.GetString("oyuncuAd", u""), first);

    // The refused text gave way to the kept name again.
    EXPECT_EQ(Top().fieldText, first);
    Key(SDLK_RETURN);
    for (size_t i = 0; i < first.size(); ++i) Key(SDLK_BACKSPACE);
    Type("Şule ");
    Type("Ğİ");
    Key(SDLK_RETURN);
    Draw();
    EXPECT_EQ(Top().fieldNote, u"Adın kaydedildi.");
    EXPECT_EQ(store.GetString("oyuncuAd", u""), u"Şule Ğİ");
    EXPECT_EQ(Top().fieldText, u"Şule Ğİ");
    ASSERT_TRUE(frames([&] { return !board.Calls("/api/players/me").empty(); }));
    EXPECT_EQ(Json::Parse(board.Calls("/api/players/me")[0].body).Text("name"), "Şule Ğİ");
    // Esc closes the screen once the field is left.
    Key(SDLK_ESCAPE);
    EXPECT_EQ(driver.engine().overlays().Top(), nullptr);
  }
  fs::remove_all(dir);
}

// The leagues on the "Bugün" tab, reached by the ring and by the pointer as a player does: a
// league's day and week boards, made and joined through the field, left after a second press,
// and put on the result card.
class OnlineLeagueTest : public OnlineNameFieldTest {
 protected:
  // A board on loopback, a store file of its own and the game at its menu.
  OnlineLeagueTest() {
    board.Start();
    std::string pattern = (fs::temp_directory_path() / "dorvanti-online-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    store = std::make_unique<platform::SqlitePreferenceStore>(dir + "/prefs.sqlite");
    http = std::make_unique<desktop::HttpOnlineBoard>(board.Address());
    client = std::make_unique<OnlineClient>(
        *store, *http, [] { return true; }, [] { return 361; });
    Run({"start"});
    Ticks(30);
  }
  ~OnlineLeagueTest() override {
    client.reset();
    http.reset();
    store.reset();
    fs::remove_all(dir);
  }
  // The ring's stop on the tab whose name is `name`, pressed with Enter.
  void PressByKeys(const std::u16string& name) {
    for (int i = 0; i < 20; ++i) {
      if (ring.OverlayStopName(driver.engine()) == name) break;
      Key(SDLK_TAB);
    }
    ASSERT_EQ(platform::ToUtf8(ring.OverlayStopName(driver.engine())), platform::ToUtf8(name));
    Key(SDLK_RETURN);
    Draw();
  }
  // The overlay's button `name`, tapped where the last picture drew it.
  void PressByPointer(const std::u16string& name) {
    const auto& actions = Top().actions;
    auto it = std::find(actions.begin(), actions.end(), name);
    ASSERT_NE(it, actions.end()) << platform::ToUtf8(name);
    const render::Box b =
        app.picture().OverlayStop(Top().ActionStop(static_cast<size_t>(it - actions.begin())));
    ASSERT_FALSE(b.Empty());
    Click({b.x + b.w / 2, b.y + b.h / 2});
    Draw();
  }
  // Frames of the client until `done` holds, at most about 5 s.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      client->Update(Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Draw();
    return done();
  }
  bool Lines(OnlineClient&, const std::function<bool(const std::vector<std::u16string>&)>& done) {
    return Until([&] { return done(Top().lines); });
  }
  static bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The keyboard's ring as the app's own: the one its key events go through.
  const render::Keyboard& ring = app.keyboard();
  Board board;
  std::string dir;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  std::unique_ptr<desktop::HttpOnlineBoard> http;
  std::unique_ptr<OnlineClient> client;
};

TEST_F(OnlineLeagueTest, ALeaguesBoardsAreMadeJoinedLeftAndPutOnTheCard) {
  {
    OnlineClient& client = *this->client;
    client.SetSiteAddress("http://oyun.example/");
    client.Attach();
    OpenBoard(client);
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    Key(SDLK_RETURN);
    Draw();
    ASSERT_EQ(Top().tab, 1);
    ASSERT_TRUE(Lines(client, [](auto& l) { return l.size() > 3; }));
    // No league yet: making one and joining one are offered, nothing to step through.
    EXPECT_EQ(Top().actions, (std::vector<std::u16string>{u"Lig kur", u"Koda katıl"}));

    // Joined by a typed code: a code with a look-alike is refused in place, a good one in lower
    // case with spaces around goes to the board as it keeps codes.
    PressByKeys(u"Koda katıl");
    EXPECT_EQ(Top().fieldLabel, u"Lig kodu");
    EXPECT_TRUE(Top().fieldEditing);
    Type("k7m2q0");
    Key(SDLK_RETURN);
    Draw();
    EXPECT_EQ(Top().fieldNote, u"Kod 6 harf ve rakamdır; 0, O, 1, I ve L yoktur.");
    EXPECT_TRUE(board.Calls("/api/leagues/K7M2Q0/join").empty());
    PressByPointer(u"Koda katıl");
    Type(" k7m2qx ");
    Key(SDLK_RETURN);
    Draw();
    EXPECT_EQ(Top().fieldLabel, u"Adın");
    ASSERT_TRUE(Lines(client, [](auto& l) { return Has(l, u"“Komşular” ligine katıldın."); }));
    EXPECT_EQ(board.Calls("/api/leagues/K7M2QX/join").size(), 1u);

    // The league's own boards: the day's with the tries the public board keeps off it marked,
    // and the week's sums, the player's rows marked "(sen)".
    ASSERT_TRUE(Lines(client, [](auto& l) { return l.size() > 6; }));
    const std::vector<std::u16string> want = {
        u"“Komşular” ligine katıldın.",
        u"Lig Komşular · kod K7M2QX · 4 üye",
        u"Bugün #361 · 2 oyuncu",
        u"1. Mert · be22   4900 puan, 0:30 · okuma hızından çabuk",
        u"2. Ben · 0011   3000 puan, 1:47  (sen) · geç gönderildi",
        u"Bu hafta #355–361 · oynanmayan gün 0",
        u"1. Ben · 0011   7000 puan  (sen)",
        u"2. Zeynep · 5e0a   0 puan"};
    EXPECT_EQ(Top().lines, want);
    EXPECT_EQ(Top().actions, (std::vector<std::u16string>{u"Sonraki tablo", u"Lig kur",
                                                          u"Koda katıl", u"Ligden ayrıl",
                                                          u"Karta ekle"}));

    // On the card by the player's choice, off it again.
    EXPECT_EQ(CevrimiciKapisi::kartEki(), u"");
    PressByKeys(u"Karta ekle");
    EXPECT_EQ(CevrimiciKapisi::kartEki(), u"Lig Komşular: http://oyun.example/?lig=K7M2QX");
    EXPECT_EQ(Top().lines[0], u"Sonuç kartın “Komşular” liginin bağlantısını taşıyacak.");
    EXPECT_TRUE(Has(Top().actions, u"Karttan çıkar"));

    // The public board is the next one; then the league again.
    PressByPointer(u"Sonraki tablo");
    EXPECT_EQ(Top().lines[0], u"Günlük bulmaca #361 · 5 oyuncu");
    EXPECT_EQ(Top().lines.back(), u"Liglerin: Komşular");
    EXPECT_FALSE(Has(Top().actions, u"Ligden ayrıl"));
    PressByKeys(u"Sonraki tablo");
    EXPECT_EQ(Top().lines[0], u"Lig Komşular · kod K7M2QX · 4 üye");

    // Made with a name through the field: a bad name is refused, a good one is made.
    PressByKeys(u"Lig kur");
    EXPECT_EQ(Top().fieldLabel, u"Lig adı");
    Type("<b>");
    Key(SDLK_RETURN);
    Draw();
    EXPECT_EQ(Top().fieldNote, u"Lig adı 3-16 harf, rakam ya da tek boşluk olmalı.");
    EXPECT_TRUE(board.Calls("/api/leagues").size() >= 1);
    PressByKeys(u"Lig kur");
    Type("Cuma Akşamı");
    Key(SDLK_RETURN);
    ASSERT_TRUE(Lines(client, [](auto& l) {
      return !l.empty() && l[0] == u"“Cuma Akşamı” ligi kuruldu. Kodu CUMA23: arkadaşlarına ver.";
    }));
    bool made = false;
    for (const auto& c : board.Calls("/api/leagues"))
      made = made || (c.method == "POST" && Json::Parse(c.body).Text("name") == "Cuma Akşamı");
    EXPECT_TRUE(made);

    // Left after a second press; the card forgets a league the player left.
    ASSERT_TRUE(Lines(client, [](auto& l) { return l.size() > 1 && l[1].starts_with(u"Lig Cuma"); }));
    // The boards go round: the public one after the last league, then the first league.
    PressByKeys(u"Sonraki tablo");
    EXPECT_EQ(Top().lines[0], u"Günlük bulmaca #361 · 5 oyuncu");
    PressByKeys(u"Sonraki tablo");
    ASSERT_EQ(Top().lines[0], u"Lig Komşular · kod K7M2QX · 4 üye") << platform::ToUtf8(Top().lines[0]);
    PressByKeys(u"Ligden ayrıl");
    EXPECT_EQ(Top().lines[0], u"“Komşular” liginden ayrılmak için yeniden bas.");
    EXPECT_TRUE(board.Calls("/api/leagues/K7M2QX/leave").empty());
    PressByKeys(u"Evet, ayrıl");
    ASSERT_TRUE(Lines(client, [](auto& l) { return Has(l, u"“Komşular” liginden ayrıldın."); }));
    EXPECT_EQ(board.Calls("/api/leagues/K7M2QX/leave").size(), 1u);
    EXPECT_EQ(CevrimiciKapisi::kartEki(), u"");
    EXPECT_EQ(Top().lines.back(), u"Liglerin: Cuma Akşamı");
  }
}

TEST_F(OnlineLeagueTest, ALinksJoinIsOfferedAndTakenOrRefused) {
  {
    OnlineClient& client = *this->client;
    bool offered = false;
    client.offered = [&] {
      offered = true;
      driver.engine().overlays().Push(client.JoinOffer());
    };
    client.changed = [this] { driver.engine().overlays().Refresh(); };
    auto frames = [&](const std::function<bool()>& done) { return Until(done); };
    // A code no league has: said so, nothing to press but the close button.
    client.OfferJoin("ABCDEF");
    ASSERT_TRUE(frames([&] { return offered; }));
    EXPECT_EQ(Top().title, u"Lig daveti");
    EXPECT_EQ(Top().lines, std::vector<std::u16string>{u"Bu kodla bir lig yok."});
    EXPECT_TRUE(Top().actions.empty());
    Key(SDLK_ESCAPE);
    EXPECT_EQ(driver.engine().overlays().Top(), nullptr);

    offered = false;
    client.OfferJoin("K7M2QX");
    ASSERT_TRUE(frames([&] { return offered; }));
    EXPECT_EQ(Top().lines, (std::vector<std::u16string>{u"“Komşular” · kod K7M2QX · 3 üye",
                                                        u"Bu lige katılmak ister misin?"}));
    EXPECT_EQ(Top().closeLabel, u"Vazgeç");
    PressByKeys(u"Katıl");
    ASSERT_TRUE(frames([&] { return Has(Top().lines, u"“Komşular” ligine katıldın."); }));
    EXPECT_EQ(board.Calls("/api/leagues/K7M2QX/join").size(), 1u);
    EXPECT_EQ(Top().closeLabel, u"Tamam");
    EXPECT_TRUE(Top().actions.empty());
  }
}

}  // namespace
#endif
