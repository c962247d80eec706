// What the online client's tests share: a small board of the API's shape served on loopback
// inside the test, and a client with its own SQLite file that talks to it.
#pragma once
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

namespace online_client_test {

// A test runs a small HTTP server in its own process and lets a real client talk to it over
// loopback. The usual path is to start a Board, hand its Address() to Open, drive the client with
// Frames or PlayDaily, and then read what reached the server through Calls. Requests are handled
// on the server's threads while the test runs on its own, so the recorded calls, leagues, rank and
// player counts are shared under one mutex. Deadlines are measured on the steady clock, which
// changes to the system time do not move.
inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A board of the API's shape that keeps every call it was sent. It answers submissions with
// `submitStatus` and, like the real one, gives a repeated submission id its first answer.
class Board {
 public:
  // The body and the authorization header are kept as received; a request without that header
  // leaves an empty string.
  struct Call {
    std::string method, path, body, authorization;
  };
  // A status other than 200 turns each submission into a refusal carrying submitError. Both are
  // read by the handlers without the lock, so set them before the request is sent.
  int submitStatus = 200;
  std::string submitError = "already_played";  // the refusal's code
  // The player's rank, and the player's own try as the board keeps it ("null": none).
  void Mine(std::string r, std::string m) {
    std::lock_guard lock(mutex_);
    rank = std::move(r);
    mine = std::move(m);
  }
  // Atomic because a handler thread reads it while the test may be changing it.
  std::atomic<int> createDelayMs{0};  // how long making a player takes

  // The board loses every player made so far, as after a wipe of its data: their requests are
  // answered 401 from now on.
  void LosePlayers() {
    std::lock_guard lock(mutex_);
    // Players are numbered from 0 in the order they are made, so those below lost_ are refused.
    // One made afterwards gets a number of at least lost_ and is accepted.
    lost_ = made_;
  }

  // The routes are only registered here; nothing listens until Start. A pattern has to match the
  // whole path, so the plain league route does not swallow the day and week ones.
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
    // The handlers outlive this constructor, so local helpers such as keep must be captured by
    // copy; a reference would dangle by the first request.
    server_.Post("/api/players", [=, this](const httplib::Request& r, httplib::Response& w) {
      // The result is ignored on purpose of the route: a client whose player was lost must still
      // be able to make a new one. A 401 set by keep is replaced by the 201 and the new body
      // below.
      keep(r, w);
      // The call is already recorded and the mutex released, so the test can see the request in
      // Calls while the answer is still held back.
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
      // The puzzle number is echoed from the request, while the token is the same for each start.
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
      // The rows are fixed whatever puzzle the path asks for. One name contains markup and others
      // non-ASCII letters, so a test can follow such text through the client.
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
      // The name goes through JsonQuote because it can come from a request; the code is pasted in
      // as it is.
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
      // Each league made here gets the same code, so two of them could not be told apart, and
      // leaving one would remove both.
      leagues.push_back(league("CUMA23", Json::Parse(r.body).Text("name"), 1, true));
      w.status = 201;
      w.set_content(leagues.back(), "application/json");
    });
    server_.Get(R"(/api/leagues/(\w+))", [=](const httplib::Request& r, httplib::Response& w) {
      if (keep(r, w)) return;
      // Only this one code can be looked up; another one is answered 404 with no_league, even if
      // it is in the player's list.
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
      // The lookup reports 3 members and this entry 4, the player being the fourth. Joining twice
      // adds the entry twice.
      leagues.push_back(league("K7M2QX", "Komşular", 4, false));
      w.set_content(leagues.back(), "application/json");
    });
    server_.Post(R"(/api/leagues/(\w+)/leave)", [=, this](const httplib::Request& r,
                                                          httplib::Response& w) {
      if (keep(r, w)) return;
      std::lock_guard lock(mutex_);
      // Entries are stored as JSON text, so the code is searched for with its quotes, which keeps
      // a part of a longer word from matching. An unknown code removes nothing and gets the same
      // answer.
      std::erase_if(leagues, [&](const std::string& l) {
        return l.find("\"" + std::string(r.matches[1]) + "\"") != std::string::npos;
      });
      w.set_content("{\"left\":true,\"gone\":false}", "application/json");
    });
    server_.Get(R"(/api/leagues/(\w+)/day/(\d+))", [=](const httplib::Request& r,
                                                       httplib::Response& w) {
      if (keep(r, w)) return;
      // The code and day in the path are not looked at. The two rows differ in paced and late, and
      // only the player's own row carries "me".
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
      // The days list has one place for each puzzle from 355 to 361, with null where nothing was
      // scored: 4000 on the first and 3000 on the last make the total of 7000.
      w.set_content(
          R"({"code":"K7M2QX","from":355,"to":361,"rows":[)"
          R"({"rank":1,"name":"Ben","tag":"0011","total":7000,"days":[4000,null,null,null,null,null,3000],"me":true},)"
          R"({"rank":2,"name":"Zeynep","tag":"5e0a","total":0,"days":[null,null,null,null,null,null,null]}]})",
          "application/json");
    });
  }
  // The thread must be joined before the members its handlers use are destroyed, and destroying a
  // joinable std::thread would end the process.
  ~Board() { Stop(); }

