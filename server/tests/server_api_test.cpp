// The API against two real server processes on one real Redis: honest games accepted with the
// replayed score, every kind of refusal answered with its status and storing nothing.
#include <fstream>
#include <sstream>

#include "server/crypto.h"
#include "server_fixture.h"

namespace servertest {
namespace {

// Each test its own address, so no test spends another's rate-limit budget.
std::string FreshAddress() {
  static int n = 0;
  return "10.1." + std::to_string(getpid() % 250) + "." + std::to_string(++n);
}

class ServerApi : public ::testing::Test {
 protected:
  Api one{Env("DORVANTI_SERVER_URL"), FreshAddress()};
  Api two{Env("DORVANTI_SERVER_URL2"), one.address};
  int64_t now = RealNowMs();
  int32_t today = PuzzleOn(now);
};

TEST_F(ServerApi, HonestGamesOfBothPlayersAreAcceptedWithTheReplayedScore) {
  for (std::string kind : {"perfect", "random"}) {
    SCOPED_TRACE(kind);
    Game g = RecordDaily(kind, today);
    Player p = one.NewPlayer();
    Response start = one.Start(p, today, now);
    ASSERT_EQ(start.status, 200) << start.text;
    std::string sub = NewSubmissionId();
    std::string body = SubmitBody(g, start.body["token"], today, sub).dump();
    Response r = two.Post("/api/daily/submit", body, &p, now + g.ticks * 20);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["accepted"], true);
    EXPECT_EQ(r.body["score"], g.score);
    EXPECT_EQ(r.body["secondsLeft"], g.secondsLeft);
    EXPECT_GE(r.body["rank"].get<int>(), 1);
    // Redis holds the replay's value on the day's board.
    server::Reply z = Store().Run({"ZSCORE", "dv:board:" + std::to_string(today), p.id});
    ASSERT_EQ(z.kind, server::Reply::String);
    EXPECT_EQ(static_cast<int64_t>(std::stod(z.str)) >> 28,
              int64_t{g.score} * 1000 + g.secondsLeft);

    // A resend of the same try, later, to the other process: the first answer again.
    std::string before = StoredState();
    Response again = one.Post("/api/daily/submit", body, &p, now + g.ticks * 20 + 3600000);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.text, r.text);
    // Another try of the same puzzle: refused.
    Response second = one.Post("/api/daily/submit",
                               SubmitBody(g, start.body["token"], today, NewSubmissionId()).dump(),
                               &p, now + g.ticks * 20);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.body["error"], "already_played");
    EXPECT_EQ(StoredState(), before);

    // Both processes read the same board, history and rank.
    Response mine1 = one.Get("/api/daily/" + std::to_string(today) + "/me", &p);
    Response mine2 = two.Get("/api/daily/" + std::to_string(today) + "/me", &p);
    ASSERT_EQ(mine1.status, 200) << mine1.text;
    EXPECT_EQ(mine1.text, mine2.text);
    EXPECT_EQ(mine1.body["rank"], r.body["rank"]);
    bool foundMe = false;
    for (const json& e : mine1.body["around"])
      if (e.value("me", false)) {
        foundMe = true;
        EXPECT_EQ(e["score"], g.score);
      }
    EXPECT_TRUE(foundMe) << mine1.text;
    Response hist = two.Get("/api/players/me/history", &p);
    ASSERT_EQ(hist.status, 200);
    ASSERT_EQ(hist.body["history"].size(), 1u) << hist.text;
    EXPECT_EQ(hist.body["history"][0]["score"], g.score);
    EXPECT_EQ(hist.body["history"][0]["rank"], r.body["rank"]);
    EXPECT_EQ(one.Get("/api/daily/" + std::to_string(today) + "/top").text,
              two.Get("/api/daily/" + std::to_string(today) + "/top").text);
  }
}

