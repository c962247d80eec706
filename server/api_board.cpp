// The day's public board: its best hundred, and the player's own place with the rows around it.
#include "api_internal.h"

#include <algorithm>

#include "board.h"

namespace server::api {

// Both handlers read a puzzle's sorted set from the highest score down, decode each member and
// score pair into an Entry, and turn the entries into rows with EntriesJson, which fetches the
// names in a further round trip. Top serves ranks 1 to 100 without credentials. Mine authenticates
// first, then adds the caller's history row and a window of the board around their rank.
struct Entry {
  std::string player;
  board::Shown shown;
};

std::vector<Entry> ReadRange(int32_t puzzle, const Reply& withScores) {
  std::vector<Entry> out;
  // WITHSCORES replies with a flat list, member then score, hence the step of two; an empty board
  // yields no entries.
  for (size_t i = 0; i + 1 < withScores.elements.size(); i += 2) {
    // kSubmit packs the score as value * 268435456 + (268435455 - n), n being the day's counter,
    // so of two equal values the earlier submission ranks higher. With value 3 and n 1 that is
    // 1073741822.
    int64_t composite = static_cast<int64_t>(std::stod(withScores.elements[i + 1].str));
    out.push_back({withScores.elements[i].str, board::Decode(board::RuleOf(puzzle), composite)});
  }
  return out;
}

json EntriesJson(const std::vector<Entry>& entries, int64_t firstRank, const std::string& me) {
  std::vector<Command> names;
  for (const Entry& e : entries) names.push_back({"HGET", PlayerKey(e.player), "name"});
  // One reply per entry in the same order, so got[i] below belongs to entries[i].
  std::vector<Reply> got =
      names.empty() ? std::vector<Reply>{} : Redis::ForThread().Pipeline(names);
  json out = json::array();
  for (size_t i = 0; i < entries.size(); ++i) {
    const board::Shown& v = entries[i].shown;
    json e = {{"rank", firstRank + static_cast<int64_t>(i)},
              {"name", got[i].kind == Reply::String ? got[i].str : ""},
              {"tag", board::Tag(entries[i].player)},
              {"score", v.score}};
    // A board ranked by the time used shows it; an earlier one, the seconds left it ranked by.
    if (v.secondsUsed >= 0) e["secondsUsed"] = v.secondsUsed;
    if (v.secondsLeft >= 0) e["secondsLeft"] = v.secondsLeft;
    if (!me.empty() && entries[i].player == me) e["me"] = true;
    out.push_back(e);
  }
  return out;
}

Answer Top(Context& c) {
  LimitAddress(c);
  int32_t puzzle = PathPuzzle(c.req);
  std::vector<Reply> r = Redis::ForThread().Pipeline(
      {{"ZCARD", board::Key(puzzle)}, {"ZREVRANGE", board::Key(puzzle), "0", "99", "WITHSCORES"}});
  for (const Reply& x : r) CheckReply(x);
  return {200, Dump({{"puzzle", puzzle},
                     {"players", r[0].integer},
                     {"top", EntriesJson(ReadRange(puzzle, r[1]), 1, "")}})};
}

Answer Mine(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  int32_t puzzle = PathPuzzle(c.req);
  Redis& redis = Redis::ForThread();
  std::vector<Reply> r = redis.Pipeline({{"ZCARD", board::Key(puzzle)},
                                         {"ZREVRANK", board::Key(puzzle), c.player},
                                         {"HGET", HistoryKey(c.player), std::to_string(puzzle)}});
  for (const Reply& x : r) CheckReply(x);
  json out = {{"puzzle", puzzle},
              {"players", r[0].integer},
              {"rank", nullptr},
              {"around", json::array()},
              {"mine", nullptr}};
  // The player's own try, also one that is not on the board (not at a person's pace, or late).
  if (r[2].kind == Reply::String)
    if (std::optional<Try> t = ReadTry(r[2].str)) {
      out["mine"] = json::object();
      TryFields(out["mine"], *t);
    }
  // ZREVRANK is nil for a player who is not on the board; rank then stays null and around empty.
  if (r[1].kind == Reply::Integer) {
    // Ranks here count from 0. At 40 the window is 35 to 45, shown as ranks 36 to 46; at 2 it is
    // clamped to start at 0.
    int64_t at = r[1].integer, from = std::max<int64_t>(0, at - 5);
    // A separate read from the rank's, so a submission landing in between can shift these rows
    // against it.
    Reply range = redis.Run({"ZREVRANGE", board::Key(puzzle), std::to_string(from),
                             std::to_string(at + 5), "WITHSCORES"});
    CheckReply(range);
    out["rank"] = at + 1;
    out["around"] = EntriesJson(ReadRange(puzzle, range), from + 1, c.player);
  }
  return {200, Dump(out)};
}

}  // namespace server::api
