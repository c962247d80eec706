// The desktop's online client against a small board served on loopback inside the test: the
// start token and the submission of a scored daily, a submission that waits through a restart
// in a real SQLite file and goes out once, and what the game does without a network (the "Bugün"
// tab and the name field are in online_client_today_test.cpp).
#ifdef DORVANTI_DESKTOP_APP
#include "online_client_fixture.h"

using namespace online_client_test;

namespace {

TEST_F(OnlineClientTest, ADailyGetsItsTokenAndItsSubmissionIsAccepted) {
  Board board;
  board.Start();
  Open(board.Address());
  PlayDaily(361, 4200, 17);
  ASSERT_TRUE(Frames([&] { return client->lastStatus == 200; }));

  // The player was made on first need, with a secret of 128 random bits and a name of its own.
  auto made = board.Calls("/api/players");
  ASSERT_EQ(made.size(), 1u);
  const Json player = Json::Parse(made[0].body);
  const std::string secret = player.Text("secret");
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
  EXPECT_TRUE(OnlineClient::ValidName(platform::FromUtf8(player.Text("name"))));
  EXPECT_EQ(platform::ToUtf8(store->GetString("oyuncuGizli", u"")), secret);

  auto starts = board.Calls("/api/daily/start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].authorization, "Bearer 00112233aabbccdd:" + secret);
  EXPECT_EQ(Json::Parse(starts[0].body).Int("puzzle"), 361);

  auto sent = board.Calls("/api/daily/submit");
  ASSERT_EQ(sent.size(), 1u);
  const Json s = Json::Parse(sent[0].body);
  EXPECT_EQ(s.Text("token"), "7e57");
  EXPECT_EQ(s.Int("puzzle"), 361);
  EXPECT_EQ(s.Int("score"), 4200);
  EXPECT_EQ(s.Int("secondsLeft"), 17);
  EXPECT_EQ(s.Get("log")->Get("presses")->items.size(), 2u);
  EXPECT_EQ(s.Text("submission").size(), 32u);
  EXPECT_EQ(s.Text("bank"), Soru::BankaSurumu());
  EXPECT_EQ(client->lastRank, 2);
  EXPECT_EQ(client->lastPlayers, 5);
  EXPECT_FALSE(client->Waiting());

  // The next day's try has another submission id.
  PlayDaily(362, 100, 0);
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/submit").size() == 2; }));
  EXPECT_NE(Json::Parse(board.Calls("/api/daily/submit")[1].body).Text("submission"),
            s.Text("submission"));
}

// The board lost the player (its data was wiped, or the secret here was edited): the next
// daily's start makes a new player and the try still counts, under the new one.
TEST_F(OnlineClientTest, APlayerTheBoardLostIsMadeAgainAndTheNextDailyCounts) {
  Board board;
  board.Start();
  Open(board.Address());
  PlayDaily(361, 4200, 17);
  ASSERT_TRUE(Frames([&] { return client->lastStatus == 200; }));
  const std::string first = platform::ToUtf8(store->GetString("oyuncuGizli", u""));

  board.LosePlayers();
  // The tab's answer about the lost player clears it, once: the next try makes a new one.
  client->TodayOpened();
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/361/me").size() == 1; }));
  PlayDaily(362, 300, 2);
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/submit").size() == 2; }));
  ASSERT_TRUE(Frames([&] { return !client->Waiting(); }));
  EXPECT_EQ(client->lastStatus, 200);

  auto made = board.Calls("/api/players");
  ASSERT_EQ(made.size(), 2u);
  const std::string second = Json::Parse(made[1].body).Text("secret");
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::ToUtf8(store->GetString("oyuncuGizli", u"")), second);
  auto sent = board.Calls("/api/daily/submit");
  EXPECT_EQ(sent[1].authorization, "Bearer 44556677eeff0011:" + second);

  // Lost again while the start is on its way: the start answered 401 makes the player again
  // and asks once more, so the try is still sent.
  board.LosePlayers();
  PlayDaily(363, 500, 3);
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/submit").size() == 3; }));
  ASSERT_TRUE(Frames([&] { return !client->Waiting(); }));
  EXPECT_EQ(client->lastStatus, 200);
  EXPECT_EQ(board.Calls("/api/players").size(), 3u);
  EXPECT_EQ(board.Calls("/api/daily/submit")[2].authorization.rfind("Bearer 44556677eeff0012:", 0),
            0u);
}

// A name given while the board is still making the player (its answer not yet back) reaches the
// board after all: the player was made with the name it had before.
TEST_F(OnlineClientTest, ANameGivenWhileThePlayerIsBeingMadeIsSentAfter) {
  Board board;
  board.createDelayMs = 300;
  board.Start();
  Open(board.Address());
  client->TodayOpened();  // the tab makes the player on first need
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/players").size() == 1; }));
  ASSERT_TRUE(client->SetName(u"Şule Ğİ"));
  ASSERT_TRUE(Frames([&] { return !board.Calls("/api/players/me").empty(); }));
  EXPECT_NE(Json::Parse(board.Calls("/api/players")[0].body).Text("name"), "Şule Ğİ");
  EXPECT_EQ(Json::Parse(board.Calls("/api/players/me")[0].body).Text("name"), "Şule Ğİ");
  ASSERT_TRUE(Frames([&] { return store->GetInt("oyuncuAdBekliyor", 1) == 0; }));
}

TEST_F(OnlineClientTest, ADailyPlayedInTheGameSendsItsOwnLogAndScore) {
  Board board;
  board.Start();
  std::ostringstream out, err;
  Driver driver(out, err);
  driver.device().logToStderr = false;
  auto step = [&](const std::string& s) {
    return driver.Step(s, 1) || (ADD_FAILURE() << s << err.str(), false);
  };
  ASSERT_TRUE(step("date 2026-12-25") && step("start"));
  desktop::HttpOnlineBoard http(board.Address());
  OnlineClient game(
      driver.engine().prefs(), http, [] { return true; }, [] { return 359; });
  game.Attach();
  // The perfect player ends the try in ticks, long before the token comes back: the end waits
  // for it.
  const std::string log = dir + "/daily.json";
  ASSERT_TRUE(step("play perfect daily 1") && step("daily-log " + log));
  for (int i = 0; i < 1000 && game.lastStatus == 0; ++i) {
    game.Update(Now());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(game.lastStatus, 200);
  auto sent = board.Calls("/api/daily/submit");
  ASSERT_EQ(sent.size(), 1u);
  const Json s = Json::Parse(sent[0].body);
  EXPECT_EQ(s.Int("puzzle"), 359);
  EXPECT_EQ(s.Int("score"), Oyun::iPuan);
  EXPECT_GT(s.Int("score"), 0);
  std::ifstream f(log);
  std::string written((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  while (!written.empty() && written.back() == '\n') written.pop_back();
  EXPECT_NE(sent[0].body.find("\"log\":" + written + ","), std::string::npos) << sent[0].body;
}

TEST_F(OnlineClientTest, ASubmissionWaitsThroughARestartAndGoesOutOnce) {
  auto board = std::make_unique<Board>();
  board->Start();
  const int port = board->port();
  Open(board->Address());
  CevrimiciKapisi::gunlukBasladi(361);
  ASSERT_TRUE(Frames([&] { return client->HasToken(); }));
  // The board goes away before the end: nothing answers on its port.
  board.reset();
  CevrimiciKapisi::gunlukBitti(361, kLog, 3100, 42);
  ASSERT_TRUE(Frames([&] { return client->Waiting() && clock == 0; }, 1));
  Frames([] { return false; }, 0.3);
  ASSERT_TRUE(client->Waiting());
  const std::string waiting = platform::ToUtf8(store->GetString("gBekleyen", u""));
  const std::string id = platform::ToUtf8(store->GetString("gBekleyenId", u""));
  EXPECT_EQ(Json::Parse(waiting).Text("submission"), id);

  // The game is closed and started again; the board is back on its address.
  Board again;
  again.Start(port);
  Open(again.Address());
  ASSERT_TRUE(client->Waiting());
  ASSERT_TRUE(Frames([&] { return !client->Waiting(); }));
  auto sent = again.Calls("/api/daily/submit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, waiting);
  // Later frames, however many, send it no more.
  clock += 1000;
  Frames([] { return false; }, 0.3);
  EXPECT_EQ(again.Calls("/api/daily/submit").size(), 1u);
  EXPECT_TRUE(store->GetString("gBekleyen", u"x").empty());
}

TEST_F(OnlineClientTest, ARefusalDropsTheSubmissionAndAServerFaultKeepsIt) {
  struct Case {
    int status;
    bool keeps;
  };
  for (const Case c : {Case{409, false}, Case{422, false}, Case{503, true}, Case{429, true}}) {
    SCOPED_TRACE(c.status);
    Board board;
    board.submitStatus = c.status;
    board.Start();
    Open(board.Address());
    clock = 0;
    PlayDaily(361, 10, 1);
    ASSERT_TRUE(Frames([&] { return !board.Calls("/api/daily/submit").empty(); }));
    Frames([] { return false; }, 0.2);
    EXPECT_EQ(client->Waiting(), c.keeps);
    EXPECT_FALSE(client->outdated);
    if (!c.keeps) continue;
    // It is tried again after a while, not at every frame, with the same id.
    EXPECT_EQ(board.Calls("/api/daily/submit").size(), 1u);
    board.submitStatus = 200;
    clock = 10;
    ASSERT_TRUE(Frames([&] { return !client->Waiting(); }));
    auto sent = board.Calls("/api/daily/submit");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, sent[1].body);
  }
}

// The board plays another bank than this build: the try cannot count, the client knows it is
// out of date (the browser then takes the new build) and the tab says so.
TEST_F(OnlineClientTest, ATryRefusedForAnotherBankMarksTheClientOutOfDateOnce) {
  Board board;
  board.submitStatus = 409;
  board.submitError = "bank_version";
  board.Start();
  Open(board.Address());
  int told = 0;
  client->newVersion = [&] { ++told; };
  PlayDaily(361, 10, 1);
  ASSERT_TRUE(Frames([&] { return client->outdated; }));
  EXPECT_EQ(Json::Parse(board.Calls("/api/daily/submit")[0].body).Text("bank"),
            Soru::BankaSurumu());
  EXPECT_FALSE(client->Waiting()) << "it would be refused again";
  EXPECT_EQ(told, 1);
  PlayDaily(362, 10, 1);
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/submit").size() == 2; }));
  Frames([] { return false; }, 0.2);
  EXPECT_EQ(told, 1);
  client->TodayOpened();
  ASSERT_TRUE(Frames([&] { return client->TodayLines().size() > 4; }));
  EXPECT_EQ(client->TodayLines()[0], u"Oyunun yeni sürümü var: puanın tabloya girmedi.");

  // A try kept in the store from the build before, refused after the update: it is dropped,
  // and this build is not told to update again.
  client.reset();
  store->SetString("gBekleyen",
                   u"{\"token\":\"7e57\",\"puzzle\":363,\"log\":{},\"score\":1,"
                   u"\"secondsLeft\":1,\"submission\":\"" +
                       std::u16string(32, u'a') + u"\"}");
  store->SetString("gBekleyenId", std::u16string(32, u'a'));
  Open(board.Address());
  client->newVersion = [&] { ++told; };
  ASSERT_TRUE(Frames([&] { return board.Calls("/api/daily/submit").size() == 3; }));
  ASSERT_TRUE(Frames([&] { return !client->Waiting(); }));
  EXPECT_FALSE(client->outdated);
  EXPECT_EQ(told, 1);
}

TEST_F(OnlineClientTest, AGameStartedOfflineIsNeverSent) {
  Board board;
  board.Start();
  Open(board.Address());
  online = false;
  CevrimiciKapisi::gunlukBasladi(361);
  // The network comes back during the game: the try still has no token.
  online = true;
  CevrimiciKapisi::gunlukBitti(361, kLog, 500, 3);
  Frames([] { return false; }, 0.3);
  EXPECT_FALSE(client->Waiting());
  EXPECT_TRUE(board.Calls("/api/daily/submit").empty());
  EXPECT_TRUE(board.Calls("/api/daily/start").empty());
}

}  // namespace
#endif