TEST_F(ServerApi, TheSameValueRanksTheEarlierSubmissionFirst) {
  // Yesterday's board (still open, for time zones), which keeps today's short for the browser's
  // test that follows.
  const int32_t day = today - 1;
  Game g = RecordDaily("perfect", day);
  std::vector<Player> players;
  for (int i = 0; i < 3; ++i) {
    Player p = one.NewPlayer("Sıra " + std::to_string(i));
    Response start = one.Start(p, day, now);
    Response r = (i % 2 ? two : one)
                     .Post("/api/daily/submit",
                           SubmitBody(g, start.body["token"], day, NewSubmissionId()).dump(), &p,
                           now + g.ticks * 20);
    ASSERT_EQ(r.status, 200) << r.text;
    players.push_back(p);
  }
  std::vector<int64_t> ranks;
  for (const Player& p : players)
    ranks.push_back(one.Get("/api/daily/" + std::to_string(day) + "/me", &p).body["rank"]);
  EXPECT_LT(ranks[0], ranks[1]);
  EXPECT_LT(ranks[1], ranks[2]);
  Response top = two.Get("/api/daily/" + std::to_string(day) + "/top");
  bool seen = false;
  for (const json& e : top.body["top"])
    if (e["name"] == "Sıra 0") {
      seen = true;
      EXPECT_EQ(e["rank"], ranks[0]);
    }
  EXPECT_TRUE(seen || ranks[0] > 100);
}

// Builds a submission from an honest one; `change` forges what it names.
struct Forgery {
  const char* what;
  int status;
  const char* error;
  std::function<void(json& body, int64_t& clock, const Game& g)> change;
};

TEST_F(ServerApi, ForgedAndUntimelySubmissionsAreRefusedAndStoreNothing) {
  Game g = RecordDaily("perfect", today);
  ASSERT_GE(g.log["presses"].size(), 3u);
  const std::vector<Forgery> forgeries = {
      {"a higher score", 409, "score_mismatch",
       [](json& b, int64_t&, const Game&) { b["score"] = b["score"].get<int>() + 100; }},
      {"more seconds left", 409, "score_mismatch",
       [](json& b, int64_t&, const Game&) { b["secondsLeft"] = b["secondsLeft"].get<int>() + 1; }},
      {"a press before the one logged ahead of it", 422, "bad_log",
       [](json& b, int64_t&, const Game&) {
         json& presses = b["log"]["presses"];
         presses[2][0] = presses[1][0].get<int>() - 1;
       }},
      {"a press long after the game's end", 422, "bad_log",
       [](json& b, int64_t&, const Game& g) {
         b["log"]["presses"].push_back({g.ticks + 5000, "dur"});
       }},
      {"a press of an answer slot the first question does not show", 422, "bad_log",
       [](json& b, int64_t&, const Game&) {
         b["log"]["presses"].insert(b["log"]["presses"].begin() + 1, json{0, "cevap", 9});
       }},
      {"a cell that does not exist", 422, "bad_log",
       [](json& b, int64_t&, const Game&) {
         b["log"]["presses"].insert(b["log"]["presses"].begin() + 1, json{0, "hucre", 18});
       }},
      {"an unknown control", 422, "bad_log",
       [](json& b, int64_t&, const Game&) {
         b["log"]["presses"].push_back({1, "kazan"});
       }},
      {"another puzzle's log", 422, "bad_log",
       [](json& b, int64_t&, const Game&) { b["log"]["puzzle"] = b["puzzle"].get<int>() - 1; }},
      {"another start token", 422, "bad_token",
       [](json& b, int64_t&, const Game&) { b["token"] = std::string(32, 'a'); }},
      {"a submission sooner than the game could be played", 422, "too_early",
       [](json&, int64_t& clock, const Game& g) { clock -= g.ticks * 20 / 2 + 5000; }},
      {"a game held back too long", 422, "too_late",
       [](json&, int64_t& clock, const Game&) { clock += 3600 * 1000; }},
      {"a puzzle two days ahead", 422, "puzzle_not_open",
       [](json& b, int64_t&, const Game&) { b["puzzle"] = b["puzzle"].get<int>() + 2; }},
      {"no log", 400, "bad_json", [](json& b, int64_t&, const Game&) { b.erase("log"); }},
      {"a score as text", 400, "bad_json",
       [](json& b, int64_t&, const Game&) { b["score"] = "9999"; }},
      {"a submission id that is no id", 400, "bad_json",
       [](json& b, int64_t&, const Game&) { b["submission"] = "1234"; }},
      // A client of another bank played other words: told to update, whatever its log.
      {"a try made with another bank", 409, "bank_version",
       [](json& b, int64_t&, const Game&) { b["bank"] = "0badc0de"; }},
      {"a try of a client from before the bank had a version", 409, "bank_version",
       [](json& b, int64_t&, const Game&) { b.erase("bank"); }},
      {"a version that is no text", 409, "bank_version",
       [](json& b, int64_t&, const Game&) { b["bank"] = 1; }},
  };
  Player p = one.NewPlayer();
  Response start = one.Start(p, today, now);
  ASSERT_EQ(start.status, 200);
  std::string before = StoredState();
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    json body = SubmitBody(g, start.body["token"], today, NewSubmissionId());
    int64_t clock = now + g.ticks * 20;
    f.change(body, clock, g);
    Response r = two.Post("/api/daily/submit", body.dump(), &p, clock);
    EXPECT_EQ(r.status, f.status) << r.text;
    EXPECT_EQ(r.body.value("error", ""), f.error) << r.text;
    EXPECT_TRUE(r.body.contains("message")) << r.text;
    EXPECT_EQ(StoredState(), before);
  }
  // The player can still make the one honest submission afterwards.
  Response honest = one.Post("/api/daily/submit",
                             SubmitBody(g, start.body["token"], today, NewSubmissionId()).dump(),
                             &p, now + g.ticks * 20);
  EXPECT_EQ(honest.status, 200) << honest.text;
}

