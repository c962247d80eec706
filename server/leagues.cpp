#include "server/leagues.h"

#include <cctype>
#include <stdexcept>

#include "game/gunluk.h"
#include "server/crypto.h"

namespace server::leagues {

std::optional<std::string> CleanCode(std::string_view typed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (typed.size() != kCodeLength) return std::nullopt;
  std::string code;
  for (char ch : typed) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (kCodeAlphabet.find(up) == std::string_view::npos) return std::nullopt;
    code += up;
  }
  return code;
}

std::string DrawCode() {
  // Bytes at or above the largest multiple of the alphabet's size are dropped, so every
  // character is as likely as any other.
  const unsigned n = static_cast<unsigned>(kCodeAlphabet.size());
  const unsigned bound = 256 / n * n;
  std::string code;
  for (int round = 0; round < 8 && code.size() < kCodeLength; ++round) {
    std::string hex = RandomHex(16);
    for (size_t i = 0; i + 1 < hex.size() && code.size() < kCodeLength; i += 2) {
      unsigned byte = static_cast<unsigned>(std::stoul(hex.substr(i, 2), nullptr, 16));
      if (byte < bound) code += kCodeAlphabet[byte % n];
    }
  }
  if (code.size() < kCodeLength) throw std::runtime_error("the generator gave no usable bytes");
  return code;
}

int32_t WeekStart(int32_t puzzle) {
  // 1 January 1970, day 0, was a Thursday: Monday is 0 in (days + 3) % 7.
  const int64_t days = gunluk::GunSayisi(gunluk::BulmacaGunu(puzzle));
  const int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
  return puzzle - static_cast<int32_t>(sinceMonday);
}

}  // namespace server::leagues
