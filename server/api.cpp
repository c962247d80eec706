#include "api.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "board.h"
#include "crypto.h"
#include "bank/soru.h"
#include "driver/replay.h"
#include "game/gunluk.h"
#include "leagues.h"
#include "log.h"
#include "metrics.h"
#include "names.h"
#include "redis.h"

namespace server {

using nlohmann::json;

namespace {

// A refusal: thrown by the checks, answered by the handler's wrapper, nothing stored.
struct Refused {
  int status;
  std::string code, message, detail;
};

[[noreturn]] void Refuse(int status, std::string code, std::string message,
                         std::string detail = {}) {
  throw Refused{status, std::move(code), std::move(message), std::move(detail)};
}

const char* kJsonType = "application/json; charset=utf-8";
constexpr int kStartTtlSeconds = 3 * 24 * 3600;

std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One line per event worth a look ("EVENT key=value…"); never a secret, never a whole request.
void Log(const std::string& line) {
  auto space = line.find(' ');
  std::string event = line.substr(0, space);
  LogEvent(event == "internal_error" ? Level::Error : Level::Warn, event,
           space == std::string::npos ? "" : line.substr(space + 1));
}

// The replay, timed for the metrics.
replay::Result TimedReplay(const std::string& log, const replay::Limits& limits) {
  auto t0 = std::chrono::steady_clock::now();
  replay::Result r = replay::RunJson(log, limits);
  metrics::Replay(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return r;
}

struct Context {
  const Options& o;
  const Request& req;
  int64_t nowMs;
  std::string address;
  std::string player;  // set by Authenticate
};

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
    if (!last.empty() && last.size() <= 64) return last;
  }
  return req.peer;
}

int32_t TodaysPuzzle(int64_t nowMs) {
  std::time_t t = static_cast<std::time_t>(nowMs / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return gunluk::BulmacaNo(platform::LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900});
}

// ---- the keys ----
std::string PlayerKey(const std::string& p) {
  return "dv:player:" + p;
}
std::string SeqKey(int32_t n) {
  return "dv:seq:" + std::to_string(n);
}
std::string HistoryKey(const std::string& p) {
  return "dv:hist:" + p;
}
std::string StartKey(int32_t n, const std::string& p) {
  return "dv:start:" + std::to_string(n) + ":" + p;
}
std::string SubmissionKey(int32_t n, const std::string& p) {
  return "dv:sub:" + std::to_string(n) + ":" + p;
}

// ---- the scripts: each one request's writes, all or none ----
// A token bucket per key: `capacity` requests at once, refilled at capacity per period, so a
// burst on each side of a minute's turn gets no double share. KEYS[1]: the bucket. ARGV:
// capacity, period (ms), now (ms). Returns 1 and takes a token, or 0 when none is left. The
// bucket expires once it would be full again.
const Script kRateLimit(R"(
local cap, period, now = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
local b = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens, at = tonumber(b[1]), tonumber(b[2])
if not tokens then tokens, at = cap, now end
if now > at then
  tokens = math.min(cap, tokens + (now - at) * cap / period)
  at = now
end
local ok = 0
if tokens >= 1 then
  tokens = tokens - 1
  ok = 1
end
redis.call('HSET', KEYS[1], 'tokens', string.format('%.6f', tokens), 'at', string.format('%.0f', at))
redis.call('PEXPIRE', KEYS[1], math.ceil(period))
return ok)",
                        false);

const Script kCreatePlayer(R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'secret', ARGV[1], 'name', ARGV[2], 'created', ARGV[3])
return 1)");

const Script kStart(R"(
local t = redis.call('HMGET', KEYS[1], 'token', 'at')
if t[1] then return t end
redis.call('HSET', KEYS[1], 'token', ARGV[1], 'at', ARGV[2])
redis.call('EXPIRE', KEYS[1], ARGV[3])
return {ARGV[1], ARGV[2]})");

// KEYS: submission, board, counter, history. ARGV: submission id, value, player, puzzle, the
// history row, "1" when the try goes on the board, the answer's fields before its rank.
// Returns {0, body} stored, {1, body} the same id's first answer, {2} another id already
// played, {3} the day's counter is spent.
const Script kSubmit(R"(
local prev = redis.call('HMGET', KEYS[1], 'id', 'body')
if prev[1] then
  if prev[1] == ARGV[1] then return {1, prev[2]} end
  return {2}
end
local rank = 'null'
if ARGV[6] == '1' then
  local n = redis.call('INCR', KEYS[3])
  if n >= 268435456 then return {3} end
  local c = tonumber(ARGV[2]) * 268435456 + (268435455 - n)
  redis.call('ZADD', KEYS[2], string.format('%.0f', c), ARGV[3])
  rank = redis.call('ZREVRANK', KEYS[2], ARGV[3]) + 1
end
local players = redis.call('ZCARD', KEYS[2])
local body = ARGV[7] .. ',"rank":' .. rank .. ',"players":' .. players .. '}'
redis.call('HSET', KEYS[1], 'id', ARGV[1], 'body', body)
redis.call('HSET', KEYS[4], ARGV[4], ARGV[5])
return {0, body})");

void CheckReply(const Reply& r) {
  if (r.kind == Reply::Error) throw std::runtime_error("Redis refused a command: " + r.str);
}