TEST_F(ServerApi, AClaimThatDiffersIsLoggedWithoutTheSecret) {
  Game g = RecordDaily("perfect", today);
  Player p = one.NewPlayer();
  Response start = one.Start(p, today, now);
  json body = SubmitBody(g, start.body["token"], today, NewSubmissionId());
  body["score"] = g.score + 1;
  ASSERT_EQ(one.Post("/api/daily/submit", body.dump(), &p, now + g.ticks * 20).status, 409);
  std::ifstream f(Env("DORVANTI_SERVER_LOG"));
  std::stringstream log;
  log << f.rdbuf();
  EXPECT_NE(log.str().find("score_mismatch player=" + p.id + " puzzle=" + std::to_string(today) +
                           " claimed=" + std::to_string(g.score + 1)),
            std::string::npos)
      << log.str();
  EXPECT_EQ(log.str().find(p.secret), std::string::npos);
}

TEST_F(ServerApi, MalformedAndOversizedRequestsAreRefused) {
  Player p = one.NewPlayer();
  std::string before = StoredState();
  struct Case {
    const char* what;
    std::string path, body;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a body over 64 KiB", "/api/daily/submit", std::string(70000, ' ') + "{}", 413, "too_large"},
      {"JSON cut short", "/api/daily/submit", R"({"token":"ab","puzzle":)", 400, "bad_json"},
      {"an array instead of an object", "/api/daily/start", "[1,2]", 400, "bad_json"},
      {"a puzzle as text", "/api/daily/start", R"({"puzzle":"357"})", 400, "bad_json"},
      {"a puzzle two days ahead", "/api/daily/start", json{{"puzzle", today + 2}}.dump(), 422,
       "puzzle_not_open"},
      {"a puzzle two days back", "/api/daily/start", json{{"puzzle", today - 2}}.dump(), 422,
       "puzzle_not_open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = one.Post(c.path, c.body, &p, now);
    EXPECT_EQ(r.status, c.status) << r.text;
    EXPECT_EQ(r.body.value("error", ""), c.error) << r.text;
    EXPECT_EQ(StoredState(), before);
  }
  // Yesterday's and tomorrow's puzzles are open (time zones).
  EXPECT_EQ(one.Start(p, today - 1, now).status, 200);
  EXPECT_EQ(one.Start(p, today + 1, now).status, 200);
  // Tomorrow's becomes today's when the server's clock turns the day.
  Player q = one.NewPlayer();
  EXPECT_EQ(one.Start(q, today + 2, now + 24LL * 3600 * 1000).status, 200);
}

TEST_F(ServerApi, OnlyTheRightSecretSpeaksForAPlayer) {
  Player p = one.NewPlayer();
  Player wrong{p.id, std::string(32, '0')};
  Player unknown{"0123456789abcdef", p.secret};
  std::string before = StoredState();
  for (const Player* who : {&wrong, &unknown}) {
    Response r = two.Start(*who, today, now);
    EXPECT_EQ(r.status, 401) << r.text;
    EXPECT_EQ(r.body["error"], "unauthorized");
    EXPECT_EQ(two.Get("/api/players/me/history", who).status, 401);
  }
  EXPECT_EQ(two.Get("/api/daily/" + std::to_string(today) + "/me").status, 401);
  EXPECT_EQ(StoredState(), before);
  // Only the hash of the secret is kept.
  server::Reply kept = Store().Run({"HGETALL", "dv:player:" + p.id});
  for (const auto& e : kept.elements) EXPECT_EQ(e.str.find(p.secret), std::string::npos);
}

TEST_F(ServerApi, TheSameStartTokenForAPlayerAndPuzzle) {
  Player p = one.NewPlayer();
  Response a = one.Start(p, today, now);
  Response b = two.Start(p, today, now + 60000);
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.body["token"], b.body["token"]);
  EXPECT_EQ(a.body["serverTime"], now);
  EXPECT_EQ(b.body["serverTime"], now);
  Player q = one.NewPlayer();
  EXPECT_NE(one.Start(q, today, now).body["token"], a.body["token"]);
}

