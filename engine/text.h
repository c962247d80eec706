// Game texts are UTF-16, one unit per letter; these convert at the edges (fonts, log, store).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
std::u16string Decimal(int64_t value);
// Turkish upper case (i -> İ, ı -> I) for a single letter, never the locale's toupper.
char16_t TurkishUpper(char16_t c);

}  // namespace platform