// ---- checks ----
[[noreturn]] void RateLimited() {
  Refuse(429, "rate_limited", "Çok sık istek gönderildi; biraz bekleyip yeniden deneyin.");
}

// Whether the bucket at `key` still has a request of `perPeriod` in it.
bool WithinRate(const Context& c, const std::string& key, int perPeriod, int64_t periodMs) {
  Reply r = Redis::ForThread().Eval(
      kRateLimit, {key},
      {std::to_string(perPeriod), std::to_string(periodMs), std::to_string(c.nowMs)});
  CheckReply(r);
  return r.integer == 1;
}

void LimitAddress(Context& c) {
  if (!WithinRate(c, "dv:rl:a:" + c.address, c.o.perAddressPerMinute, 60000)) RateLimited();
}

void Authenticate(Context& c) {
  std::string h = c.req.get_header_value("Authorization");
  const std::string bearer = "Bearer ";
  auto unauthorized = [] { Refuse(401, "unauthorized", "Oyuncu kimliği doğrulanamadı."); };
  if (h.rfind(bearer, 0) != 0) unauthorized();
  std::string cred = h.substr(bearer.size());
  auto colon = cred.find(':');
  if (colon == std::string::npos) unauthorized();
  std::string player = cred.substr(0, colon), secret = cred.substr(colon + 1);
  if (!IsLowerHex(player, 16) || !IsLowerHex(secret, 32)) unauthorized();
  Reply r = Redis::ForThread().Run({"HGET", PlayerKey(player), "secret"});
  CheckReply(r);
  if (r.nil() || !SameSecret(r.str, Sha256Hex(secret))) unauthorized();
  c.player = player;
  if (!WithinRate(c, "dv:rl:p:" + player, c.o.perPlayerPerMinute, 60000)) RateLimited();
}

json ParseBody(const Context& c) {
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

void CheckOpen(const Context& c, int32_t puzzle) {
  int32_t today = TodaysPuzzle(c.nowMs);
  if (puzzle < 1 || puzzle < today - 1 || puzzle > today + 1)
    Refuse(422, "puzzle_not_open", "Bu bulmaca bugün açık değil.");
}

// ---- the boards ----
struct Entry {
  std::string player;
  board::Shown shown;
};

std::vector<Entry> ReadRange(int32_t puzzle, const Reply& withScores) {
  std::vector<Entry> out;
  for (size_t i = 0; i + 1 < withScores.elements.size(); i += 2) {
    int64_t composite = static_cast<int64_t>(std::stod(withScores.elements[i + 1].str));
    out.push_back({withScores.elements[i].str, board::Decode(board::RuleOf(puzzle), composite)});
  }
  return out;
}

json EntriesJson(const std::vector<Entry>& entries, int64_t firstRank, const std::string& me) {
  std::vector<Command> names;
  for (const Entry& e : entries) names.push_back({"HGET", PlayerKey(e.player), "name"});
  std::vector<Reply> got =
      names.empty() ? std::vector<Reply>{} : Redis::ForThread().Pipeline(names);
  json out = json::array();
  for (size_t i = 0; i < entries.size(); ++i) {
    const board::Shown& v = entries[i].shown;
    json e = {{"rank", firstRank + static_cast<int64_t>(i)},
              {"name", got[i].kind == Reply::String ? got[i].str : ""},
              {"tag", board::Tag(entries[i].player)},
              {"score", v.score}};
    // A board ranked by the time used shows it; an earlier one, the seconds left it ranked by.
    if (v.secondsUsed >= 0) e["secondsUsed"] = v.secondsUsed;
    if (v.secondsLeft >= 0) e["secondsLeft"] = v.secondsLeft;
    if (!me.empty() && entries[i].player == me) e["me"] = true;
    out.push_back(e);
  }
  return out;
}

// A try as the player's history keeps it: "score secondsLeft secondsUsed paced inTime at", at
// the time it was accepted (ms), which orders equal tries on a league's board. Rows written
// before the time and the pace were kept have the first two alone; they were ranked. Rows
// written before the time of acceptance was kept have the first five.
struct Try {
  int32_t score = 0, secondsLeft = 0, secondsUsed = -1;
  bool paced = true, inTime = true;
  int64_t at = -1;
  bool Ranked() const { return paced && inTime; }
};

std::string TryRow(const Try& t) {
  return std::to_string(t.score) + " " + std::to_string(t.secondsLeft) + " " +
         std::to_string(t.secondsUsed) + " " + (t.paced ? "1" : "0") + " " +
         (t.inTime ? "1" : "0") + " " + std::to_string(t.at);
}

std::optional<Try> ReadTry(const std::string& row) {
  Try t;
  int paced = 1, inTime = 1;
  long long at = -1;
  int n = std::sscanf(row.c_str(), "%d %d %d %d %d %lld", &t.score, &t.secondsLeft,
                      &t.secondsUsed, &paced, &inTime, &at);
  if (n != 2 && n != 5 && n != 6) return std::nullopt;
  t.at = at;
  t.paced = paced != 0;
  t.inTime = inTime != 0;
  return t;
}

// The fields a try is answered and listed with, rank and puzzle aside.
void TryFields(json& out, const Try& t) {
  out["score"] = t.score;
  out["secondsLeft"] = t.secondsLeft;
  out["secondsUsed"] = t.secondsUsed >= 0 ? json(t.secondsUsed) : json(nullptr);
  out["paced"] = t.paced;
  out["late"] = !t.inTime;
  out["ranked"] = t.Ranked();
}

// The puzzle number in the path's group `group`.
int32_t PathPuzzle(const Request& req, size_t group = 1) {
  try {
    long long n = std::stoll(req.captures.at(group));
    if (n >= 1 && n <= INT32_MAX) return static_cast<int32_t>(n);
  } catch (...) {
  }
  Refuse(404, "not_found", "Böyle bir bulmaca yok.");
}

// ---- the handlers ----
using Answer = std::pair<int, std::string>;

Answer CreatePlayer(Context& c) {
  LimitAddress(c);
  json body = ParseBody(c);
  std::string secret = HexField(body, "secret", 32);
  std::string name = NameField(body);
  if (!WithinRate(c, "dv:rl:new:" + c.address, c.o.playersPerAddressPerDay, 86400000))
    RateLimited();
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string id = RandomHex(8);
    Reply r = Redis::ForThread().Eval(kCreatePlayer, {PlayerKey(id)},
                                      {Sha256Hex(secret), name, std::to_string(c.nowMs)});
    CheckReply(r);
    if (r.integer == 1) return {201, Dump({{"player", id}, {"name", name}})};
  }
  throw std::runtime_error("no free player id after four draws");
}

