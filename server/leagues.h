// Leagues: small boards of friends' tries. What does not need Redis lives here: the codes a
// league is joined by, its limits, and the week a puzzle belongs to.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::leagues {

inline constexpr int kMaxMembers = 100;
inline constexpr int kMaxLeaguesPerPlayer = 10;

// A code is six characters of letters and digits, none that read alike: no 0/O, no 1/I/L.
inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr size_t kCodeLength = 6;

// The code as it is kept (upper case, spaces at its ends trimmed), or nothing when it is not one.
std::optional<std::string> CleanCode(std::string_view typed);
// A new code drawn from the system's generator.
std::string DrawCode();

// The puzzle of the Monday of the week (Monday to Sunday, by the puzzles' dates) that holds
// `puzzle`.
int32_t WeekStart(int32_t puzzle);
inline constexpr int kWeekDays = 7;

}  // namespace server::leagues
