// Leagues against the two real server processes on one real Redis: made, joined by code,
// left and pruned by their owner within their bounds, and their day and week boards read from
// the members' tries through either process. Every refusal stores nothing.
#include "server/board.h"
#include "server/leagues.h"
#include "server_fixture.h"

namespace servertest {
namespace {

// Each league test its own block of addresses, since a league of 100 needs more players than
// one address may make in a day.
std::string LeagueAddress(int block, int n) {
  return "10.2." + std::to_string((getpid() + block) % 250) + "." + std::to_string(n);
}

class Leagues : public ::testing::Test {
 protected:
  Leagues() : one(Env("DORVANTI_SERVER_URL"), Next()), two(Env("DORVANTI_SERVER_URL2"), one.address) {}

  static std::string Next() {
    static int n = 0;
    ++n;
    return LeagueAddress(n * 7, 1);
  }

  Response Create(Api& api, const Player& p, const std::string& name) {
    return api.Post("/api/leagues", json{{"name", name}}.dump(), &p);
  }
  Response Join(Api& api, const Player& p, const std::string& code) {
    return api.Post("/api/leagues/" + code + "/join", "{}", &p);
  }
  // The codes of the player's leagues, in the order they were joined.
  std::vector<std::string> Codes(Api& api, const Player& p) {
    Response r = api.Get("/api/leagues", &p);
    EXPECT_EQ(r.status, 200) << r.text;
    std::vector<std::string> out;
    for (const json& l : r.body["leagues"]) out.push_back(l["code"]);
    return out;
  }

  Api one, two;
  int64_t now = RealNowMs();
  int32_t today = PuzzleOn(now);
};

TEST_F(Leagues, CodesAreSixCharactersThatDoNotReadAlike) {
  for (int i = 0; i < 200; ++i) {
    std::string code = server::leagues::DrawCode();
    ASSERT_EQ(code.size(), 6u);
    for (char ch : code) EXPECT_EQ(std::string("0O1IL").find(ch), std::string::npos) << code;
    EXPECT_EQ(server::leagues::CleanCode(code), code);
  }
  struct Case {
    const char* typed;
    std::optional<std::string> kept;
  };
  for (const Case& k : {Case{" abc234 ", "ABC234"}, Case{"ABC23", std::nullopt},
                        Case{"ABC2345", std::nullopt}, Case{"ABCO23", std::nullopt},
                        Case{"ABC1Z3", std::nullopt}, Case{"AB-234", std::nullopt},
                        Case{"ABĞ234", std::nullopt}})
    EXPECT_EQ(server::leagues::CleanCode(k.typed), k.kept) << k.typed;
  // Weeks run Monday to Sunday: puzzle 368 is Sunday 3 January 2027, 369 the Monday after.
  EXPECT_EQ(server::leagues::WeekStart(368), 362);
  EXPECT_EQ(server::leagues::WeekStart(362), 362);
  EXPECT_EQ(server::leagues::WeekStart(369), 369);
  EXPECT_EQ(server::leagues::WeekStart(375), 369);
}

TEST_F(Leagues, MadeJoinedByCodeLeftAndPrunedByItsOwner) {
  Player owner = one.NewPlayer("Ayşe"), friend1 = one.NewPlayer("Mert"),
         friend2 = one.NewPlayer("Zeynep");
  Response made = Create(one, owner, "  Cuma Akşamı ");
  ASSERT_EQ(made.status, 201) << made.text;
  const std::string code = made.body["code"];
  EXPECT_EQ(made.body["name"], "Cuma Akşamı");
  EXPECT_EQ(made.body["owner"], true);
  EXPECT_EQ(made.body["members"], 1);

  // Joined through the other process, the code typed in lower case.
  std::string lower = code;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  Response joined = Join(two, friend1, lower);
  ASSERT_EQ(joined.status, 200) << joined.text;
  EXPECT_EQ(joined.body["code"], code);
  EXPECT_EQ(joined.body["name"], "Cuma Akşamı");
  EXPECT_EQ(joined.body["members"], 2);
  EXPECT_EQ(joined.body["owner"], false);
  ASSERT_EQ(Join(one, friend2, code).status, 200);
  EXPECT_EQ(Codes(one, friend1), std::vector<std::string>{code});

  // A second join is answered as the first and writes nothing.
  std::string before = StoredState();
  Response again = Join(one, friend1, code);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["members"], 3);
  EXPECT_EQ(StoredState(), before);