Answer Rename(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string name = NameField(ParseBody(c));
  CheckReply(Redis::ForThread().Run({"HSET", PlayerKey(c.player), "name", name}));
  return {200, Dump({{"player", c.player}, {"name", name}})};
}

Answer Start(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  int32_t puzzle = IntField(ParseBody(c), "puzzle");
  CheckOpen(c, puzzle);
  Reply r = Redis::ForThread().Eval(
      kStart, {StartKey(puzzle, c.player)},
      {RandomHex(16), std::to_string(c.nowMs), std::to_string(kStartTtlSeconds)});
  CheckReply(r);
  return {200, Dump({{"token", r.elements.at(0).str},
                     {"puzzle", puzzle},
                     {"serverTime", std::stoll(r.elements.at(1).str)}})};
}

Answer Submit(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  json body = ParseBody(c);
  int32_t puzzle = IntField(body, "puzzle");
  int32_t score = IntField(body, "score");
  int32_t secondsLeft = IntField(body, "secondsLeft");
  std::string token = HexField(body, "token", 32);
  std::string submission = HexField(body, "submission", 32);
  auto log = body.find("log");
  if (log == body.end() || !log->is_object()) BadField("log");

  Redis& redis = Redis::ForThread();
  std::vector<Reply> seen = redis.Pipeline({
      {"HMGET", SubmissionKey(puzzle, c.player), "id", "body"},
      {"HMGET", StartKey(puzzle, c.player), "token", "at"},
  });
  for (const Reply& r : seen) CheckReply(r);
  // A resend is answered before the checks of time, which it would fail now.
  if (!seen[0].elements.at(0).nil()) {
    if (seen[0].elements[0].str == submission) return {200, seen[0].elements.at(1).str};
    Refuse(409, "already_played", "Bu bulmaca için bir oyununuz zaten kaydedildi.");
  }
  // A try made with another bank was played on other words: its replay here would not be the
  // game the player saw. The client updates itself on this code.
  auto bank = body.find("bank");
  if (bank == body.end() || !bank->is_string() || bank->get<std::string>() != Soru::BankaSurumu())
    Refuse(409, "bank_version",
           "Oyunun bu sürümünün soruları tablonunkilerden farklı; oyunu güncelleyin.");
  CheckOpen(c, puzzle);
  const Reply& start = seen[1];
  if (start.elements.at(0).nil() || !SameSecret(start.elements[0].str, token))
    Refuse(422, "bad_token", "Başlangıç jetonu bu oyuncu ve bulmaca için geçerli değil.");
  int64_t startMs = std::stoll(start.elements.at(1).str);

  auto logPuzzle = log->find("puzzle");
  if (logPuzzle == log->end() || !logPuzzle->is_number_integer() ||
      logPuzzle->get<int64_t>() != puzzle)
    Refuse(422, "bad_log", "Oyun kaydı bu bulmacanın değil.");
  replay::Result played = TimedReplay(Dump(*log), {c.o.maxTicks, c.o.maxPresses});
  if (!played.ok) Refuse(422, "bad_log", "Oyun kaydı yeniden oynatılamadı.", played.error);
  std::optional<int64_t> value =
      board::Value(board::RuleOf(puzzle), played.score, played.secondsLeft, played.secondsUsed);
  if (!value) Refuse(422, "bad_log", "Oyunun puanı tablonun sınırları dışında.");
  if (played.score != score || played.secondsLeft != secondsLeft) {
    Log("score_mismatch player=" + c.player + " puzzle=" + std::to_string(puzzle) +
        " claimed=" + std::to_string(score) + "/" + std::to_string(secondsLeft) +
        " replayed=" + std::to_string(played.score) + "/" + std::to_string(played.secondsLeft) +
        " address=" + c.address);
    Refuse(409, "score_mismatch", "Bildirilen puan oyunun yeniden oynatılmasıyla uyuşmuyor.");
  }
  double ownMs = played.ticks * 20.0;
  double elapsedMs = static_cast<double>(c.nowMs - startMs);
  if (elapsedMs < ownMs - c.o.earlySlackSeconds * 1000)
    Refuse(422, "too_early", "Oyun, başlangıcından bu yana geçen süreden uzun sürmüş.");

  // Kept whatever its pace and its time: it counts in the player's own history. Only a try at
  // a person's pace, sent in time after its start, goes on the public board.
  Try t{played.score, played.secondsLeft, played.secondsUsed, board::Paced(played.firstLetters),
        elapsedMs <= ownMs + c.o.lateBoundSeconds * 1000, c.nowMs};
  if (!t.Ranked())
    Log("unranked player=" + c.player + " puzzle=" + std::to_string(puzzle) + " paced=" +
        (t.paced ? "1" : "0") + " late=" + (t.inTime ? "0" : "1") + " address=" + c.address);
  json head = {{"accepted", true}, {"puzzle", puzzle}};
  TryFields(head, t);
  std::string headText = Dump(head);
  headText.pop_back();  // the script closes it after the rank and the players
  Reply r = redis.Eval(
      kSubmit,
      {SubmissionKey(puzzle, c.player), board::Key(puzzle), SeqKey(puzzle), HistoryKey(c.player)},
      {submission, std::to_string(*value), c.player, std::to_string(puzzle), TryRow(t),
       t.Ranked() ? "1" : "0", headText});
  CheckReply(r);
  switch (r.elements.at(0).integer) {
    case 0:
    case 1:
      return {200, r.elements.at(1).str};
    case 2:
      Refuse(409, "already_played", "Bu bulmaca için bir oyununuz zaten kaydedildi.");
    default:
      Refuse(503, "board_full", "Bu bulmacanın tablosu doldu.");
  }
}