  // On a port of its own, or on `port` when given (the same board back after a stop).
  void Start(int port = 0) {
    // Binding to a given port reports only success or failure, so failure is mapped to -1, the
    // value bind_to_any_port gives, and one check covers both ways.
    port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                 : server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The port is bound before the thread starts, so Address() is already right. The wait below
    // makes sure the server is running when Start returns.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    // After a join the thread is no longer joinable, so a second Stop, such as the destructor's,
    // does nothing.
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // Returns copies in order of arrival, made under the lock, so the test can go through them while
  // more requests come in. The path must match exactly.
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
  // Guards the fields below it, which both the handlers and the test's thread use.
  std::mutex mutex_;
  std::string mine = "null", rank = "5";
  std::vector<std::string> leagues;
  std::vector<Call> calls_;
  int made_ = 0, lost_ = 0;
  static std::string PlayerId(int n) {
    // Adding 10 keeps the suffix at two digits, so player 1 ends in 11 and ids stay 16 characters
    // long up to player 89.
    return n == 0 ? "00112233aabbccdd" : "44556677eeff00" + std::to_string(10 + n);
  }
};

class OnlineClientTest : public ::testing::Test {
 protected:
  OnlineClientTest() {
    // mkdtemp writes the chosen name over the X's, so it needs a modifiable string. Each test gets
    // a directory of its own.
    std::string pattern = (fs::temp_directory_path() / "dorvanti-online-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~OnlineClientTest() override {
    // The client is built on the store and the connection, so it goes first; the store goes before
    // its directory is deleted.
    client.reset();
    http.reset();
    store.reset();
    fs::remove_all(dir);
  }
  // The game as it starts: its store file, the way to the board, the client as the door.
  void Open(const std::string& address) {
    // Open may be called again in one test, like restarting the game: the old objects go first,
    // and the new store opens the same file with what was saved in it.
    client.reset();
    http.reset();
    store.reset();
    store = std::make_unique<platform::SqlitePreferenceStore>(dir + "/prefs.sqlite");
    http = std::make_unique<desktop::HttpOnlineBoard>(address);
    // The online flag is read at each call, so a test can cut the network by changing the member
    // without reopening. The day is fixed at 361, the puzzle named in kLog.
    client = std::make_unique<OnlineClient>(
        *store, *http, [this] { return online; }, [] { return 361; });
    client->Attach();
  }
  // Frames until `done` holds, at most 5 s; the answers come on this (the main) thread.
  bool Frames(const std::function<bool()>& done, double seconds = 5) {
    const double until = Now() + seconds;
    while (Now() < until) {
      // The client's clock stands still unless the test changes it, while the deadline runs on
      // real time. Delays the client measures by its clock therefore pass only when a test moves
      // it.
      client->Update(clock);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, in case the condition came true during the final sleep.
    return done();
  }
  // What the scored daily tells its door: its start press, then its end.
  void PlayDaily(int32_t puzzle, int32_t score, int32_t secondsLeft) {
    CevrimiciKapisi::gunlukBasladi(puzzle);
    // The wait for the token ends after 2 seconds and its result is ignored, so a game played with
    // the board stopped still goes on to report its end.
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

}  // namespace online_client_test