TEST_F(ServerApi, NamesAreCheckedAndKeptAsText) {
  struct Case {
    std::string name;
    bool ok;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"Arı 4821", true, "Arı 4821"},
      {"  Çiğdem Öz  ", true, "Çiğdem Öz"},
      {"İĞÜŞÖÇ âîû", true, "İĞÜŞÖÇ âîû"},
      {"abc", true, "abc"},
      {"ab", false, ""},
      {"1234567890123456", true, "1234567890123456"},
      {"12345678901234567", false, ""},
      {"iki  boşluk", false, ""},
      {"<b>kalın</b>", false, ""},
      {"a\\tb c", false, ""},      // a tab, as JSON writes it
      {"Ali\xC3", false, ""},      // cut in the middle of a letter
      {"Al\xC0\xAFi", false, ""},  // an overlong slash
      {"Ελένη", false, ""},        // letters, but not ours
      {"     ", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = StoredState();
    // Written by hand, so the bytes of a broken letter reach the server as they are.
    Response r = one.Post("/api/players", "{\"secret\":\"" + server::RandomHex(16) +
                                              "\",\"name\":\"" + c.name + "\"}");
    if (c.ok) {
      EXPECT_EQ(r.status, 201) << r.text;
      EXPECT_EQ(r.body["name"], c.kept);
    } else {
      EXPECT_EQ(r.status, 400) << r.text;
      EXPECT_EQ(StoredState(), before);
    }
  }
  // A rename goes through the same check.
  Player p = one.NewPlayer();
  EXPECT_EQ(two.Put("/api/players/me", R"({"name":"<script>"})", &p).status, 400);
  Response renamed = two.Put("/api/players/me", R"({"name":"Yeni Ad"})", &p);
  EXPECT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["name"], "Yeni Ad");
}

TEST_F(ServerApi, BurstsPastTheLimitsGet429AndStoreNothing) {
  // A player's calls in one minute (30 by default).
  Player p = one.NewPlayer();
  int64_t minute = (now / 60000 + 7) * 60000;  // a minute of its own
  int refused = 0;
  for (int i = 0; i < 35; ++i) {
    Response r = (i % 2 ? one : two).Get("/api/players/me/history", &p, minute + i);
    if (r.status == 429) {
      ++refused;
      EXPECT_EQ(r.body["error"], "rate_limited");
    } else {
      EXPECT_EQ(r.status, 200);
    }
  }
  EXPECT_EQ(refused, 5);
  std::string before = StoredState();
  Response start = one.Start(p, today, minute + 100);
  EXPECT_EQ(start.status, 429);
  EXPECT_EQ(StoredState(), before);

  // Players created from one address in one day (20 by default).
  Api fresh(Env("DORVANTI_SERVER_URL"), FreshAddress());
  int created = 0;
  for (int i = 0; i < 22; ++i) {
    Response r = fresh.Post("/api/players",
                            json{{"secret", server::RandomHex(16)}, {"name", "Oyuncu"}}.dump());
    if (r.status == 201)
      ++created;
    else
      EXPECT_EQ(r.body["error"], "rate_limited");
  }
  EXPECT_EQ(created, 20);

  // Every API call from one address in one minute (600 by default).
  Api busy(Env("DORVANTI_SERVER_URL2"), FreshAddress());
  int ok = 0;
  for (int i = 0; i < 610; ++i)
    if (busy.Get("/api/daily/" + std::to_string(today) + "/top", nullptr, minute).status == 200)
      ++ok;
  EXPECT_EQ(ok, 600);
}

TEST_F(ServerApi, TheSiteIsServedBesideTheApi) {
  std::ifstream f(Env("DORVANTI_SITE") + "/index.html");
  std::stringstream page;
  page << f.rdbuf();
  Response r = one.Get("/index.html");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, page.str());
  Response missing = one.Get("/api/nothing");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["error"], "not_found");
}

}  // namespace
}  // namespace servertest
