// What a request carries, read and checked before a handler writes anything: the clock and the
// caller's address, the body's type and fields, the puzzle it names.
#include "api_internal.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <ctime>

#include "crypto.h"
#include "game/gunluk.h"
#include "names.h"

namespace server::api {

// The header replaces the system clock only under testClock, so otherwise a client cannot choose
// its own day. Text that is no number makes stoll throw and ends as a 400.
int64_t NowMs(const Options& o, const Request& req) {
  if (o.testClock && req.has_header("X-Dorvanti-Clock")) {
    try {
      return std::stoll(req.get_header_value("X-Dorvanti-Clock"));
    } catch (...) {
      Refuse(400, "bad_json", "X-Dorvanti-Clock bir sayı olmalı.");
    }
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Address(const Options& o, const Request& req) {
  if (o.trustForwarded && req.has_header("X-Forwarded-For")) {
    // The balancer appends the peer it saw; earlier entries are the client's own word.
    std::string v = req.get_header_value("X-Forwarded-For");
    auto comma = v.rfind(',');
    std::string last = comma == std::string::npos ? v : v.substr(comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    // An empty or overlong entry falls back to the connection's own address. The bound also keeps
    // the rate-limit keys built from it short.
    if (!last.empty() && last.size() <= 64) return last;
  }
  return req.peer;
}

// The day is taken in UTC, so processes agree on it whatever their time zone. tm counts months
// from 0 and years from 1900, hence the two additions.
int32_t TodaysPuzzle(int64_t nowMs) {
  std::time_t t = static_cast<std::time_t>(nowMs / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return gunluk::BulmacaNo(platform::LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900});
}

// A body is read as JSON only when it says it is; parameters such as charset are allowed.
void CheckJsonType(const Request& req) {
  if (req.method != "POST" && req.method != "PUT") return;
  std::string type = req.get_header_value("Content-Type");
  // "Application/JSON; charset=utf-8" becomes "application/json"; a missing header leaves an empty
  // type and is refused.
  type = type.substr(0, type.find(';'));
  type.erase(0, type.find_first_not_of(" \t"));
  type.erase(type.find_last_not_of(" \t") + 1);
  for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (type != "application/json")
    Refuse(415, "unsupported_media_type", "İstek gövdesi JSON olmalı (application/json).");
}

json ParseBody(const Context& c) {
  // The false makes a parse failure come back as a discarded value instead of an exception, which
  // Answered would turn into a 500.
  json j = json::parse(c.req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object())
    Refuse(400, "bad_json", "İstek geçerli bir JSON nesnesi değil.");
  return j;
}

[[noreturn]] void BadField(const std::string& field) {
  Refuse(400, "bad_json", "İstekteki \"" + field + "\" alanı eksik ya da yanlış türde.");
}

int32_t IntField(const json& j, const std::string& field) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_number_integer()) BadField(field);
  // Read as 64 bits so the range is checked before narrowing: 2147483648 is refused, not wrapped
  // to a negative.
  auto v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) BadField(field);
  return static_cast<int32_t>(v);
}

std::string HexField(const json& j, const std::string& field, size_t length) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_string() || !IsLowerHex(it->get<std::string>(), length))
    BadField(field);
  return it->get<std::string>();
}

std::string NameField(const json& j) {
  auto it = j.find("name");
  std::optional<std::string> name;
  if (it != j.end() && it->is_string()) name = CleanName(it->get<std::string>());
  if (!name)
    Refuse(400, "bad_name",
           "Ad 3 ile 16 arasında harf, rakam ve aralarında tek boşluktan oluşmalı.");
  return *name;
}

// One day either side of the UTC day is open, since a player's local date can differ from it: with
// today 400, puzzles 399 to 401 pass.
void CheckOpen(const Context& c, int32_t puzzle) {
  int32_t today = TodaysPuzzle(c.nowMs);
  if (puzzle < 1 || puzzle < today - 1 || puzzle > today + 1)
    Refuse(422, "puzzle_not_open", "Bu bulmaca bugün açık değil.");
}

// The puzzle number in the path's group `group`.
int32_t PathPuzzle(const Request& req, size_t group) {
  // A missing group, text that is no number and an overflow all throw here, and end in the same
  // 404 as a number out of range.
  try {
    long long n = std::stoll(req.captures.at(group));
    if (n >= 1 && n <= INT32_MAX) return static_cast<int32_t>(n);
  } catch (...) {
  }
  Refuse(404, "not_found", "Böyle bir bulmaca yok.");
}

}  // namespace server::api
