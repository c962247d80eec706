// The daily's two calls: the start token of a scored try, and its submission, proven by its
// replay and stored once (a resend with the same id gets the first answer).
#include "api_internal.h"

#include "bank/soru.h"
#include "board.h"
#include "crypto.h"

namespace server::api {

constexpr int kStartTtlSeconds = 3 * 24 * 3600;

std::string SeqKey(int32_t n) {
  return "dv:seq:" + std::to_string(n);
}
std::string StartKey(int32_t n, const std::string& p) {
  return "dv:start:" + std::to_string(n) + ":" + p;
}
std::string SubmissionKey(int32_t n, const std::string& p) {
  return "dv:sub:" + std::to_string(n) + ":" + p;
}

// The scripts: each one request's writes, all or none.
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

  const Proof proof = Prove(c, *log, puzzle, score, secondsLeft);
  const replay::Result& played = proof.played;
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
      {submission, std::to_string(proof.value), c.player, std::to_string(puzzle), TryRow(t),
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

}  // namespace server::api
