// A day's board: how its tries are ordered, which tries it holds, and how a player is told
// apart on it. One place for every board built on a day's tries (the public daily board, and
// any smaller board of the same day's tries), so they rank alike.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::board {

// One sorted-set score holds a try's value and its order of arrival:
// value * 2^28 + (2^28 - 1 - n), n counting the puzzle's ranked submissions from 1. With
// |value| < 2^24 it stays below 2^52, so the double Redis keeps is exact.
inline constexpr int64_t kOrderBits = 28;
inline constexpr int64_t kValueBound = int64_t{1} << 24;

// How a board orders equal scores. Boards from kTimeRankFrom on rank by the time the try took,
// less first; the boards before it keep the seconds left, more first, under their own key, since
// one sorted set cannot hold two orders.
enum class Rule { SecondsLeft, TimeUsed };
inline constexpr int32_t kTimeRankFrom = 368;  // 3 January 2027
// The time's room in the value: whole seconds 0 .. 2^11 - 1 (a longer try counts as 2047 s;
// the replay's default bound is 1,200 s). A score then has 2^24 / 2^11 = 2^13 to each side.
inline constexpr int64_t kTimeBits = 11;
inline constexpr int32_t kLongestSeconds = (1 << kTimeBits) - 1;

Rule RuleOf(int32_t puzzle);
// The sorted set of the puzzle's board: dv:board:N before kTimeRankFrom, dv:tboard:N from it.
std::string Key(int32_t puzzle);

// The value of a try, higher first; none when it falls outside the bound.
std::optional<int64_t> Value(Rule rule, int32_t score, int32_t secondsLeft, int32_t secondsUsed);

// What a board entry shows, read back from its sorted-set score: the score and, by the rule, the
// seconds left or the seconds used (the other one -1).
struct Shown {
  int32_t score = 0, secondsLeft = -1, secondsUsed = -1;
};
Shown Decode(Rule rule, int64_t composite);

// The pace rule: a try is paced unless most of its clues on which a letter was placed had that
// first letter sooner than a person can read a clue, find its word and reach its first cell.
// `firstLetters`: the ticks from each clue to its first letter, as the replay measures them.
inline constexpr int32_t kFastestFirstLetterTicks = 25;  // 0.5 s
bool Paced(const std::vector<int32_t>& firstLetters);

// The short tag a board shows beside a name: the player id's first four hex digits.
std::string Tag(std::string_view player);

}  // namespace server::board
