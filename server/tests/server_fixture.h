// What the server tests share: HTTP clients for the two servers the harness started, players
// made through the API, Redis read directly, the clock steered per request, and honest logs
// recorded by the headless driver's players.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/redis.h"

namespace servertest {

using nlohmann::json;

std::string Env(const char* name);
int64_t RealNowMs();
int32_t PuzzleOn(int64_t ms);

struct Response {
  int status = 0;  // 0: no answer at all (the server is gone)
  json body;
  std::string text;
};

struct Player {
  std::string id, secret;
  std::string Auth() const { return "Bearer " + id + ":" + secret; }
};

// One server's API, as a client calls it. Every request names its address (the servers trust
// X-Forwarded-For in the tests), so each test has its own rate-limit budget.
class Api {
 public:
  explicit Api(const std::string& url, std::string address = "10.0.0.1");
  Response Post(const std::string& path, const std::string& body, const Player* who = nullptr,
                int64_t clockMs = 0, const std::string& type = "application/json");
  Response Put(const std::string& path, const std::string& body, const Player* who);
  Response Get(const std::string& path, const Player* who = nullptr, int64_t clockMs = 0);
  Response Delete(const std::string& path, const Player* who);

  Player NewPlayer(const std::string& name = "Arı 4821");
  // The start token's answer for the puzzle, at the given server time.
  Response Start(const Player& p, int32_t puzzle, int64_t clockMs);

  std::string url, address;

 private:
  httplib::Headers Headers(const Player* who, int64_t clockMs) const;
  httplib::Client client_;
};

// An honest game recorded by the headless driver, with what it gave.
struct Game {
  json log;
  int32_t score = 0, secondsLeft = 0, ticks = 0, secondsUsed = 0;
  std::vector<int32_t> firstLetters;  // the replay's ticks from each clue to its first letter
};
// The driver's player ("perfect", "random" or "human") playing puzzle `no`'s scored daily; the
// human one at `pace` ("FIRST GAP" ticks, the driver's default when empty).
Game RecordDaily(const std::string& player, int32_t puzzle, const std::string& pace = "");
// The value the board ranks a game by on the puzzle's board.
int64_t BoardValue(const Game& g, int32_t puzzle);
// The puzzle's board entry for the player: its value; none when the player is not on it.
std::optional<int64_t> OnBoard(int32_t puzzle, const std::string& player);
// Noon (UTC) of the puzzle's day, in ms since 1970.
int64_t NoonOf(int32_t puzzle);

json SubmitBody(const Game& g, const std::string& token, int32_t puzzle,
                const std::string& submission);
std::string NewSubmissionId();

// A server process of a test's own (the real binary), on the tests' Redis unless the arguments
// name another; its standard error goes to a file the test may read. Killed when it goes.
class OwnServer {
 public:
  explicit OwnServer(const std::vector<std::string>& args);
  ~OwnServer();
  // Sends the signal and waits up to `waitMs` for the process to end: its exit status, or -1
  // if it is still running (then it is killed).
  int Stop(int signal, int waitMs);
  std::string Log() const;
  int Port() const;

  int pid = -1;
  std::string url, metricsUrl, logPath;
};

// Everything the board keeps apart from the rate-limit counters, as one comparable text.
std::string StoredState();
server::Redis& Store();

}  // namespace servertest
