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
// Text from outside (a stored value, a file name) made safe for one log line: control
// characters escaped (\n, \u001b, ...) and anything past `limit` bytes cut, with its length.
std::string LogSafe(std::string_view utf8, size_t limit = 300);
std::u16string LogSafe(std::u16string_view text, size_t limit = 300);
// Bytes that are not UTF-8 (an edited file, a damaged key) written as the text \xNN each, so
// that what they were stays readable in a valid text; well-formed UTF-8 passes unchanged.
std::string EscapeInvalidUtf8(std::string_view bytes);
bool IsUtf8(std::string_view bytes);

}  // namespace platform
