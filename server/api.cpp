#include "api.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "crypto.h"
#include "bank/soru.h"
#include "driver/replay.h"
#include "game/gunluk.h"
#include "names.h"
#include "redis.h"

namespace server {

using nlohmann::json;

BoardValue DecodeBoardScore(int64_t composite) {
  int64_t value = composite >> kOrderBits;  // an arithmetic shift floors, as the order needs
  int64_t left = ((value % 1000) + 1000) % 1000;
  return {static_cast<int32_t>((value - left) / 1000), static_cast<int32_t>(left)};
}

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

// One line per event worth a look; never a secret, never a whole request.
void Log(const std::string& line) {
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  std::cerr << line << std::endl;
}

struct Context {
  const Options& o;
  const httplib::Request& req;
  int64_t nowMs;
  std::string address;
  std::string player;  // set by Authenticate
};

int64_t NowMs(const Options& o, const httplib::Request& req) {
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

std::string Address(const Options& o, const httplib::Request& req) {
  if (o.trustForwarded && req.has_header("X-Forwarded-For")) {
    // The balancer appends the peer it saw; earlier entries are the client's own word.
    std::string v = req.get_header_value("X-Forwarded-For");
    auto comma = v.rfind(',');
    std::string last = comma == std::string::npos ? v : v.substr(comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    if (!last.empty() && last.size() <= 64) return last;
  }
  return req.remote_addr;
}

int32_t TodaysPuzzle(int64_t nowMs) {
  std::time_t t = static_cast<std::time_t>(nowMs / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return gunluk::BulmacaNo(platform::LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900});
}

std::string UtcDay(int64_t nowMs) {
  std::time_t t = static_cast<std::time_t>(nowMs / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// ---- the keys ----
std::string PlayerKey(const std::string& p) {
  return "dv:player:" + p;
}
std::string BoardKey(int32_t n) {
  return "dv:board:" + std::to_string(n);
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
const Script kCount(R"(
local out = {}
for i, k in ipairs(KEYS) do
  local n = redis.call('INCR', k)
  if n == 1 then redis.call('EXPIRE', k, ARGV[i]) end
  out[i] = n
end
return out)");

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

// KEYS: submission, board, counter, history. ARGV: submission id, value, player, puzzle,
// score, seconds left. Returns {0, body} stored, {1, body} the same id's first answer, {2}
// another id already played, {3} the day's counter is spent.
const Script kSubmit(R"(
local prev = redis.call('HMGET', KEYS[1], 'id', 'body')
if prev[1] then
  if prev[1] == ARGV[1] then return {1, prev[2]} end
  return {2}
end
local n = redis.call('INCR', KEYS[3])
if n >= 268435456 then return {3} end
local c = tonumber(ARGV[2]) * 268435456 + (268435455 - n)
redis.call('ZADD', KEYS[2], string.format('%.0f', c), ARGV[3])
local rank = redis.call('ZREVRANK', KEYS[2], ARGV[3]) + 1
local players = redis.call('ZCARD', KEYS[2])
local body = '{"accepted":true,"puzzle":' .. ARGV[4] .. ',"score":' .. ARGV[5] ..
  ',"secondsLeft":' .. ARGV[6] .. ',"rank":' .. rank .. ',"players":' .. players .. '}'
redis.call('HSET', KEYS[1], 'id', ARGV[1], 'body', body)
redis.call('HSET', KEYS[4], ARGV[4], ARGV[5] .. ' ' .. ARGV[6])
return {0, body})");

void CheckReply(const Reply& r) {
  if (r.kind == Reply::Error) throw std::runtime_error("Redis refused a command: " + r.str);
}

// ---- checks ----
[[noreturn]] void RateLimited() {
  Refuse(429, "rate_limited", "Çok sık istek gönderildi; biraz bekleyip yeniden deneyin.");
}

void LimitAddress(Context& c) {
  std::string minute = std::to_string(c.nowMs / 60000);
  Reply r = Redis::ForThread().Eval(kCount, {"dv:rl:a:" + c.address + ":" + minute}, {"120"});
  CheckReply(r);
  if (r.elements.at(0).integer > c.o.perAddressPerMinute) RateLimited();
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
  std::string minute = std::to_string(c.nowMs / 60000);
  Reply n = Redis::ForThread().Eval(kCount, {"dv:rl:p:" + player + ":" + minute}, {"120"});
  CheckReply(n);
  if (n.elements.at(0).integer > c.o.perPlayerPerMinute) RateLimited();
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
  BoardValue value;
};

std::vector<Entry> ReadRange(const Reply& withScores) {
  std::vector<Entry> out;
  for (size_t i = 0; i + 1 < withScores.elements.size(); i += 2) {
    int64_t composite = static_cast<int64_t>(std::stod(withScores.elements[i + 1].str));
    out.push_back({withScores.elements[i].str, DecodeBoardScore(composite)});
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
    json e = {{"rank", firstRank + static_cast<int64_t>(i)},
              {"name", got[i].kind == Reply::String ? got[i].str : ""},
              {"score", entries[i].value.score},
              {"secondsLeft", entries[i].value.secondsLeft}};
    if (!me.empty() && entries[i].player == me) e["me"] = true;
    out.push_back(e);
  }
  return out;
}

int32_t PathPuzzle(const httplib::Request& req) {
  try {
    long long n = std::stoll(req.matches[1].str());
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
  Reply n = Redis::ForThread().Eval(kCount, {"dv:rl:new:" + c.address + ":" + UtcDay(c.nowMs)},
                                    {"172800"});
  CheckReply(n);
  if (n.elements.at(0).integer > c.o.playersPerAddressPerDay) RateLimited();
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
  replay::Result played = replay::RunJson(Dump(*log), {c.o.maxTicks, c.o.maxPresses});
  if (!played.ok) Refuse(422, "bad_log", "Oyun kaydı yeniden oynatılamadı.", played.error);
  int64_t value = int64_t{played.score} * 1000 + played.secondsLeft;
  if (value <= -kValueBound || value >= kValueBound)
    Refuse(422, "bad_log", "Oyunun puanı tablonun sınırları dışında.");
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
  if (elapsedMs > ownMs + c.o.lateBoundSeconds * 1000)
    Refuse(422, "too_late", "Oyun, başlangıcından çok sonra gönderildi.");

  Reply r = redis.Eval(
      kSubmit,
      {SubmissionKey(puzzle, c.player), BoardKey(puzzle), SeqKey(puzzle), HistoryKey(c.player)},
      {submission, std::to_string(value), c.player, std::to_string(puzzle), std::to_string(score),
       std::to_string(secondsLeft)});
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
      {{"ZCARD", BoardKey(puzzle)}, {"ZREVRANGE", BoardKey(puzzle), "0", "99", "WITHSCORES"}});
  for (const Reply& x : r) CheckReply(x);
  return {200, Dump({{"puzzle", puzzle},
                     {"players", r[0].integer},
                     {"top", EntriesJson(ReadRange(r[1]), 1, "")}})};
}

Answer Mine(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  int32_t puzzle = PathPuzzle(c.req);
  Redis& redis = Redis::ForThread();
  std::vector<Reply> r =
      redis.Pipeline({{"ZCARD", BoardKey(puzzle)}, {"ZREVRANK", BoardKey(puzzle), c.player}});
  for (const Reply& x : r) CheckReply(x);
  json out = {
      {"puzzle", puzzle}, {"players", r[0].integer}, {"rank", nullptr}, {"around", json::array()}};
  if (r[1].kind == Reply::Integer) {
    int64_t at = r[1].integer, from = std::max<int64_t>(0, at - 5);
    Reply range = redis.Run({"ZREVRANGE", BoardKey(puzzle), std::to_string(from),
                             std::to_string(at + 5), "WITHSCORES"});
    CheckReply(range);
    out["rank"] = at + 1;
    out["around"] = EntriesJson(ReadRange(range), from + 1, c.player);
  }
  return {200, Dump(out)};
}

Answer History(Context& c) {
  LimitAddress(c);
  Authenticate(c);
  Redis& redis = Redis::ForThread();
  Reply all = redis.Run({"HGETALL", HistoryKey(c.player)});
  CheckReply(all);
  struct Row {
    int32_t puzzle, score, secondsLeft;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i + 1 < all.elements.size(); i += 2) {
    Row row{};
    if (std::sscanf(all.elements[i + 1].str.c_str(), "%d %d", &row.score, &row.secondsLeft) != 2)
      continue;
    row.puzzle = std::atoi(all.elements[i].str.c_str());
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(),
            [](const Row& a, const Row& b) { return a.puzzle > b.puzzle; });
  std::vector<Command> ranks;
  for (const Row& row : rows) ranks.push_back({"ZREVRANK", BoardKey(row.puzzle), c.player});
  std::vector<Reply> got = ranks.empty() ? std::vector<Reply>{} : redis.Pipeline(ranks);
  json history = json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    history.push_back(
        {{"puzzle", rows[i].puzzle},
         {"score", rows[i].score},
         {"secondsLeft", rows[i].secondsLeft},
         {"rank", got[i].kind == Reply::Integer ? json(got[i].integer + 1) : json(nullptr)}});
  }
  return {200, Dump({{"history", history}})};
}

std::string ErrorBody(const std::string& code, const std::string& message,
                      const std::string& detail = {}) {
  json j = {{"error", code}, {"message", message}};
  if (!detail.empty()) j["detail"] = detail;
  return Dump(j);
}

httplib::Server::Handler Route(const Options& o, Answer (*handler)(Context&)) {
  return [&o, handler](const httplib::Request& req, httplib::Response& res) {
    Answer a;
    try {
      Context c{o, req, NowMs(o, req), Address(o, req), {}};
      a = handler(c);
    } catch (const Refused& r) {
      a = {r.status, ErrorBody(r.code, r.message, r.detail)};
      if (r.status == 429) res.set_header("Retry-After", "60");
    } catch (const StoreDown& e) {
      Log(std::string("store_unavailable ") + e.what());
      a = {503, ErrorBody("store_unavailable",
                          "Kayıt deposuna şu an ulaşılamıyor; biraz sonra yeniden deneyin.")};
    } catch (const std::exception& e) {
      Log(std::string("internal_error ") + req.method + " " + req.path + ": " + e.what());
      a = {500, ErrorBody("internal_error", "Sunucuda beklenmeyen bir hata oluştu.")};
    }
    res.status = a.first;
    res.set_header("Cache-Control", "no-store");
    res.set_content(a.second, kJsonType);
  };
}

}  // namespace

void InstallApi(httplib::Server& svr, const Options& o) {
  svr.Post("/api/players", Route(o, CreatePlayer));
  svr.Put("/api/players/me", Route(o, Rename));
  svr.Get("/api/players/me/history", Route(o, History));
  svr.Post("/api/daily/start", Route(o, Start));
  svr.Post("/api/daily/submit", Route(o, Submit));
  svr.Get(R"(/api/daily/(\d+)/top)", Route(o, Top));
  svr.Get(R"(/api/daily/(\d+)/me)", Route(o, Mine));
  // Whatever the library refused before a handler ran (a body over the bound, no such route)
  // gets a JSON error too.
  svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413) {
      res.set_content(ErrorBody("too_large", "İstek izin verilenden büyük."), kJsonType);
    } else if (res.status == 404) {
      res.set_content(ErrorBody("not_found", "Böyle bir adres yok."), kJsonType);
    } else {
      res.set_content(ErrorBody("bad_request", "İstek okunamadı."), kJsonType);
    }
  });
}

}  // namespace server