Answer Top(Context& c) {
  LimitAddress(c);
  int32_t puzzle = PathPuzzle(c.req);
  std::vector<Reply> r = Redis::ForThread().Pipeline(
      {{"ZCARD", board::Key(puzzle)}, {"ZREVRANGE", board::Key(puzzle), "0", "99", "WITHSCORES"}});
  for (const Reply& x : r) CheckReply(x);
  return {200, Dump({{"puzzle", puzzle},
                     {"players", r[0].integer},
                     {"top", EntriesJson(ReadRange(puzzle, r[1]), 1, "")}})};
}

Answer Mine(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  int32_t puzzle = PathPuzzle(c.req);
  Redis& redis = Redis::ForThread();
  std::vector<Reply> r = redis.Pipeline({{"ZCARD", board::Key(puzzle)},
                                         {"ZREVRANK", board::Key(puzzle), c.player},
                                         {"HGET", HistoryKey(c.player), std::to_string(puzzle)}});
  for (const Reply& x : r) CheckReply(x);
  json out = {{"puzzle", puzzle},
              {"players", r[0].integer},
              {"rank", nullptr},
              {"around", json::array()},
              {"mine", nullptr}};
  // The player's own try, also one that is not on the board (not at a person's pace, or late).
  if (r[2].kind == Reply::String)
    if (std::optional<Try> t = ReadTry(r[2].str)) {
      out["mine"] = json::object();
      TryFields(out["mine"], *t);
    }
  if (r[1].kind == Reply::Integer) {
    int64_t at = r[1].integer, from = std::max<int64_t>(0, at - 5);
    Reply range = redis.Run({"ZREVRANGE", board::Key(puzzle), std::to_string(from),
                             std::to_string(at + 5), "WITHSCORES"});
    CheckReply(range);
    out["rank"] = at + 1;
    out["around"] = EntriesJson(ReadRange(puzzle, range), from + 1, c.player);
  }
  return {200, Dump(out)};
}

Answer History(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  Redis& redis = Redis::ForThread();
  Reply all = redis.Run({"HGETALL", HistoryKey(c.player)});
  CheckReply(all);
  std::vector<std::pair<int32_t, Try>> rows;
  for (size_t i = 0; i + 1 < all.elements.size(); i += 2) {
    std::optional<Try> t = ReadTry(all.elements[i + 1].str);
    if (!t) continue;
    rows.push_back({std::atoi(all.elements[i].str.c_str()), *t});
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Command> ranks;
  for (const auto& row : rows) ranks.push_back({"ZREVRANK", board::Key(row.first), c.player});
  std::vector<Reply> got = ranks.empty() ? std::vector<Reply>{} : redis.Pipeline(ranks);
  json history = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    json row = {{"puzzle", rows[i].first}};
    TryFields(row, rows[i].second);
    row["rank"] = got[i].kind == Reply::Integer ? json(got[i].integer + 1) : json(nullptr);
    history.push_back(row);
  }
  return {200, Dump({{"history", history}})};
}

// ---- leagues ----
// A league is its hash (name, owner, created), its members in join order and the players its
// owner removed; each player keeps the codes of their leagues. A league's boards are read from
// its members' histories, where every try of theirs already is.
std::string LeagueKey(const std::string& code) {
  return "dv:league:" + code;
}
std::string MembersKey(const std::string& code) {
  return "dv:lmem:" + code;
}
std::string RemovedKey(const std::string& code) {
  return "dv:lout:" + code;
}
std::string PlayerLeaguesKey(const std::string& p) {
  return "dv:pleagues:" + p;
}

