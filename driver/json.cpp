#include "driver/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/text.h"

namespace json {

std::string Quote(std::string_view raw) {
  // A key or text an edited file holds may not be UTF-8; its line must still be JSON.
  const std::string s = platform::EscapeInvalidUtf8(raw);
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Quote(std::u16string_view text) {
  return Quote(platform::ToUtf8(text));
}

std::string Number(float value) {
  if (!std::isfinite(value)) return value != value ? "null" : (value > 0 ? "1e999" : "-1e999");
  // "%.6g" to "%.9g", the first that reads back. GCC's to_chars writes exactly what printf
  // would at a fraction of its cost (a replay's dump has hundreds of these); the browser's
  // standard library has no such to_chars, and prints.
  char buf[32];
  size_t n = 0;
  for (int precision = 6; precision <= 9; ++precision) {
    float back = 0;
#if defined(__GLIBCXX__)
    const auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    n = static_cast<size_t>(r.ptr - buf);
    std::from_chars(buf, r.ptr, back);
#else
    n = static_cast<size_t>(
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value)));
    back = std::strtof(buf, nullptr);
#endif
    if (back == value) break;
  }
  return std::string(buf, n);
}

std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

}  // namespace json
