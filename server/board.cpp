/*
 * Packs a try into one integer that sorts as its board ranks it, and unpacks it again. RuleOf
 * picks the layout from the puzzle number, and Decode must be given the rule that Value used.
 */
#include "server/board.h"

#include <algorithm>

namespace server::board {

Rule RuleOf(int32_t puzzle) {
  return puzzle >= kTimeRankFrom ? Rule::TimeUsed : Rule::SecondsLeft;
}

std::string Key(int32_t puzzle) {
  return (RuleOf(puzzle) == Rule::TimeUsed ? "dv:tboard:" : "dv:board:") + std::to_string(puzzle);
}

std::optional<int64_t> Value(Rule rule, int32_t score, int32_t secondsLeft, int32_t secondsUsed) {
  int64_t value;
  if (rule == Rule::TimeUsed) {
    // The clamp keeps the time within its 11 bits, so it cannot spill into the score: 10 points in
    // 100 s give 20480 + 1947 = 22427.
    const int64_t used = std::clamp(secondsUsed, 0, kLongestSeconds);
    value = (int64_t{score} << kTimeBits) + (kLongestSeconds - used);
  } else {
    value = int64_t{score} * 1000 + secondsLeft;
  }
  if (value <= -kValueBound || value >= kValueBound) return std::nullopt;
  return value;
}

Shown Decode(Rule rule, int64_t composite) {
  const int64_t value = composite >> kOrderBits;  // an arithmetic shift floors, as the order needs
  Shown s;
  if (rule == Rule::TimeUsed) {
    s.score = static_cast<int32_t>(value >> kTimeBits);
    s.secondsUsed = kLongestSeconds - static_cast<int32_t>(value & kLongestSeconds);
  } else {
    // % keeps the sign, so a negative value needs lifting: -1970 gives -970, then 30, and a score
    // of -2.
    const int64_t left = ((value % 1000) + 1000) % 1000;
    s.score = static_cast<int32_t>((value - left) / 1000);
    s.secondsLeft = static_cast<int32_t>(left);
  }
  return s;
}

// Exactly half fast still passes, as does an empty list.
bool Paced(const std::vector<int32_t>& firstLetters) {
  const auto fast = std::count_if(firstLetters.begin(), firstLetters.end(),
                                  [](int32_t t) { return t < kFastestFirstLetterTicks; });
  return fast * 2 <= static_cast<std::ptrdiff_t>(firstLetters.size());
}

std::string Tag(std::string_view player) {
  return std::string(player.substr(0, 4));
}

}  // namespace server::board