// KEYS: league, members, the player's leagues. ARGV: code, name, player, now, the player's
// bound. Returns 0 made, 1 the code is taken, 2 the player has as many leagues as they may.
const Script kCreateLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 1 end
if redis.call('SCARD', KEYS[3]) >= tonumber(ARGV[5]) then return 2 end
redis.call('HSET', KEYS[1], 'name', ARGV[2], 'owner', ARGV[3], 'created', ARGV[4])
redis.call('ZADD', KEYS[2], ARGV[4], ARGV[3])
redis.call('SADD', KEYS[3], ARGV[1])
return 0)");

// KEYS: league, members, removed, the player's leagues. ARGV: code, player, now, the league's
// bound, the player's bound. Returns 0 joined, 1 no such league, 2 removed from it, 3 full,
// 4 the player has as many leagues as they may, 5 a member already (nothing written).
const Script kJoinLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if redis.call('ZSCORE', KEYS[2], ARGV[2]) then return 5 end
if redis.call('SISMEMBER', KEYS[3], ARGV[2]) == 1 then return 2 end
if redis.call('ZCARD', KEYS[2]) >= tonumber(ARGV[4]) then return 3 end
if redis.call('SCARD', KEYS[4]) >= tonumber(ARGV[5]) then return 4 end
redis.call('ZADD', KEYS[2], ARGV[3], ARGV[2])
redis.call('SADD', KEYS[4], ARGV[1])
return 0)");

// KEYS: league, members, removed, the player's leagues. ARGV: code, player. Returns 0 left,
// 1 no such league, 2 not a member, 3 left and the league, now empty, is gone. An owner who
// leaves hands the league to its longest member.
const Script kLeaveLeague(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if not redis.call('ZSCORE', KEYS[2], ARGV[2]) then return 2 end
redis.call('ZREM', KEYS[2], ARGV[2])
redis.call('SREM', KEYS[4], ARGV[1])
if redis.call('ZCARD', KEYS[2]) == 0 then
  redis.call('DEL', KEYS[1], KEYS[2], KEYS[3])
  return 3
end
if redis.call('HGET', KEYS[1], 'owner') == ARGV[2] then
  redis.call('HSET', KEYS[1], 'owner', redis.call('ZRANGE', KEYS[2], 0, 0)[1])
end
return 0)");

// KEYS: league, members, removed, the removed player's leagues. ARGV: code, owner, player.
// Returns 0 removed, 1 no such league, 2 the caller is not its owner, 3 the player is not a
// member, 4 the owner named themselves.
const Script kRemoveMember(R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return 1 end
if redis.call('HGET', KEYS[1], 'owner') ~= ARGV[2] then return 2 end
if ARGV[2] == ARGV[3] then return 4 end
if not redis.call('ZSCORE', KEYS[2], ARGV[3]) then return 3 end
redis.call('ZREM', KEYS[2], ARGV[3])
redis.call('SREM', KEYS[4], ARGV[1])
redis.call('SADD', KEYS[3], ARGV[3])
return 0)");

[[noreturn]] void NoLeague() {
  Refuse(404, "no_league", "Bu kodla bir lig yok.");
}
[[noreturn]] void NotMember() {
  Refuse(404, "not_member", "Bu ligin üyesi değilsiniz.");
}
[[noreturn]] void TooManyLeagues() {
  Refuse(409, "too_many_leagues",
         "En çok " + std::to_string(leagues::kMaxLeaguesPerPlayer) + " lige üye olabilirsiniz.");
}

std::string PathCode(const Request& req) {
  std::optional<std::string> code = leagues::CleanCode(req.captures.at(1));
  if (!code) NoLeague();
  return *code;
}

// A league as its lists show it: code, name, members, and whether the caller owns it.
json LeagueJson(const std::string& code, const Reply& name, const Reply& owner,
                const Reply& members, const std::string& me) {
  return {{"code", code},
          {"name", name.kind == Reply::String ? name.str : ""},
          {"members", members.integer},
          {"owner", owner.kind == Reply::String && owner.str == me}};
}

json ReadLeague(Redis& redis, const std::string& code, const std::string& me) {
  std::vector<Reply> r = redis.Pipeline({{"HMGET", LeagueKey(code), "name", "owner"},
                                         {"ZCARD", MembersKey(code)}});
  for (const Reply& x : r) CheckReply(x);
  if (r[0].elements.at(0).nil()) NoLeague();
  return LeagueJson(code, r[0].elements[0], r[0].elements.at(1), r[1], me);
}

// The league's members in join order; refused unless the caller is one of them.
std::vector<std::string> MembersFor(Redis& redis, const std::string& code, const Context& c) {
  std::vector<Reply> r = redis.Pipeline({{"EXISTS", LeagueKey(code)},
                                         {"ZRANGE", MembersKey(code), "0", "-1"}});
  for (const Reply& x : r) CheckReply(x);
  if (r[0].integer == 0) NoLeague();
  std::vector<std::string> members;
  for (const Reply& m : r[1].elements) members.push_back(m.str);
  if (std::find(members.begin(), members.end(), c.player) == members.end()) NotMember();
  return members;
}

