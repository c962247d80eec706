// A small JSON reader, strict enough to reject what a JSON library would: the board's answers
// for the online client, the driver's output for the tests. A text that is no JSON reads as
// null, so an answer from something other than the board (a proxy's error page) counts as no
// answer rather than being trusted.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One type for all kinds of value; kind tells which fields mean anything. In an object keys[i]
// belongs to items[i], so the two lists must grow together.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;               // String (UTF-8)
  std::vector<Json> items;        // Array elements, or Object values
  std::vector<std::string> keys;  // Object keys, beside their values

  // The first of duplicate keys wins. The pointer leads into items and is good only while this
  // value lives unchanged. Values other than objects have no keys and give null.
  const Json* Get(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
  // Looks for a string among the elements. On an object it searches the member values, not the
  // keys.
  bool Has(const std::string& value) const {
    for (const Json& j : items)
      if (j.kind == Kind::String && j.text == value) return true;
    return false;
  }
  // A member's value, or the fallback when there is no such member of that kind.
  std::string Text(const std::string& key, std::string fallback = "") const {
    const Json* j = Get(key);
    return j && j->kind == Kind::String ? j->text : fallback;
  }
  // The bound lies just under 2^53, up to which a double holds every whole number exactly, and
  // keeps the cast within range. A number such as 1e999 reads as infinity and gives the fallback.
  // Fractions are cut: 2.9 gives 2.
  int64_t Int(const std::string& key, int64_t fallback = 0) const {
    const Json* j = Get(key);
    return j && j->kind == Kind::Number && std::fabs(j->number) < 9e15
               ? static_cast<int64_t>(j->number)
               : fallback;
  }
  // A missing member, one of another kind and a plain false all read as false.
  bool Bool(const std::string& key) const {
    const Json* j = Get(key);
    return j && j->kind == Kind::Bool && j->boolean;
  }
  // The text's value; null when it is not one JSON value.
  static Json Parse(const std::string& text);
};

// A recursive-descent reader. at_ is the next unread byte and is not rewound after a failure; a
// false from any step ends the whole read. It holds a reference to the text, which must outlive
// it, and serves for a single Read.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  // Deeper nesting is refused, so a hostile answer cannot exhaust the stack.
  static constexpr int kMaxDepth = 64;
  // The whole text must be one value.
  std::optional<Json> Read() {
    Json v;
    if (!Value(v)) return std::nullopt;
    Space();
    // Trailing white space is fine, but anything else after the value, as in "{} x", fails the
    // text.
    if (at_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void Space() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  // Skips white space even when the character does not match, so a failed Eat may still move at_.
  bool Eat(char c) {
    Space();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Does not skip white space. Near the end of the text the comparison sees fewer characters and
  // fails. What follows the word is not checked here: in "truex" the left-over x fails later.
  bool Word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    if (s_.compare(at_, n, w) != 0) return false;
    at_ += n;
    return true;
  }
  // Example: U+011F takes two bytes, 0xC0 | 4 and 0x80 | 0x1F, that is C4 9F.
  static void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  // Reads exactly four digits of either case: "00e7" gives 0xE7. The length is checked first, so
  // the loop cannot run past the end.
  bool Hex4(uint32_t& v) {
    if (at_ + 4 > s_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[at_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (at_ < s_.size()) {
      // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values and refused
      // as control characters.
      auto c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // raw control characters are not allowed
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      if (at_ >= s_.size()) return false;
      char e = s_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t lo;
            if (!Word("\\u") || !Hex4(lo) || lo < 0xDC00 || lo >= 0xE000) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          PutUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  // The grammar is checked by hand because strtod also takes hex, "inf" and a leading plus, which
  // JSON does not allow.
  bool Number(double& out) {
    size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    size_t digits = at_;
    while (at_ < s_.size() && isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    if (at_ == digits) return false;
    // "0" and "0.5" pass, "012" does not.
    if (s_[digits] == '0' && at_ - digits > 1) return false;  // no leading zeros
    if (at_ < s_.size() && s_[at_] == '.') {
      size_t f = ++at_;
      while (at_ < s_.size() && isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
      if (at_ == f) return false;
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      size_t e = at_;
      while (at_ < s_.size() && isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
      if (at_ == e) return false;
    }
    out = std::strtod(s_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }
  bool Value(Json& v) {
    Space();
    // depth_ counts the values open around this one. The outermost sees 0, so a value inside 64
    // others is read and one inside 65 is refused.
    if (at_ >= s_.size() || depth_ > kMaxDepth) return false;
    ++depth_;
    const bool ok = Nested(v);
    // Taken back on failure as well, so siblings do not add to each other's depth.
    --depth_;
    return ok;
  }
  // Called only from Value, which has skipped white space and made sure there is a byte at at_.
  bool Nested(Json& v) {
    const char c = s_[at_];
    if (c == '{') {
      ++at_;
      v.kind = Json::Kind::Object;
      if (Eat('}')) return true;
      // A comma must be followed by another member, so {"a":1,} is refused. Duplicate keys are
      // kept in order.
      do {
        std::string key;
        Json item;
        if (!String(key) || !Eat(':') || !Value(item)) return false;
        v.keys.push_back(key);
        v.items.push_back(item);
      } while (Eat(','));
      return Eat('}');
    }
    if (c == '[') {
      ++at_;
      v.kind = Json::Kind::Array;
      if (Eat(']')) return true;
      do {
        Json item;
        if (!Value(item)) return false;
        v.items.push_back(item);
      } while (Eat(','));
      return Eat(']');
    }
    if (c == '"') {
      v.kind = Json::Kind::String;
      return String(v.text);
    }
    if (Word("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
      return true;
    }
    if (Word("false")) {
      v.kind = Json::Kind::Bool;
      return true;
    }
    if (Word("null")) return true;
    // Whatever is left has to be a number; a broken word such as "nul" fails there for want of
    // digits.
    v.kind = Json::Kind::Number;
    return Number(v.number);
  }

  const std::string& s_;
  size_t at_ = 0;
  int depth_ = 0;
};

// A failed read and a literal null look the same to the caller: kind is Null.
inline Json Json::Parse(const std::string& text) {
  return JsonReader(text).Read().value_or(Json{});
}

// A JSON string of UTF-8 text, quotes and control characters escaped.
std::string JsonQuote(std::string_view utf8);

}  // namespace platform
