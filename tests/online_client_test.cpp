// The desktop's online client against a small board served on loopback inside the test: the
// start token and the submission of a scored daily, a submission that waits through a restart
// in a real SQLite file and goes out once, what the game does without a network, the "Bugün"
// tab and the name field typed into through SDL's text events.
#ifdef DORVANTI_DESKTOP_APP
#include "local/online_client.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bank/soru.h"
#include "desktop/online_http.h"
#include "desktop_fixture.h"
#include "engine/text.h"
#include "game/cevrimici_kapisi.h"
#include "local/json_value.h"
#include "local/prefs_sqlite.h"

namespace fs = std::filesystem;
using platform::Json;
using platform::OnlineClient;

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A board of the API's shape that keeps every call it was sent. It answers submissions with
// `submitStatus` and, like the real one, gives a repeated submission id its first answer.
class Board {
 public:
  struct Call {
    std::string method, path, body, authorization;
  };
  int submitStatus = 200;
  std::string submitError = "already_played";  // the refusal's code
  // The player's rank, and the player's own try as the board keeps it ("null": none).
  void Mine(std::string r, std::string m) {
    std::lock_guard lock(mutex_);
    rank = std::move(r);
    mine = std::move(m);
  }
  std::atomic<int> createDelayMs{0};  // how long making a player takes

  // The board loses every player made so far, as after a wipe of its data: their requests are
  // answered 401 from now on.
  void LosePlayers() {
    std::lock_guard lock(mutex_);
    lost_ = made_;
  }

  Board() {
    // Keeps the call; one for a lost player is answered 401 here, as the real board does, and
    // `keep` says so.
    auto keep = [this](const httplib::Request& r, httplib::Response& w) {
      std::lock_guard lock(mutex_);
      const std::string auth = r.get_header_value("Authorization");
      calls_.push_back({r.method, r.path, r.body, auth});
      for (int i = 0; i < lost_; ++i)
        if (auth.rfind("Bearer " + PlayerId(i) + ":", 0) == 0) {
          w.status = 401;
          w.set_content("{\"error\":\"unauthorized\",\"message\":\"x\"}", "application/json");
          return true;
        }
      return false;
    };
    server_.Post("/api/players", [=, this](const httplib::Request& r, httplib::Response& w) {
      keep(r, w);
      std::this_thread::sleep_for(std::chrono::milliseconds(createDelayMs.load()));
      const Json v = Json::Parse(r.body);
      w.status = 201;
      std::lock_guard lock(mutex_);
      w.set_content("{\"player\":\"" + PlayerId(made_++) +
                        "\",\"name\":" + platform::JsonQuote(v.Text("name")) + "}",
                    "application/json");
    });
    server_.Put("/api/players/me", [=](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      w.set_content(r.body, "application/json");
    });
    server_.Post("/api/daily/start", [=](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      w.set_content("{\"token\":\"7e57\",\"puzzle\":" +
                        std::to_string(Json::Parse(r.body).Int("puzzle")) + ",\"serverTime\":1}",
                    "application/json");
    });
    server_.Post("/api/daily/submit", [=, this](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      const Json v = Json::Parse(r.body);
      w.status = submitStatus;
      w.set_content(submitStatus == 200
                        ? "{\"accepted\":true,\"puzzle\":" + std::to_string(v.Int("puzzle")) +
                              ",\"ranked\":true,\"rank\":2,\"players\":5}"
                        : "{\"error\":\"" + submitError + "\",\"message\":\"x\"}",
                    "application/json");
    });
    server_.Get(R"(/api/daily/(\d+)/top)", [=](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      w.set_content(
          "{\"puzzle\":1,\"players\":5,\"top\":["
          "{\"rank\":1,\"name\":\"<b>Ayşe</b>\",\"tag\":\"00a1\",\"score\":9000,"
          "\"secondsUsed\":60},"
          "{\"rank\":2,\"name\":\"Arı 1234\",\"tag\":\"3f9a\",\"score\":8000,"
          "\"secondsUsed\":107}]}",
          "application/json");
    });
    server_.Get(R"(/api/daily/(\d+)/me)", [=, this](const httplib::Request& r,
                                                    httplib::Response& w) {
      if (keep(r, w)) return;
      std::lock_guard lock(mutex_);
      w.set_content(
          "{\"puzzle\":1,\"players\":5,\"rank\":" + rank + ",\"mine\":" + mine +
              ",\"around\":" +
              (rank == "null"
                   ? std::string("[]")
                   : "[{\"rank\":4,\"name\":\"Can\",\"tag\":\"c4a1\",\"score\":700,"
                     "\"secondsUsed\":125},"
                     "{\"rank\":5,\"name\":\"Ben\",\"tag\":\"be11\",\"score\":600,"
                     "\"secondsUsed\":61,\"me\":true}]") +
              "}",
          "application/json");
    });
    // Leagues: the player's list as `leagues` holds it; "K7M2QX" (Komşular) is the one to join.
    auto league = [](const std::string& code, const std::string& name, int members, bool owner) {
      return "{\"code\":\"" + code + "\",\"name\":" + platform::JsonQuote(name) +
             ",\"members\":" + std::to_string(members) +
             ",\"owner\":" + (owner ? "true" : "false") + "}";
    };
    server_.Get("/api/leagues", [=, this](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      std::lock_guard lock(mutex_);
      std::string list;
      for (const std::string& l : leagues) list += (list.empty() ? "" : ",") + l;
      w.set_content("{\"leagues\":[" + list + "]}", "application/json");
    });
    server_.Post("/api/leagues", [=, this](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      std::lock_guard lock(mutex_);
      leagues.push_back(league("CUMA23", Json::Parse(r.body).Text("name"), 1, true));
      w.status = 201;
      w.set_content(leagues.back(), "application/json");
    });
    server_.Get(R"(/api/leagues/(\w+))", [=](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      if (r.matches[1] != "K7M2QX") {
        w.status = 404;
        return w.set_content("{\"error\":\"no_league\",\"message\":\"x\"}", "application/json");
      }
      w.set_content(R"({"code":"K7M2QX","name":"Komşular","members":3,"owner":false,"member":false})",
                    "application/json");
    });
    server_.Post(R"(/api/leagues/(\w+)/join)", [=, this](const httplib::Request& r,
                                                         httplib::Response& w) {
      if (keep(r, w)) return;
      if (r.matches[1] != "K7M2QX") {
        w.status = 404;
        return w.set_content("{\"error\":\"no_league\",\"message\":\"x\"}", "application/json");
      }
      std::lock_guard lock(mutex_);
      leagues.push_back(league("K7M2QX", "Komşular", 4, false));
      w.set_content(leagues.back(), "application/json");
    });
    server_.Post(R"(/api/leagues/(\w+)/leave)", [=, this](const httplib::Request& r,
                                                          httplib::Response& w) {
      if (keep(r, w)) return;
      std::lock_guard lock(mutex_);
      std::erase_if(leagues, [&](const std::string& l) {
        return l.find("\"" + std::string(r.matches[1]) + "\"") != std::string::npos;
      });
      w.set_content("{\"left\":true,\"gone\":false}", "application/json");
    });
    server_.Get(R"(/api/leagues/(\w+)/day/(\d+))", [=](const httplib::Request& r,
                                                       httplib::Response& w) {
      if (keep(r, w)) return;
      w.set_content(
          R"({"code":"K7M2QX","name":"Komşular","members":4,"puzzle":361,"players":2,"rows":[)"
          R"({"rank":1,"name":"Mert","tag":"be22","score":4900,"secondsUsed":30,"paced":false,)"
          R"("late":false,"ranked":false},)"
          R"({"rank":2,"name":"Ben","tag":"0011","score":3000,"secondsUsed":107,"paced":true,)"
          R"("late":true,"ranked":false,"me":true}]})",
          "application/json");
    });
    server_.Get(R"(/api/leagues/(\w+)/week/(\d+))", [=](const httplib::Request& r,
                                                        httplib::Response& w) {
      if (keep(r, w)) return;
      w.set_content(
          R"({"code":"K7M2QX","from":355,"to":361,"rows":[)"
          R"({"rank":1,"name":"Ben","tag":"0011","total":7000,"days":[4000,null,null,null,null,null,3000],"me":true},)"
          R"({"rank":2,"name":"Zeynep","tag":"5e0a","total":0,"days":[null,null,null,null,null,null,null]}]})",
          "application/json");
    });
  }
  ~Board() { Stop(); }