std::vector<std::string> Names(Redis& redis, const std::vector<std::string>& players) {
  std::vector<Command> names;
  for (const std::string& p : players) names.push_back({"HGET", PlayerKey(p), "name"});
  std::vector<Reply> got = names.empty() ? std::vector<Reply>{} : redis.Pipeline(names);
  std::vector<std::string> out;
  for (const Reply& r : got) out.push_back(r.kind == Reply::String ? r.str : "");
  return out;
}

Answer CreateLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string name = NameField(ParseBody(c));
  Redis& redis = Redis::ForThread();
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string code = leagues::DrawCode();
    Reply r = redis.Eval(kCreateLeague,
                         {LeagueKey(code), MembersKey(code), PlayerLeaguesKey(c.player)},
                         {code, name, c.player, std::to_string(c.nowMs),
                          std::to_string(leagues::kMaxLeaguesPerPlayer)});
    CheckReply(r);
    if (r.integer == 2) TooManyLeagues();
    if (r.integer == 0)
      return {201, Dump({{"code", code}, {"name", name}, {"members", 1}, {"owner", true}})};
  }
  throw std::runtime_error("no free league code after four draws");
}

Answer MyLeagues(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  Redis& redis = Redis::ForThread();
  Reply codes = redis.Run({"SMEMBERS", PlayerLeaguesKey(c.player)});
  CheckReply(codes);
  std::vector<Command> reads;
  for (const Reply& code : codes.elements) {
    reads.push_back({"HMGET", LeagueKey(code.str), "name", "owner"});
    reads.push_back({"ZCARD", MembersKey(code.str)});
    reads.push_back({"ZSCORE", MembersKey(code.str), c.player});
  }
  std::vector<Reply> got = reads.empty() ? std::vector<Reply>{} : redis.Pipeline(reads);
  for (const Reply& x : got) CheckReply(x);
  // The leagues in the order the player joined them.
  std::vector<std::pair<double, json>> rows;
  for (size_t i = 0; i < codes.elements.size(); ++i) {
    const Reply& head = got[3 * i];
    if (head.elements.at(0).nil()) continue;
    double joined = got[3 * i + 2].kind == Reply::String ? std::stod(got[3 * i + 2].str) : 0;
    rows.push_back({joined, LeagueJson(codes.elements[i].str, head.elements[0],
                                       head.elements.at(1), got[3 * i + 1], c.player)});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second["code"] < b.second["code"];
  });
  json out = json::array();
  for (auto& row : rows) out.push_back(std::move(row.second));
  return {200, Dump({{"leagues", out}})};
}

// Anyone with the code sees the league's name and size (to be offered the join); a member sees
// its members too.
Answer ShowLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Redis& redis = Redis::ForThread();
  json out = ReadLeague(redis, code, c.player);
  Reply in = redis.Run({"ZSCORE", MembersKey(code), c.player});
  CheckReply(in);
  out["member"] = !in.nil();
  if (!in.nil()) {
    std::vector<std::string> members = MembersFor(redis, code, c);
    Reply owner = redis.Run({"HGET", LeagueKey(code), "owner"});
    CheckReply(owner);
    std::vector<std::string> names = Names(redis, members);
    json list = json::array();
    for (size_t i = 0; i < members.size(); ++i) {
      json m = {{"player", members[i]}, {"name", names[i]}, {"tag", board::Tag(members[i])}};
      if (owner.kind == Reply::String && owner.str == members[i]) m["owner"] = true;
      if (members[i] == c.player) m["me"] = true;
      list.push_back(m);
    }
    out["list"] = list;
  }
  return {200, Dump(out)};
}

Answer JoinLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Redis& redis = Redis::ForThread();
  Reply r = redis.Eval(kJoinLeague,
                       {LeagueKey(code), MembersKey(code), RemovedKey(code),
                        PlayerLeaguesKey(c.player)},
                       {code, c.player, std::to_string(c.nowMs),
                        std::to_string(leagues::kMaxMembers),
                        std::to_string(leagues::kMaxLeaguesPerPlayer)});
  CheckReply(r);
  switch (r.integer) {
    case 0:
    case 5:  // a second join (a resend) is answered as the first
      return {200, Dump(ReadLeague(redis, code, c.player))};
    case 1:
      NoLeague();
    case 2:
      Refuse(409, "removed", "Bu ligden çıkarıldınız; yeniden katılamazsınız.");
    case 3:
      Refuse(409, "league_full",
             "Bu lig dolu: en çok " + std::to_string(leagues::kMaxMembers) + " üyesi olabilir.");
    default:
      TooManyLeagues();
  }
}

Answer LeaveLeague(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  Reply r = Redis::ForThread().Eval(kLeaveLeague,
                                    {LeagueKey(code), MembersKey(code), RemovedKey(code),
                                     PlayerLeaguesKey(c.player)},
                                    {code, c.player});
  CheckReply(r);
  if (r.integer == 1) NoLeague();
  if (r.integer == 2) NotMember();
  return {200, Dump({{"code", code}, {"left", true}, {"gone", r.integer == 3}})};
}

