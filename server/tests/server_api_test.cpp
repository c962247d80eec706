// The API against two real server processes on one real Redis: honest games accepted with the
// replayed score, every kind of refusal answered with its status and storing nothing.
#include <fstream>
#include <sstream>

#include "server/board.h"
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
  // The order of these members matters: `two` copies the address of `one`, and `today` is worked
  // out from `now`. Both clients speak from the same address to different processes, so their
  // calls draw on one address budget.
  Api one{Env("DORVANTI_SERVER_URL"), FreshAddress()};
  Api two{Env("DORVANTI_SERVER_URL2"), one.address};
  int64_t now = RealNowMs();
  int32_t today = PuzzleOn(now);
};

// One try of `g` by a new player on `puzzle`: started at `startMs`, sent `lateMs` after the
// game's own duration.
struct Sent {
  Player player;
  Response answer;
  std::string body;
};

Sent SendTry(Api& start, Api& submit, const Game& g, int32_t puzzle, int64_t startMs,
             int64_t lateMs = 0, const std::string& name = "Arı 4821") {
  Sent s{start.NewPlayer(name), {}, {}};
  Response token = start.Start(s.player, puzzle, startMs);
  EXPECT_EQ(token.status, 200) << token.text;
  s.body = SubmitBody(g, token.body.value("token", ""), puzzle, NewSubmissionId()).dump();
  s.answer = submit.Post("/api/daily/submit", s.body, &s.player, startMs + g.ticks * 20 + lateMs);
  return s;
}

bool Listed(const json& top, const std::string& player) {
  for (const json& e : top["top"])
    if (e["tag"] == player.substr(0, 4)) return true;
  return false;
}

std::string BoardMembers(int32_t puzzle) {
  std::string out;
  for (const auto& e : Store().Run({"ZRANGE", server::board::Key(puzzle), "0", "-1"}).elements)
    out += e.str + " ";
  return out;
}

TEST_F(ServerApi, AHumanPacedTryRanksAndAMachinePacedOneIsKeptOffTheBoard) {
  struct Case {
    const char* player;
    bool paced;
  };
  // The human player reads each clue 1.5 s; the perfect one types the first letter a tick after
  // the clue, as any bot can.
  for (const Case& k : {Case{"human", true}, Case{"perfect", false}}) {
    SCOPED_TRACE(k.player);
    Game g = RecordDaily(k.player, today);
    Sent s = SendTry(one, two, g, today, now);
    const Response& r = s.answer;
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["accepted"], true);
    EXPECT_EQ(r.body["score"], g.score);
    EXPECT_EQ(r.body["secondsLeft"], g.secondsLeft);
    EXPECT_EQ(r.body["secondsUsed"], g.secondsUsed);
    EXPECT_EQ(r.body["paced"], k.paced);
    EXPECT_EQ(r.body["ranked"], k.paced);
    EXPECT_EQ(r.body["late"], false);
    const std::string day = std::to_string(today);
    if (k.paced) {
      EXPECT_GE(r.body["rank"].get<int>(), 1);
      // Redis holds the replay's value on the day's board.
      EXPECT_EQ(OnBoard(today, s.player.id), BoardValue(g, today));
    } else {
      EXPECT_TRUE(r.body["rank"].is_null()) << r.text;
      EXPECT_FALSE(OnBoard(today, s.player.id));
      EXPECT_FALSE(Listed(one.Get("/api/daily/" + day + "/top").body, s.player.id));
    }

    // A resend of the same try, later, to the other process: the first answer again.
    std::string before = StoredState();
    Response again = one.Post("/api/daily/submit", s.body, &s.player, now + g.ticks * 20 + 3600000);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.text, r.text);
    // Another try of the same puzzle: refused, whether the first ranked or not.
    json other = json::parse(s.body);
    other["submission"] = NewSubmissionId();
    Response second = one.Post("/api/daily/submit", other.dump(), &s.player, now + g.ticks * 20);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.body["error"], "already_played");
    EXPECT_EQ(StoredState(), before);

    // Both processes read the same board, history and rank; the player's own try is in both.
    Response mine1 = one.Get("/api/daily/" + day + "/me", &s.player);
    Response mine2 = two.Get("/api/daily/" + day + "/me", &s.player);
    ASSERT_EQ(mine1.status, 200) << mine1.text;
    EXPECT_EQ(mine1.text, mine2.text);
    EXPECT_EQ(mine1.body["rank"], r.body["rank"]);
    EXPECT_EQ(mine1.body["mine"]["paced"], k.paced) << mine1.text;
    EXPECT_EQ(mine1.body["mine"]["secondsUsed"], g.secondsUsed);
    bool foundMe = false;
    for (const json& e : mine1.body["around"])
      if (e.value("me", false)) {
        foundMe = true;
        EXPECT_EQ(e["score"], g.score);
        EXPECT_EQ(e["secondsUsed"], g.secondsUsed);
        EXPECT_EQ(e["tag"], s.player.id.substr(0, 4));
      }
    EXPECT_EQ(foundMe, k.paced) << mine1.text;
    Response hist = two.Get("/api/players/me/history", &s.player);
    ASSERT_EQ(hist.status, 200);
    ASSERT_EQ(hist.body["history"].size(), 1u) << hist.text;
    const json& row = hist.body["history"][0];
    EXPECT_EQ(row["score"], g.score);
    EXPECT_EQ(row["secondsUsed"], g.secondsUsed);
    EXPECT_EQ(row["paced"], k.paced);
    EXPECT_EQ(row["rank"], r.body["rank"]);
    EXPECT_EQ(one.Get("/api/daily/" + day + "/top").text,
              two.Get("/api/daily/" + day + "/top").text);
  }
}