  // On a port of its own, or on `port` when given (the same board back after a stop).
  void Start(int port = 0) {
    port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                 : server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  std::vector<Call> Calls(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (auto& c : calls_)
      if (c.path == path) out.push_back(c);
    return out;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string mine = "null", rank = "5";
  std::vector<std::string> leagues;
  std::vector<Call> calls_;
  int made_ = 0, lost_ = 0;
  static std::string PlayerId(int n) {
    return n == 0 ? "00112233aabbccdd" : "44556677eeff00" + std::to_string(10 + n);
  }
};

class OnlineClientTest : public ::testing::Test {
 protected:
  OnlineClientTest() {
    std::string pattern = (fs::temp_directory_path() / "dorvanti-online-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~OnlineClientTest() override {
    client.reset();
    http.reset();
    store.reset();
    fs::remove_all(dir);
  }
  // The game as it starts: its store file, the way to the board, the client as the door.
  void Open(const std::string& address) {
    client.reset();
    http.reset();
    store.reset();
    store = std::make_unique<platform::SqlitePreferenceStore>(dir + "/prefs.sqlite");
    http = std::make_unique<desktop::HttpOnlineBoard>(address);
    client = std::make_unique<OnlineClient>(
        *store, *http, [this] { return online; }, [] { return 361; });
    client->Attach();
  }
  // Frames until `done` holds, at most 5 s; the answers come on this (the main) thread.
  bool Frames(const std::function<bool()>& done, double seconds = 5) {
    const double until = Now() + seconds;
    while (Now() < until) {
      client->Update(clock);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // What the scored daily tells its door: its start press, then its end.
  void PlayDaily(int32_t puzzle, int32_t score, int32_t secondsLeft) {
    CevrimiciKapisi::gunlukBasladi(puzzle);
    Frames([this] { return client->HasToken(); }, 2);
    CevrimiciKapisi::gunlukBitti(puzzle, kLog, score, secondsLeft);
  }

  static constexpr char kLog[] = R"({"puzzle":361,"presses":[[0,"dur"],[31,"hucre",4]]})";
  std::string dir;
  bool online = true;
  double clock = 0;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  std::unique_ptr<desktop::HttpOnlineBoard> http;
  std::unique_ptr<OnlineClient> client;
};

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
