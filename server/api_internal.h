// What the API's parts share: the context a handler sees, the refusal every check throws, the
// checks of what a request carries, the rate limits, the players' and tries' rows in Redis, the
// replay proof, the leagues' reads their boards use too, and every route's handler. For the
// api*.cpp files alone; the rest of the server sees api.h.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/replay.h"
#include "http.h"
#include "options.h"
#include "redis.h"

namespace server::api {

using nlohmann::json;

// A refusal: thrown by the checks, answered by the handler's wrapper, nothing stored.
struct Refused {
  int status;
  std::string code, message, detail;
};

[[noreturn]] void Refuse(int status, std::string code, std::string message,
                         std::string detail = {});

struct Context {
  const Options& o;
  const Request& req;
  int64_t nowMs;
  std::string address;
  std::string player;  // set by Authenticate
};

using Answer = std::pair<int, std::string>;

// ---- answers (api_responses.cpp) ----
std::string Dump(const json& j);
void Log(const std::string& line);
void CheckReply(const Reply& r);
// Runs a route's handler and answers what it returns, or the refusal or failure it throws.
Response Answered(const Options& o, const Request& req, Answer (*handler)(Context&));

// ---- what a request carries (api_request.cpp) ----
int64_t NowMs(const Options& o, const Request& req);
std::string Address(const Options& o, const Request& req);
void CheckJsonType(const Request& req);
json ParseBody(const Context& c);
[[noreturn]] void BadField(const std::string& field);
int32_t IntField(const json& j, const std::string& field);
std::string HexField(const json& j, const std::string& field, size_t length);
std::string NameField(const json& j);
void CheckOpen(const Context& c, int32_t puzzle);
int32_t PathPuzzle(const Request& req, size_t group = 1);

// ---- rate limits (api_limits.cpp) ----
[[noreturn]] void RateLimited();
bool WithinRate(const Context& c, const std::string& key, int perPeriod, int64_t periodMs);
void LimitAddress(Context& c);

// ---- players (api_players.cpp) ----
std::string PlayerKey(const std::string& p);
// Sets c.player from the request's credentials, or refuses; then the player's rate limit.
void Authenticate(Context& c);

// ---- the tries as the players' histories keep them (api_history.cpp) ----
std::string HistoryKey(const std::string& p);
// A try as the player's history keeps it: "score secondsLeft secondsUsed paced inTime at", at
// the time it was accepted (ms), which orders equal tries on a league's board. Rows written
// before the time and the pace were kept have the first two alone; they were ranked. Rows
// written before the time of acceptance was kept have the first five.
struct Try {
  int32_t score = 0, secondsLeft = 0, secondsUsed = -1;
  bool paced = true, inTime = true;
  int64_t at = -1;
  bool Ranked() const { return paced && inTime; }
};

std::string TryRow(const Try& t);
std::optional<Try> ReadTry(const std::string& row);
void TryFields(json& out, const Try& t);

// ---- the replay proof (api_proof.cpp) ----
// What a try's replay proved: the game its presses play, and its place on the puzzle's board.
struct Proof {
  replay::Result played;
  int64_t value;
};
// Replays the try's log: refused unless it is the puzzle's, plays through within the bounds and
// ends with the score and the seconds left the client claimed.
Proof Prove(const Context& c, const json& log, int32_t puzzle, int32_t score, int32_t secondsLeft);

// ---- the leagues' reads their boards use too (api_leagues.cpp) ----
std::string PathCode(const Request& req);
json ReadLeague(Redis& redis, const std::string& code, const std::string& me);
std::vector<std::string> MembersFor(Redis& redis, const std::string& code, const Context& c);
std::vector<std::string> Names(Redis& redis, const std::vector<std::string>& players);

// ---- the handlers, one per route (the table in api.cpp) ----
// The players (api_players.cpp) and their histories (api_history.cpp).
Answer CreatePlayer(Context& c);
Answer Rename(Context& c);
Answer History(Context& c);
// The daily's start and submission (api_daily.cpp).
Answer Start(Context& c);
Answer Submit(Context& c);
// The day's public board (api_board.cpp).
Answer Top(Context& c);
Answer Mine(Context& c);
// The leagues (api_leagues.cpp) and their boards (api_league_boards.cpp).
Answer CreateLeague(Context& c);
Answer MyLeagues(Context& c);
Answer ShowLeague(Context& c);
Answer JoinLeague(Context& c);
Answer LeaveLeague(Context& c);
Answer RemoveMember(Context& c);
Answer LeagueDay(Context& c);
Answer LeagueWeek(Context& c);

}  // namespace server::api
