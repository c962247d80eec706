/*
 * Checks a display name by decoding it to code points, trimming the spaces at its ends and testing
 * what is left. Working on code points makes the length limits count letters, not bytes.
 */
#include "names.h"

#include <vector>

namespace server {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool Decode(std::string_view s, std::vector<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra;
    // The smallest code point that needs this many bytes; C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    char32_t cp, min;
    if (c < 0x80) {
      extra = 0, cp = c, min = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // i + extra is the sequence's last byte, so one cut off by the end of the input is refused
    // before it is read.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

bool Allowed(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (char32_t t : U"çğıöşüÇĞİÖŞÜâîû")
    if (c == t) return true;
  return false;
}

}  // namespace

std::optional<std::string> CleanName(std::string_view utf8) {
  std::vector<char32_t> cps;
  if (!Decode(utf8, cps)) return std::nullopt;
  size_t b = 0, e = cps.size();
  while (b < e && cps[b] == U' ') ++b;
  while (e > b && cps[e - 1] == U' ') --e;
  if (e - b < 3 || e - b > 16) return std::nullopt;
  for (size_t i = b; i < e; ++i) {
    if (cps[i] == U' ') {
      // i - 1 stays in range, since trimming left no space at b.
      if (cps[i - 1] == U' ') return std::nullopt;
    } else if (!Allowed(cps[i])) {
      return std::nullopt;
    }
  }
  // Only spaces were trimmed, one byte each, so the kept name is a slice of the input.
  size_t lead = utf8.find_first_not_of(' ');
  size_t tail = utf8.find_last_not_of(' ');
  return std::string(utf8.substr(lead, tail - lead + 1));
}

}  // namespace server