Answer RemoveMember(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  const std::string& target = c.req.captures.at(2);
  if (!IsLowerHex(target, 16)) NotMember();
  Reply r = Redis::ForThread().Eval(kRemoveMember,
                                    {LeagueKey(code), MembersKey(code), RemovedKey(code),
                                     PlayerLeaguesKey(target)},
                                    {code, c.player, target});
  CheckReply(r);
  switch (r.integer) {
    case 0:
      return {200, Dump({{"code", code}, {"removed", target}})};
    case 1:
      NoLeague();
    case 2:
      Refuse(409, "not_owner", "Üyeleri yalnızca ligi kuran çıkarabilir.");
    case 3:
      Refuse(404, "not_member", "Bu oyuncu ligin üyesi değil.");
    default:
      Refuse(422, "remove_self", "Kendinizi çıkarmak yerine ligden ayrılın.");
  }
}

// A member's try as a league's boards read it.
struct LeagueTry {
  std::string player, name;
  Try t;
  int64_t value = 0;
};

// The day's board of a league: every member's try of the puzzle, ranked by the daily's rule
// (score, then time, then the earlier submission), those the public board keeps off it
// included and marked, since friends can judge them.
Answer LeagueDay(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  int32_t puzzle = PathPuzzle(c.req, 2);
  Redis& redis = Redis::ForThread();
  std::vector<std::string> members = MembersFor(redis, code, c);
  json head = ReadLeague(redis, code, c.player);
  std::vector<Command> reads;
  for (const std::string& m : members) reads.push_back({"HGET", HistoryKey(m), std::to_string(puzzle)});
  std::vector<Reply> got = redis.Pipeline(reads);
  std::vector<std::string> names = Names(redis, members);
  const board::Rule rule = board::RuleOf(puzzle);
  std::vector<LeagueTry> tries;
  for (size_t i = 0; i < members.size(); ++i) {
    CheckReply(got[i]);
    if (got[i].kind != Reply::String) continue;
    std::optional<Try> t = ReadTry(got[i].str);
    if (!t) continue;
    std::optional<int64_t> v = board::Value(rule, t->score, t->secondsLeft, t->secondsUsed);
    tries.push_back({members[i], names[i], *t, v.value_or(-board::kValueBound)});
  }
  // A row kept before its time of acceptance was goes after the others of its value.
  auto at = [](const Try& t) { return t.at < 0 ? INT64_MAX : t.at; };
  std::sort(tries.begin(), tries.end(), [&](const LeagueTry& a, const LeagueTry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (at(a.t) != at(b.t)) return at(a.t) < at(b.t);
    return a.player < b.player;
  });
  json rows = json::array();
  for (size_t i = 0; i < tries.size(); ++i) {
    const Try& t = tries[i].t;
    json e = {{"rank", i + 1}, {"name", tries[i].name}, {"tag", board::Tag(tries[i].player)},
              {"score", t.score}};
    if (rule == board::Rule::TimeUsed)
      e["secondsUsed"] = t.secondsUsed >= 0 ? json(t.secondsUsed) : json(nullptr);
    else
      e["secondsLeft"] = t.secondsLeft;
    e["paced"] = t.paced;
    e["late"] = !t.inTime;
    e["ranked"] = t.Ranked();
    if (tries[i].player == c.player) e["me"] = true;
    rows.push_back(e);
  }
  head["puzzle"] = puzzle;
  head["players"] = tries.size();
  head["rows"] = rows;
  return {200, Dump(head)};
}

// The week's board of a league: the seven puzzles from the Monday of the named puzzle's week,
// each member's sum of their scores, a day not played counting 0. Summed here from the
// histories, so a member who joins on Thursday brings Monday's try along and one who leaves
// takes theirs away; ties go to the less time used over the week.
Answer LeagueWeek(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  std::string code = PathCode(c.req);
  int32_t puzzle = PathPuzzle(c.req, 2);
  const int32_t first = leagues::WeekStart(puzzle);
  Redis& redis = Redis::ForThread();
  std::vector<std::string> members = MembersFor(redis, code, c);
  json head = ReadLeague(redis, code, c.player);
  std::vector<Command> reads;
  for (const std::string& m : members) {
    Command hmget{"HMGET", HistoryKey(m)};
    for (int d = 0; d < leagues::kWeekDays; ++d) hmget.push_back(std::to_string(first + d));
    reads.push_back(hmget);
  }
  std::vector<Reply> got = redis.Pipeline(reads);
  std::vector<std::string> names = Names(redis, members);
  struct Row {
    size_t member;
    int64_t total = 0, seconds = 0;
    json days = json::array();
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < members.size(); ++i) {
    CheckReply(got[i]);
    Row row{i};
    for (int d = 0; d < leagues::kWeekDays; ++d) {
      const Reply& cell = got[i].elements.at(d);
      std::optional<Try> t;
      if (cell.kind == Reply::String) t = ReadTry(cell.str);
      if (!t) {
        row.days.push_back(nullptr);
        continue;
      }
      row.days.push_back(t->score);
      row.total += t->score;
      row.seconds += std::max(t->secondsUsed, 0);
    }
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    if (a.total != b.total) return a.total > b.total;
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return members[a.member] < members[b.member];
  });
  json out = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& p = members[rows[i].member];
    json e = {{"rank", i + 1},
              {"name", names[rows[i].member]},
              {"tag", board::Tag(p)},
              {"total", rows[i].total},
              {"days", rows[i].days}};
    if (p == c.player) e["me"] = true;
    out.push_back(e);
  }
  head["from"] = first;
  head["to"] = first + leagues::kWeekDays - 1;
  head["rows"] = out;
  return {200, Dump(head)};
}

