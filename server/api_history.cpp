// The tries as each player's history keeps them, one row a puzzle: written by a submission,
// read by the player's own history, the public board's "me" and the leagues' boards.
#include "api_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board.h"

namespace server::api {

std::string HistoryKey(const std::string& p) {
  return "dv:hist:" + p;
}

std::string TryRow(const Try& t) {
  return std::to_string(t.score) + " " + std::to_string(t.secondsLeft) + " " +
         std::to_string(t.secondsUsed) + " " + (t.paced ? "1" : "0") + " " +
         (t.inTime ? "1" : "0") + " " + std::to_string(t.at);
}

std::optional<Try> ReadTry(const std::string& row) {
  Try t;
  int paced = 1, inTime = 1;
  long long at = -1;
  int n = std::sscanf(row.c_str(), "%d %d %d %d %d %lld", &t.score, &t.secondsLeft,
                      &t.secondsUsed, &paced, &inTime, &at);
  if (n != 2 && n != 5 && n != 6) return std::nullopt;
  t.at = at;
  t.paced = paced != 0;
  t.inTime = inTime != 0;
  return t;
}

// The fields a try is answered and listed with, rank and puzzle aside.
void TryFields(json& out, const Try& t) {
  out["score"] = t.score;
  out["secondsLeft"] = t.secondsLeft;
  out["secondsUsed"] = t.secondsUsed >= 0 ? json(t.secondsUsed) : json(nullptr);
  out["paced"] = t.paced;
  out["late"] = !t.inTime;
  out["ranked"] = t.Ranked();
}

Answer History(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  Redis& redis = Redis::ForThread();
  Reply all = redis.Run({"HGETALL", HistoryKey(c.player)});
  CheckReply(all);
  std::vector<std::pair<int32_t, Try>> rows;
  for (size_t i = 0; i + 1 < all.elements.size(); i += 2) {
    std::optional<Try> t = ReadTry(all.elements[i + 1].str);
    if (!t) continue;
    rows.push_back({std::atoi(all.elements[i].str.c_str()), *t});
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Command> ranks;
  for (const auto& row : rows) ranks.push_back({"ZREVRANK", board::Key(row.first), c.player});
  std::vector<Reply> got = ranks.empty() ? std::vector<Reply>{} : redis.Pipeline(ranks);
  json history = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    json row = {{"puzzle", rows[i].first}};
    TryFields(row, rows[i].second);
    row["rank"] = got[i].kind == Reply::Integer ? json(got[i].integer + 1) : json(nullptr);
    history.push_back(row);
  }
  return {200, Dump({{"history", history}})};
}

}  // namespace server::api
