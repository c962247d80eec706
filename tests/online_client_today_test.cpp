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

}  // namespace
#endif
