// The online daily board's JSON API under /api/: players, start tokens, submissions proven by
// replaying their presses, the boards and the players' histories. Every handler checks all of
// its input before it writes, answers every refusal with {"error","message"}, and keeps no
// state of its own: everything is in Redis, so any number of processes can serve.
#pragma once
#include <cstdint>
#include <string>

#include "options.h"

namespace httplib {
class Server;
}

namespace server {

// Registers the API's routes and its JSON error pages on `svr`.
void InstallApi(httplib::Server& svr, const Options& options);

// The ordering of a day's board: value = score * 1000 + secondsLeft, and among equal values the
// earlier submission first. Both go into one sorted-set score, value * 2^28 + (2^28 - 1 - n)
// where n counts the puzzle's submissions from 1; with |value| < 2^24 it stays below 2^52, so
// a double holds it exactly.
inline constexpr int64_t kOrderBits = 28;
inline constexpr int64_t kValueBound = int64_t{1} << 24;
struct BoardValue {
  int32_t score, secondsLeft;
};
BoardValue DecodeBoardScore(int64_t composite);

}  // namespace server