  // Anyone with the code sees the name and size; members see who is in it, owner marked.
  Player stranger = one.NewPlayer("Yabancı");
  Response seen = two.Get("/api/leagues/" + code, &stranger);
  ASSERT_EQ(seen.status, 200) << seen.text;
  EXPECT_EQ(seen.body["member"], false);
  EXPECT_FALSE(seen.body.contains("list"));
  Response inside = two.Get("/api/leagues/" + code, &friend2);
  ASSERT_EQ(inside.body["list"].size(), 3u) << inside.text;
  EXPECT_EQ(inside.body["list"][0]["name"], "Ayşe");
  EXPECT_EQ(inside.body["list"][0]["owner"], true);
  EXPECT_EQ(inside.body["list"][2]["me"], true);

  // Refusals, each with its code, none writing.
  struct Refusal {
    const char* what;
    Response r;
    int status;
    const char* error;
  };
  before = StoredState();
  std::string missing = code == "ABCDEF" ? "ABCDEG" : "ABCDEF";
  for (const Refusal& k : {
           Refusal{"no such code", Join(one, stranger, missing), 404, "no_league"},
           Refusal{"not a code", Join(one, stranger, "AB0CDE"), 404, "no_league"},
           Refusal{"no player", one.Post("/api/leagues/" + code + "/join", "{}"), 401,
                   "unauthorized"},
           Refusal{"bad name", Create(one, stranger, "<b>"), 400, "bad_name"},
           Refusal{"not json", one.Post("/api/leagues", "{", &stranger), 400, "bad_json"},
           Refusal{"a stranger's board", one.Get("/api/leagues/" + code + "/day/" +
                                                     std::to_string(today), &stranger),
                   404, "not_member"},
           Refusal{"a stranger leaves", one.Post("/api/leagues/" + code + "/leave", "{}",
                                                 &stranger),
                   404, "not_member"},
           Refusal{"a member removes", one.Delete("/api/leagues/" + code + "/members/" +
                                                      owner.id, &friend1),
                   409, "not_owner"},
           Refusal{"the owner removes a stranger",
                   one.Delete("/api/leagues/" + code + "/members/" + stranger.id, &owner), 404,
                   "not_member"},
           Refusal{"the owner removes themselves",
                   one.Delete("/api/leagues/" + code + "/members/" + owner.id, &owner), 422,
                   "remove_self"},
       }) {
    EXPECT_EQ(k.r.status, k.status) << k.what << ": " << k.r.text;
    EXPECT_EQ(k.r.body.value("error", ""), k.error) << k.what;
    EXPECT_TRUE(k.r.body.contains("message")) << k.what;
  }
  EXPECT_EQ(StoredState(), before);

  // The owner removes a member: gone from the league and its boards, and cannot come back.
  Response removed = two.Delete("/api/leagues/" + code + "/members/" + friend1.id, &owner);
  ASSERT_EQ(removed.status, 200) << removed.text;
  EXPECT_TRUE(Codes(one, friend1).empty());
  EXPECT_EQ(one.Get("/api/leagues/" + code + "/week/" + std::to_string(today), &friend1).status,
            404);
  before = StoredState();
  Response back = Join(one, friend1, code);
  EXPECT_EQ(back.status, 409);
  EXPECT_EQ(back.body["error"], "removed");
  EXPECT_EQ(StoredState(), before);

