// Replaying a daily from its press log: a fresh game at the menu on the puzzle's day, the
// daily started by its button, each press checked and applied at its tick. A board trusts the
// score this gives, never the one a player claims.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

struct Limits {
  int32_t maxTicks = 60000;
  int32_t maxPresses = 4000;
};

struct Result {
  bool ok = false;  // false: refused; `error` says why (a control not pressable at
                    // its tick, a press past the end, over the bounds, bad puzzle,
                    // ticks out of order, malformed log)
  std::string error;
  int32_t score = 0;        // Oyun::iPuan at the end
  int32_t secondsLeft = 0;  // whole seconds of fSure left, never below 0
  std::string marks;        // the result card's marks ("DYKP-" letters)
  int32_t ticks = 0;        // ticks from tick 0 to the end
  int32_t secondsUsed = 0;  // the whole try's time, thinking and answering, in whole seconds
  // For each clue shown (a question's, or a swap's new one) on which a letter was placed: the
  // ticks from the clue coming up to the first cell pressed. What no typing speed shortens.
  std::vector<int32_t> firstLetters;
  std::string finalState;   // the driver's dump of the final state (for equality tests)
};

// Parses and replays a log's JSON text from a fresh game at the menu. Safe to call from
// several threads at once: each runs a game of its own; inside a running app (the browser's
// page) the app's game is kept and given back.
Result RunJson(std::string_view logJson, const Limits& = {});

// The result as one line of JSON: {"ok":true,"error":"","score":..,"secondsLeft":..,
// "marks":"..","ticks":..,"secondsUsed":..,"firstLetters":[..],"finalState":{...}}
// (finalState null when refused).
std::string ResultJson(const Result& r);

}  // namespace replay