TEST_F(ServerApi, ThePaceLineIsTheFirstLetterHalfASecondAfterItsClue) {
  // Tomorrow's board (open, for time zones), which keeps today's short for the browser's test.
  const int32_t day = today + 1;
  struct Case {
    const char* pace;  // ticks from each clue to its first letter, and between letters
    bool paced;
  };
  const std::vector<Case> cases = {
      {"25 4", true},   // at the line: 0.50 s on every question
      {"24 4", false},  // a tick under it
      {"40 5", true},   // a fast human's 0.8 s
      {"75 8", true},   // the human player's own pace
      {"4 1", false},   // a bot that waits a little
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pace);
    Game g = RecordDaily("human", day, c.pace);
    // The replay measures what the player did: its first letter, the pace's ticks after each clue.
    EXPECT_EQ(g.firstLetters, std::vector<int32_t>(7, std::stoi(c.pace))) << g.log.dump();
    Sent s = SendTry(one, two, g, day, now);
    ASSERT_EQ(s.answer.status, 200) << s.answer.text;
    EXPECT_EQ(s.answer.body["paced"], c.paced);
    EXPECT_EQ(OnBoard(day, s.player.id).has_value(), c.paced);
  }
}

TEST(BoardRule, ATryIsPacedUnlessMostOfItsFirstLettersComeFasterThanAPersonReads) {
  const int32_t fast = server::board::kFastestFirstLetterTicks - 1;
  const int32_t human = server::board::kFastestFirstLetterTicks;
  struct Case {
    const char* what;
    std::vector<int32_t> firstLetters;
    bool paced;
  };
  const std::vector<Case> cases = {
      {"no letter placed", {}, true},
      {"every letter at the line", std::vector<int32_t>(7, human), true},
      {"every letter under it", std::vector<int32_t>(7, fast), false},
      {"three fast of seven", {fast, fast, fast, human, 90, 200, 60}, true},
      {"four fast of seven", {fast, fast, fast, fast, 90, 200, 60}, false},
      {"half fast", {fast, 80}, true},
      {"a swap's clue counted apart", {fast, fast, 80}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(server::board::Paced(c.firstLetters), c.paced) << c.what;
}

TEST_F(ServerApi, BoardsRankByTheTimeUsedFromTheirFirstPuzzleAndEarlierOnesKeepTheSecondsLeft) {
  // Two players of one score whom the two rules order the other way round: one stops at once
  // and spells slowly (more seconds left, more time used), one reads longer and spells fast.
  Game slowHands = RecordDaily("human", today + 1, "30 40");
  Game fastHands = RecordDaily("human", today + 1, "100 4");
  ASSERT_EQ(slowHands.score, fastHands.score);
  ASSERT_GT(slowHands.secondsLeft, fastHands.secondsLeft);
  ASSERT_GT(slowHands.secondsUsed, fastHands.secondsUsed);
  const int32_t old = server::board::kTimeRankFrom - 1;
  Game oldSlow = RecordDaily("human", old, "30 40");
  Game oldFast = RecordDaily("human", old, "100 4");

  struct Board {
    int32_t puzzle;
    Game slow, quick;
    int64_t at;
    std::string key, field;
    bool slowFirst;  // the board's rule ranks the slow hands first
  };
  const std::vector<Board> boards = {
      {today + 1, slowHands, fastHands, now, "dv:tboard:" + std::to_string(today + 1),
       "secondsUsed", false},
      {old, oldSlow, oldFast, NoonOf(old), "dv:board:" + std::to_string(old), "secondsLeft", true},
  };
  for (const Board& b : boards) {
    SCOPED_TRACE(b.puzzle);
    Sent slow = SendTry(one, two, b.slow, b.puzzle, b.at, 0, "Yavaş El");
    Sent quick = SendTry(two, one, b.quick, b.puzzle, b.at, 0, "Hızlı El");
    // The same value as the quick one, sent later: ranked just below it.
    Sent later = SendTry(one, one, b.quick, b.puzzle, b.at, 0, "Hızlı El");
    for (const Sent* s : {&slow, &quick, &later})
      ASSERT_EQ(s->answer.status, 200) << s->answer.text;
    EXPECT_EQ(Store().Run({"ZSCORE", b.key, quick.player.id}).kind, server::Reply::String);
    const int64_t slowRank = slow.answer.body["rank"], quickRank = quick.answer.body["rank"];
    EXPECT_EQ(slowRank < quickRank, b.slowFirst) << slowRank << " " << quickRank;
    EXPECT_EQ(later.answer.body["rank"], quickRank + 1);
    // The board lists each try with its tag and the figure its rule ranks by.
    Response top = two.Get("/api/daily/" + std::to_string(b.puzzle) + "/top");
    int seen = 0;
    for (const json& e : top.body["top"])
      for (const Sent* s : {&slow, &quick, &later}) {
        if (e["tag"] != s->player.id.substr(0, 4)) continue;
        ++seen;
        const Game& g = s == &slow ? b.slow : b.quick;
        EXPECT_EQ(e.value(b.field, -1), b.field == "secondsUsed" ? g.secondsUsed : g.secondsLeft)
            << e;
        EXPECT_FALSE(e.contains(b.field == "secondsUsed" ? "secondsLeft" : "secondsUsed")) << e;
      }
    EXPECT_TRUE(seen >= 3 || quickRank > 98) << top.text;
  }
}

TEST_F(ServerApi, AHistoryRowKeptBeforeTheTimeAndThePaceReadsAsARankedTry) {
  Player p = one.NewPlayer();
  const int32_t old = server::board::kTimeRankFrom - 5;
  ASSERT_EQ(Store().Run({"HSET", "dv:hist:" + p.id, std::to_string(old), "4200 17"}).kind,
            server::Reply::Integer);
  Response hist = two.Get("/api/players/me/history", &p);
  ASSERT_EQ(hist.status, 200) << hist.text;
  ASSERT_EQ(hist.body["history"].size(), 1u) << hist.text;
  const json& row = hist.body["history"][0];
  EXPECT_EQ(row["puzzle"], old);
  EXPECT_EQ(row["score"], 4200);
  EXPECT_EQ(row["secondsLeft"], 17);
  EXPECT_TRUE(row["secondsUsed"].is_null()) << row;
  EXPECT_EQ(row["paced"], true);
  EXPECT_EQ(row["ranked"], true);
}

TEST_F(ServerApi, ATrySentPastTheLateBoundIsKeptUnrankedInTheHistory) {
  const int32_t day = today + 1;
  Game g = RecordDaily("human", day);
  // The bound is 45 s after the game's own duration: at it the try ranks, past it it is kept.
  Sent inTime = SendTry(one, two, g, day, now, 45000);
  ASSERT_EQ(inTime.answer.status, 200) << inTime.answer.text;
  EXPECT_EQ(inTime.answer.body["ranked"], true);
  EXPECT_TRUE(OnBoard(day, inTime.player.id));

  for (int64_t late : {int64_t{46000}, int64_t{3600 * 1000}}) {
    SCOPED_TRACE(late);
    const std::string boardBefore = BoardMembers(day);
    Sent s = SendTry(one, two, g, day, now, late);
    ASSERT_EQ(s.answer.status, 200) << s.answer.text;
    EXPECT_EQ(s.answer.body["accepted"], true);
    EXPECT_EQ(s.answer.body["late"], true);
    EXPECT_EQ(s.answer.body["paced"], true);
    EXPECT_EQ(s.answer.body["ranked"], false);
    EXPECT_TRUE(s.answer.body["rank"].is_null());
    EXPECT_FALSE(OnBoard(day, s.player.id));
    EXPECT_EQ(BoardMembers(day), boardBefore);
    Response hist = one.Get("/api/players/me/history", &s.player);
    ASSERT_EQ(hist.body["history"].size(), 1u) << hist.text;
    EXPECT_EQ(hist.body["history"][0]["late"], true);
    EXPECT_EQ(hist.body["history"][0]["score"], g.score);
    EXPECT_TRUE(hist.body["history"][0]["rank"].is_null());
    Response mine = two.Get("/api/daily/" + std::to_string(day) + "/me", &s.player);
    EXPECT_TRUE(mine.body["rank"].is_null());
    EXPECT_EQ(mine.body["mine"]["ranked"], false);
    EXPECT_EQ(mine.body["mine"]["late"], true);
  }
}

// Builds a submission from an honest one; `change` forges what it names.
struct Forgery {
  const char* what;
  int status;
  const char* error;
  // The clock is passed by reference as well as the body, so a forgery can leave the body honest
  // and change only the time it is sent.
  std::function<void(json& body, int64_t& clock, const Game& g)> change;
};

TEST_F(ServerApi, ForgedAndEarlySubmissionsAreRefusedAndStoreNothing) {
  Game g = RecordDaily("human", today);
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
  // A claim that is one point off is enough to be refused. The log is read straight after this
  // answer, so the server has to write its line out before it replies.
  ASSERT_EQ(one.Post("/api/daily/submit", body.dump(), &p, now + g.ticks * 20).status, 409);
  std::ifstream f(Env("DORVANTI_SERVER_LOG"));
  std::stringstream log;
  log << f.rdbuf();
  // The player's id is part of the searched text, so a mismatch logged for another player cannot
  // satisfy it.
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
  // The first body is 70000 spaces and an empty object, valid JSON but over the 65536 bytes
  // allowed, so size alone must refuse it. The last two cases sit just outside the open days, one
  // on each side.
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
    // Sends the same `now` that `today` came from, so a real midnight during the test cannot shift
    // which puzzles are open.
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
  // Puzzle today + 2 was refused above at `now`; with the clock 24 hours on it is only one day
  // ahead, and so open.
  EXPECT_EQ(one.Start(q, today + 2, now + 24LL * 3600 * 1000).status, 200);
}

TEST_F(ServerApi, OnlyTheRightSecretSpeaksForAPlayer) {
  Player p = one.NewPlayer();
  // One caller has a real id with a wrong secret, the other a made-up id with a real secret. Both
  // get the same status and error code, so these do not tell whether an id exists.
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
  // HGETALL answers with field names and values in one flat list, so this looks through both, and
  // finds the secret even inside a longer value.
  for (const auto& e : kept.elements) EXPECT_EQ(e.str.find(p.secret), std::string::npos);
}

TEST_F(ServerApi, TheSameStartTokenForAPlayerAndPuzzle) {
  Player p = one.NewPlayer();
  Response a = one.Start(p, today, now);
  Response b = two.Start(p, today, now + 60000);
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.body["token"], b.body["token"]);
  EXPECT_EQ(a.body["serverTime"], now);
  // The second request, a minute later and to the other process, still reports the first start
  // time. Asking again therefore does not restart the clock of a game.
  EXPECT_EQ(b.body["serverTime"], now);
  Player q = one.NewPlayer();
  // The puzzle and the clock are the same here, so the player alone makes the token differ.
  EXPECT_NE(one.Start(q, today, now).body["token"], a.body["token"]);
}

TEST_F(ServerApi, NamesAreCheckedAndKeptAsText) {
  struct Case {
    std::string name;
    bool ok;
    std::string kept;
  };
  // The edges are 3 and 16: "abc" and sixteen digits pass, "ab" and seventeen digits do not.
  // Letters are counted, not bytes, since the third name has 10 characters but takes 19 bytes in
  // UTF-8. With the player made for the rename there are at most 15 creations from this address,
  // below the daily 20.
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
    // Taken anew for each case, because an accepted name stores a player and changes the state.
    std::string before = StoredState();
    // Written by hand, so the bytes of a broken letter reach the server as they are.
    Response r = one.Post("/api/players", "{\"secret\":\"" + server::RandomHex(16) +
                                              "\",\"name\":\"" + c.name + "\"}");
    if (c.ok) {
      EXPECT_EQ(r.status, 201) << r.text;
      // Compares with the kept form, which differs from the sent one where spaces around the name
      // are trimmed.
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
  // Rounds down to a whole minute and goes seven ahead: 90000 ms gives (1 + 7) * 60000 = 480000.
  // Starting on the boundary keeps the calls below, at most 100 ms later, in the same minute.
  int64_t minute = (now / 60000 + 7) * 60000;  // a minute of its own
  int refused = 0;
  for (int i = 0; i < 35; ++i) {
    // The calls alternate between the processes, 18 to one and 17 to the other. Counters kept in
    // each process would refuse none of them, so the five refusals show that the count is shared.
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
  // A different kind of call in the same minute draws on the same spent budget, and is refused
  // before it can store a start.
  Response start = one.Start(p, today, minute + 100);
  EXPECT_EQ(start.status, 429);
  EXPECT_EQ(StoredState(), before);

  // Players created from one address in one day (20 by default).
  Api fresh(Env("DORVANTI_SERVER_URL"), FreshAddress());
  // A new address has its whole daily allowance: of 22 tries 20 succeed and the last two are
  // refused.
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
  // These calls name no player, so only the address limit applies: 610 calls leave 600 answered.
  // They share one fixed clock value, so a slow run cannot spill into the next minute and gain a
  // new budget.
  int ok = 0;
  for (int i = 0; i < 610; ++i)
    if (busy.Get("/api/daily/" + std::to_string(today) + "/top", nullptr, minute).status == 200)
      ++ok;
  EXPECT_EQ(ok, 600);
}

TEST_F(ServerApi, TheSiteIsServedBesideTheApi) {
  // The expected page is read from the site's own folder, so the test follows changes to the page
  // and compares the whole text.
  std::ifstream f(Env("DORVANTI_SITE") + "/index.html");
  std::stringstream page;
  page << f.rdbuf();
  Response r = one.Get("/index.html");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text, page.str());
  // An unknown path under /api gets a JSON error, not a page of the site.
  Response missing = one.Get("/api/nothing");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["error"], "not_found");
}

}  // namespace
}  // namespace servertest