std::string ErrorBody(const std::string& code, const std::string& message,
                      const std::string& detail = {}) {
  json j = {{"error", code}, {"message", message}};
  if (!detail.empty()) j["detail"] = detail;
  return Dump(j);
}

Response Json(int status, std::string body) {
  return Uncached(status, std::move(body), kJsonType);
}

// A body is read as JSON only when it says it is; parameters such as charset are allowed.
void CheckJsonType(const Request& req) {
  if (req.method != "POST" && req.method != "PUT") return;
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  type.erase(0, type.find_first_not_of(" \t"));
  type.erase(type.find_last_not_of(" \t") + 1);
  for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (type != "application/json")
    Refuse(415, "unsupported_media_type", "İstek gövdesi JSON olmalı (application/json).");
}

Response Answered(const Options& o, const Request& req, Answer (*handler)(Context&)) {
  Answer a;
  bool limited = false;
  try {
    CheckJsonType(req);
    Context c{o, req, NowMs(o, req), Address(o, req), {}};
    Redis::ForThread().ForgetWrites();
    a = handler(c);
    // What a success reports stored must be on a replica before it is reported.
    Redis::ForThread().ConfirmWrites(req.method != "GET" && a.first < 300);
  } catch (const Refused& r) {
    a = {r.status, ErrorBody(r.code, r.message, r.detail)};
    limited = r.status == 429;
    metrics::Refusal(r.code);
  } catch (const StoreDown& e) {
    metrics::Refusal("store_unavailable");
    Log(std::string("store_unavailable ") + e.what());
    a = {503, ErrorBody("store_unavailable",
                        "Kayıt deposuna şu an ulaşılamıyor; biraz sonra yeniden deneyin.")};
  } catch (const std::exception& e) {
    metrics::Refusal("internal_error");
    Log(std::string("internal_error ") + req.method + " " + req.path + ": " + e.what());
    a = {500, ErrorBody("internal_error", "Sunucuda beklenmeyen bir hata oluştu.")};
  }
  Response res = Json(a.first, std::move(a.second));
  if (limited) res.set_header("Retry-After", "60");
  return res;
}

// Every route of the API, in one table.
struct ApiRoute {
  const char* method;
  const char* name;
  std::regex path;
  Answer (*handler)(Context&);
};

const std::vector<ApiRoute>& Routes() {
  static const std::vector<ApiRoute> routes = [] {
    std::vector<ApiRoute> r;
    r.push_back({"POST", "/api/players", std::regex("/api/players"), CreatePlayer});
    r.push_back({"PUT", "/api/players/me", std::regex("/api/players/me"), Rename});
    r.push_back({"GET", "/api/players/me/history", std::regex("/api/players/me/history"), History});
    r.push_back({"POST", "/api/daily/start", std::regex("/api/daily/start"), Start});
    r.push_back({"POST", "/api/daily/submit", std::regex("/api/daily/submit"), Submit});
    r.push_back({"GET", "/api/daily/N/top", std::regex(R"(/api/daily/(\d+)/top)"), Top});
    r.push_back({"GET", "/api/daily/N/me", std::regex(R"(/api/daily/(\d+)/me)"), Mine});
    r.push_back({"POST", "/api/leagues", std::regex("/api/leagues"), CreateLeague});
    r.push_back({"GET", "/api/leagues", std::regex("/api/leagues"), MyLeagues});
    r.push_back({"GET", "/api/leagues/CODE", std::regex("/api/leagues/([A-Za-z0-9]+)"), ShowLeague});
    r.push_back({"POST", "/api/leagues/CODE/join", std::regex("/api/leagues/([A-Za-z0-9]+)/join"),
                 JoinLeague});
    r.push_back({"POST", "/api/leagues/CODE/leave",
                 std::regex("/api/leagues/([A-Za-z0-9]+)/leave"), LeaveLeague});
    r.push_back({"DELETE", "/api/leagues/CODE/members/PLAYER",
                 std::regex("/api/leagues/([A-Za-z0-9]+)/members/([0-9a-f]+)"), RemoveMember});
    r.push_back({"GET", "/api/leagues/CODE/day/N",
                 std::regex(R"(/api/leagues/([A-Za-z0-9]+)/day/(\d+))"), LeagueDay});
    r.push_back({"GET", "/api/leagues/CODE/week/N",
                 std::regex(R"(/api/leagues/([A-Za-z0-9]+)/week/(\d+))"), LeagueWeek});
    return r;
  }();
  return routes;
}

}  // namespace

bool IsApiPath(const std::string& path) {
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

Response HandleApi(Request req, const Options& o) {
  for (const ApiRoute& route : Routes()) {
    std::smatch m;
    if (req.method != route.method || !std::regex_match(req.path, m, route.path)) continue;
    req.captures.assign(m.begin(), m.end());
    Response res = Answered(o, req, route.handler);
    res.route = route.name;
    return res;
  }
  return ErrorResponse(404);
}

Response ErrorResponse(int status) {
  if (status == 413) return Json(413, ErrorBody("too_large", "İstek izin verilenden büyük."));
  if (status == 404) return Json(404, ErrorBody("not_found", "Böyle bir adres yok."));
  return Json(status, ErrorBody("bad_request", "İstek okunamadı."));
}

}  // namespace server