  // The owner leaves: the longest member owns it. The last one leaves: it is gone.
  ASSERT_EQ(one.Post("/api/leagues/" + code + "/leave", "{}", &owner).status, 200);
  Response mine = one.Get("/api/leagues", &friend2);
  ASSERT_EQ(mine.body["leagues"].size(), 1u) << mine.text;
  EXPECT_EQ(mine.body["leagues"][0]["owner"], true);
  EXPECT_EQ(mine.body["leagues"][0]["members"], 1);
  Response last = two.Post("/api/leagues/" + code + "/leave", "{}", &friend2);
  ASSERT_EQ(last.status, 200);
  EXPECT_EQ(last.body["gone"], true);
  for (const char* prefix : {"dv:league:", "dv:lmem:", "dv:lout:"})
    EXPECT_EQ(Store().Run({"EXISTS", prefix + code}).integer, 0) << prefix;
  EXPECT_EQ(Join(one, stranger, code).status, 404);
}

TEST_F(Leagues, AHundredMembersALeagueAndTenLeaguesAPlayer) {
  Player owner = one.NewPlayer("Kurucu");
  Response made = Create(one, owner, "Kalabalık");
  ASSERT_EQ(made.status, 201);
  const std::string code = made.body["code"];
  // 99 more, from several addresses (each may make 20 players a day).
  std::vector<Player> members;
  for (int i = 0; i < 100; ++i) {
    Api from(i % 2 ? Env("DORVANTI_SERVER_URL2") : Env("DORVANTI_SERVER_URL"),
             LeagueAddress(200, 10 + i / 15));
    Player p = from.NewPlayer("Üye " + std::to_string(i));
    if (i < 99) {
      Response r = Join(from, p, code);
      ASSERT_EQ(r.status, 200) << i << ": " << r.text;
      EXPECT_EQ(r.body["members"], i + 2);
    } else {
      std::string before = StoredState();
      Response full = Join(from, p, code);
      EXPECT_EQ(full.status, 409) << full.text;
      EXPECT_EQ(full.body["error"], "league_full");
      EXPECT_EQ(StoredState(), before);
      members.push_back(p);
    }
  }
  // A member leaves: there is room for one again, and only one.
  Api from(Env("DORVANTI_SERVER_URL"), LeagueAddress(200, 9));
  Player another = from.NewPlayer("Bir Başkası");
  ASSERT_EQ(one.Post("/api/leagues/" + code + "/leave", "{}", &owner).status, 200);
  EXPECT_EQ(Join(two, members.back(), code).status, 200);
  EXPECT_EQ(Join(from, another, code).body.value("error", ""), "league_full");

  // Ten leagues a player, made or joined.
  Player busy = one.NewPlayer("Meşgul");
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Create(one, busy, "Lig " + std::to_string(i)).status, 201);
  EXPECT_EQ(Codes(two, busy).size(), 10u);
  Player other = one.NewPlayer("Başka");
  Response theirs = Create(one, other, "Onların");
  ASSERT_EQ(theirs.status, 201);
  std::string before = StoredState();
  Response eleventh = Create(one, busy, "Lig 10");
  EXPECT_EQ(eleventh.status, 409);
  EXPECT_EQ(eleventh.body["error"], "too_many_leagues");
  Response join = Join(two, busy, theirs.body["code"]);
  EXPECT_EQ(join.status, 409);
  EXPECT_EQ(join.body["error"], "too_many_leagues");
  EXPECT_EQ(StoredState(), before);
  // Leaving one makes room.
  ASSERT_EQ(one.Post("/api/leagues/" + Codes(one, busy).front() + "/leave", "{}", &busy).status,
            200);
  EXPECT_EQ(Join(two, busy, theirs.body["code"]).status, 200);
}

// A try by the player on `puzzle`, started `afterNoonMs` after noon of its day, sent `lateMs`
// after the game's own duration, to `submit`.
Response Play(Api& start, Api& submit, const Player& p, const Game& g, int32_t puzzle,
              int64_t lateMs = 0, int64_t afterNoonMs = 0) {
  const int64_t startMs = NoonOf(puzzle) + afterNoonMs;
  Response token = start.Start(p, puzzle, startMs);
  EXPECT_EQ(token.status, 200) << token.text;
  Response r = submit.Post(
      "/api/daily/submit",
      SubmitBody(g, token.body.value("token", ""), puzzle, NewSubmissionId()).dump(), &p,
      startMs + g.ticks * 20 + lateMs);
  EXPECT_EQ(r.status, 200) << r.text;
  return r;
}

