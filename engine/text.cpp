/*
 * Converts text between UTF-8 and UTF-16, writes integers as digits, capitalises Turkish letters
 * and turns outside bytes into printable log text. Decoding is lenient and puts U+FFFD for bytes
 * it cannot use, while the log and validity functions share one strict check of each sequence.
 * UTF-16 log text passes through the UTF-8 version and back, so both follow the same escaping
 * rules. The functions share no mutable state and can be called in any order.
 */
#include "engine/text.h"

#include <algorithm>

namespace platform {

// A stray continuation byte, or a lead byte whose sequence would run past the end, becomes U+FFFD
// and uses up one byte, so the loop always advances. One unit reserved per byte is enough, as four
// bytes give at most two units.
std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      // For example ı is C4 B1: 04 shifted left by 6, joined with 31, gives U+0131.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      n = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      n = 4;
    }
    i += n;
    // U+1F600 leaves 0xF600 after the subtraction; its upper part 0x3D and lower ten bits 0x200
    // give the pair D83D DE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  // Sized for the worst case, then trimmed: every draw logs a history line through here.
  std::string out(s.size() * 3, '\0');
  char* o = out.data();
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of i keeps the low half
      // from being read again as a lone surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate cannot be written as UTF-8
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // A surrogate pair: two units in, four bytes out, still within 3 bytes per unit.
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::u16string Decimal(int64_t value) {
  // Through unsigned so that the most negative value has a magnitude.
  uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // A 64-bit magnitude has at most 20 digits. They are stored lowest first and read back in
  // reverse, and the do-while makes 0 come out as one digit.
  char16_t buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char16_t>(u'0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  std::u16string out;
  if (value < 0) out.push_back(u'-');
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

char16_t TurkishUpper(char16_t c) {
  // Lower-case letters whose capitals are not 32 code points away, dotted and dotless i first.
  static constexpr char16_t kLower[] = u"iıçğöşü";
  // Paired with kLower by index, so both strings must keep the same length and order. The table is
  // searched before the a-z rule, which would turn i into a dotless I.
  static constexpr char16_t kUpper[] = u"İIÇĞÖŞÜ";
  for (size_t i = 0; kLower[i] != 0; ++i)
    if (c == kLower[i]) return kUpper[i];
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  return c;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0: no overlong forms, no
// surrogates, nothing past U+10FFFF.
size_t SequenceAt(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  // Only the second byte has special bounds: after E0 and F0 they shut out overlong forms, after
  // ED the surrogates (ED A0 80 would be U+D800), after F4 values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Has to come before the reads below, which index up to n - 1 bytes past i.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string LogSafe(std::string_view utf8, size_t limit) {
  std::string out;
  const size_t n = std::min(utf8.size(), limit);
  // Never cut a letter in two: back off to the start of the one that straddles the limit.
  size_t end = n;
  // With the bytes 61 C4 B1 and a limit of 2, the byte at index 2 is a continuation, so end drops
  // to 1 and only the first letter is kept.
  if (n < utf8.size())
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      // Doubled so that a backslash followed by n in the input cannot be mistaken for an escaped
      // line break.
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c >= 0x80) {
      const size_t seq = SequenceAt(utf8.substr(0, end), i);
      if (seq == 0) {  // not UTF-8: its byte as \xNN
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out.append(utf8.substr(i, seq));
        // The loop's own ++i steps over the last byte of the sequence.
        i += seq - 1;
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  if (end < utf8.size()) out += "... (" + std::to_string(utf8.size()) + " bytes)";
  return out;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// A bad byte is consumed alone and the next one is judged afresh: C4 41 becomes \xc4A. Backslashes
// already present are not doubled, unlike in LogSafe.
std::string EscapeInvalidUtf8(std::string_view s) {
  if (IsUtf8(s)) return std::string(s);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceAt(s, i);
    if (n > 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      const auto c = static_cast<unsigned char>(s[i++]);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The limit applies to the UTF-8 form, so a Turkish letter such as ş counts as two.
std::u16string LogSafe(std::u16string_view text, size_t limit) {
  return FromUtf8(LogSafe(ToUtf8(text), limit));
}

}  // namespace platform
