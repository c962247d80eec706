// A league's two boards, the day's and the week's, read from its members' histories.
#include "api_internal.h"

#include <algorithm>
#include <climits>

#include "board.h"
#include "leagues.h"

namespace server::api {

// A member's try as a league's boards read it.
struct LeagueTry {
  std::string player, name;
  Try t;
  int64_t value = 0;
};

// The day's board of a league: every member's try of the puzzle, ranked by the daily's rule
// (score, then time, then the earlier submission), those the public board keeps off it
// included and marked, since friends can judge them.
Answer LeagueDay(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  int32_t puzzle = PathPuzzle(c.req, 2);
  Redis& redis = Redis::ForThread();
  std::vector<std::string> members = MembersFor(redis, code, c);
  json head = ReadLeague(redis, code, c.player);
  std::vector<Command> reads;
  for (const std::string& m : members) reads.push_back({"HGET", HistoryKey(m), std::to_string(puzzle)});
  std::vector<Reply> got = redis.Pipeline(reads);
  std::vector<std::string> names = Names(redis, members);
  const board::Rule rule = board::RuleOf(puzzle);
  std::vector<LeagueTry> tries;
  for (size_t i = 0; i < members.size(); ++i) {
    CheckReply(got[i]);
    if (got[i].kind != Reply::String) continue;
    std::optional<Try> t = ReadTry(got[i].str);
    if (!t) continue;
    std::optional<int64_t> v = board::Value(rule, t->score, t->secondsLeft, t->secondsUsed);
    tries.push_back({members[i], names[i], *t, v.value_or(-board::kValueBound)});
  }
  // A row kept before its time of acceptance was goes after the others of its value.
  auto at = [](const Try& t) { return t.at < 0 ? INT64_MAX : t.at; };
  std::sort(tries.begin(), tries.end(), [&](const LeagueTry& a, const LeagueTry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (at(a.t) != at(b.t)) return at(a.t) < at(b.t);
    return a.player < b.player;
  });
  json rows = json::array();
  for (size_t i = 0; i < tries.size(); ++i) {
    const Try& t = tries[i].t;
    json e = {{"rank", i + 1}, {"name", tries[i].name}, {"tag", board::Tag(tries[i].player)},
              {"score", t.score}};
    if (rule == board::Rule::TimeUsed)
      e["secondsUsed"] = t.secondsUsed >= 0 ? json(t.secondsUsed) : json(nullptr);
    else
      e["secondsLeft"] = t.secondsLeft;
    e["paced"] = t.paced;
    e["late"] = !t.inTime;
    e["ranked"] = t.Ranked();
    if (tries[i].player == c.player) e["me"] = true;
    rows.push_back(e);
  }
  head["puzzle"] = puzzle;
  head["players"] = tries.size();
  head["rows"] = rows;
  return {200, Dump(head)};
}

// The week's board of a league: the seven puzzles from the Monday of the named puzzle's week,
// each member's sum of their scores, a day not played counting 0. Summed here from the
// histories, so a member who joins on Thursday brings Monday's try along and one who leaves
// takes theirs away; ties go to the less time used over the week.
Answer LeagueWeek(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  int32_t puzzle = PathPuzzle(c.req, 2);
  const int32_t first = leagues::WeekStart(puzzle);
  Redis& redis = Redis::ForThread();
  std::vector<std::string> members = MembersFor(redis, code, c);
  json head = ReadLeague(redis, code, c.player);
  std::vector<Command> reads;
  for (const std::string& m : members) {
    Command hmget{"HMGET", HistoryKey(m)};
    for (int d = 0; d < leagues::kWeekDays; ++d) hmget.push_back(std::to_string(first + d));
    reads.push_back(hmget);
  }
  std::vector<Reply> got = redis.Pipeline(reads);
  std::vector<std::string> names = Names(redis, members);
  struct Row {
    size_t member;
    int64_t total = 0, seconds = 0;
    json days = json::array();
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < members.size(); ++i) {
    CheckReply(got[i]);
    Row row{i};
    for (int d = 0; d < leagues::kWeekDays; ++d) {
      const Reply& cell = got[i].elements.at(d);
      std::optional<Try> t;
      if (cell.kind == Reply::String) t = ReadTry(cell.str);
      if (!t) {
        row.days.push_back(nullptr);
        continue;
      }
      row.days.push_back(t->score);
      row.total += t->score;
      row.seconds += std::max(t->secondsUsed, 0);
    }
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    if (a.total != b.total) return a.total > b.total;
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return members[a.member] < members[b.member];
  });
  json out = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& p = members[rows[i].member];
    json e = {{"rank", i + 1},
              {"name", names[rows[i].member]},
              {"tag", board::Tag(p)},
              {"total", rows[i].total},
              {"days", rows[i].days}};
    if (p == c.player) e["me"] = true;
    out.push_back(e);
  }
  head["from"] = first;
  head["to"] = first + leagues::kWeekDays - 1;
  head["rows"] = out;
  return {200, Dump(head)};
}

}  // namespace server::api