TEST_F(Leagues, DayAndWeekBoardsFromTheMembersTriesThroughEitherServer) {
  // Next week (the servers take the tests' clock), so that today's public board is left alone
  // and the week's boards rank by the time used.
  const int32_t monday = server::leagues::WeekStart(today) + 7;
  const int32_t tuesday = monday + 1, wednesday = monday + 2;
  Player ayse = one.NewPlayer("Ayşe"), mert = one.NewPlayer("Mert"),
         zeynep = one.NewPlayer("Zeynep"), latecomer = one.NewPlayer("Can");
  Response made = Create(one, ayse, "Komşular");
  ASSERT_EQ(made.status, 201);
  const std::string code = made.body["code"];
  for (const Player* p : {&mert, &zeynep}) ASSERT_EQ(Join(two, *p, code).status, 200);

  Game human = RecordDaily("human", monday), perfect = RecordDaily("perfect", monday);
  Game tuesdayGame = RecordDaily("human", tuesday), wednesdayGame = RecordDaily("human", wednesday);
  // Monday: Ayşe at a person's pace, Mert as fast as a machine. Tuesday: Mert late.
  // Wednesday: the same game by Zeynep, then Ayşe: the earlier submission first.
  Play(one, two, ayse, human, monday);
  EXPECT_EQ(Play(two, one, mert, perfect, monday).body.value("paced", true), false);
  EXPECT_EQ(Play(one, one, mert, tuesdayGame, tuesday, 3600000).body.value("late", false), true);
  Play(two, two, zeynep, wednesdayGame, wednesday);
  Play(one, two, ayse, wednesdayGame, wednesday, 0, 1000);
  // One who joins after playing brings the try along.
  Play(one, one, latecomer, tuesdayGame, tuesday);
  ASSERT_EQ(Join(one, latecomer, code).status, 200);
  // A stranger's try is on the public board, not on the league's.
  Player stranger = one.NewPlayer("Yabancı");
  Play(one, one, stranger, RecordDaily("perfect", wednesday), wednesday);

  auto day = [&](Api& api, const Player& p, int32_t puzzle) {
    Response r = api.Get("/api/leagues/" + code + "/day/" + std::to_string(puzzle), &p);
    EXPECT_EQ(r.status, 200) << r.text;
    return r;
  };
  // Both processes answer the same board; only the caller's own row is marked.
  Response mon = day(one, zeynep, monday);
  EXPECT_EQ(mon.body, day(two, zeynep, monday).body);
  EXPECT_EQ(mon.body["name"], "Komşular");
  EXPECT_EQ(mon.body["puzzle"], monday);
  EXPECT_EQ(mon.body["players"], 2);
  ASSERT_EQ(mon.body["rows"].size(), 2u) << mon.text;
  // Ranked by the daily's rule, the try the public board keeps off it shown and marked.
  const bool perfectFirst = BoardValue(perfect, monday) > BoardValue(human, monday);
  const json& mertRow = mon.body["rows"][perfectFirst ? 0 : 1];
  const json& ayseRow = mon.body["rows"][perfectFirst ? 1 : 0];
  EXPECT_EQ(mertRow["name"], "Mert");
  EXPECT_EQ(mertRow["tag"], mert.id.substr(0, 4));
  EXPECT_EQ(mertRow["score"], perfect.score);
  EXPECT_EQ(mertRow["paced"], false);
  EXPECT_EQ(mertRow["ranked"], false);
  EXPECT_EQ(ayseRow["name"], "Ayşe");
  EXPECT_EQ(ayseRow["score"], human.score);
  EXPECT_EQ(ayseRow["secondsUsed"], human.secondsUsed);
  EXPECT_EQ(ayseRow["ranked"], true);
  EXPECT_EQ(ayseRow["rank"], perfectFirst ? 2 : 1);
  for (const json& row : mon.body["rows"]) EXPECT_FALSE(row.contains("me"));
  Response monAyse = day(two, ayse, monday);
  EXPECT_EQ(monAyse.body["rows"][perfectFirst ? 1 : 0]["me"], true) << monAyse.text;

  Response tue = day(two, ayse, tuesday);
  ASSERT_EQ(tue.body["rows"].size(), 2u) << tue.text;
  for (const json& row : tue.body["rows"])
    if (row["name"] == "Mert") {
      EXPECT_EQ(row["late"], true);
    }
  Response wed = day(one, mert, wednesday);
  ASSERT_EQ(wed.body["rows"].size(), 2u) << wed.text;
  EXPECT_EQ(wed.body["rows"][0]["name"], "Zeynep");
  EXPECT_EQ(wed.body["rows"][1]["name"], "Ayşe");
  EXPECT_EQ(wed.body["rows"][0]["score"], wed.body["rows"][1]["score"]);
  Response thu = day(one, mert, wednesday + 1);
  EXPECT_EQ(thu.body["players"], 0);
  EXPECT_TRUE(thu.body["rows"].empty());

  // The week from any of its days: each member's sum, a missed day 0 (null in its place).
  Response week = two.Get("/api/leagues/" + code + "/week/" + std::to_string(monday + 5), &mert);
  ASSERT_EQ(week.status, 200) << week.text;
  EXPECT_EQ(week.body, one.Get("/api/leagues/" + code + "/week/" + std::to_string(monday), &mert).body);
  EXPECT_EQ(week.body["from"], monday);
  EXPECT_EQ(week.body["to"], monday + 6);
  std::map<std::string, json> byName;
  for (const json& row : week.body["rows"]) byName[row["name"]] = row;
  ASSERT_EQ(byName.size(), 4u) << week.text;
  struct Want {
    const char* name;
    int64_t total;
    std::vector<std::optional<int32_t>> days;
  };
  for (const Want& w : {
           Want{"Ayşe", human.score + wednesdayGame.score,
                {human.score, std::nullopt, wednesdayGame.score}},
           Want{"Mert", perfect.score + tuesdayGame.score,
                {perfect.score, tuesdayGame.score, std::nullopt}},
           Want{"Zeynep", wednesdayGame.score, {std::nullopt, std::nullopt, wednesdayGame.score}},
           Want{"Can", tuesdayGame.score, {std::nullopt, tuesdayGame.score, std::nullopt}},
       }) {
    const json& row = byName[w.name];
    EXPECT_EQ(row["total"], w.total) << w.name;
    ASSERT_EQ(row["days"].size(), 7u);
    for (size_t d = 0; d < 7; ++d) {
      std::optional<int32_t> want = d < w.days.size() ? w.days[d] : std::nullopt;
      if (want) {
        EXPECT_EQ(row["days"][d], *want) << w.name << " day " << d;
      } else {
        EXPECT_TRUE(row["days"][d].is_null()) << w.name << " day " << d;
      }
    }
    EXPECT_EQ(row.contains("me"), std::string(w.name) == "Mert");
  }
  // Ranked by the sum.
  for (size_t i = 1; i < week.body["rows"].size(); ++i)
    EXPECT_GE(week.body["rows"][i - 1]["total"], week.body["rows"][i]["total"]);
  EXPECT_EQ(week.body["rows"][0]["rank"], 1);

  // A member the owner removes leaves the boards.
  ASSERT_EQ(one.Delete("/api/leagues/" + code + "/members/" + mert.id, &ayse).status, 200);
  Response after = day(two, ayse, monday);
  ASSERT_EQ(after.body["rows"].size(), 1u) << after.text;
  EXPECT_EQ(after.body["rows"][0]["name"], "Ayşe");
  EXPECT_EQ(after.body["rows"][0]["rank"], 1);
}

}  // namespace
}  // namespace servertest
