// The players: made with a secret only its client knows (the board keeps its hash), renamed,
// and recognised by it on every request that acts for one.
#include "api_internal.h"

#include <stdexcept>

#include "crypto.h"

namespace server::api {

// The prefix keeps the player hashes apart from the board and rate-limit keys in the same Redis.
std::string PlayerKey(const std::string& p) {
  return "dv:player:" + p;
}

// Check and write are one script, so two requests drawing the same id cannot both claim it; 0
// means it was taken.
const Script kCreatePlayer(R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'secret', ARGV[1], 'name', ARGV[2], 'created', ARGV[3])
return 1)");

// Expects "Bearer ", 16 hex digits of player id, a colon and 32 of secret, and checks that shape
// before asking Redis. c.player is set only once the hashes agree, so the handler may act on it.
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
  // Charged after the secret matched, so a caller who knows just the id cannot use up the player's
  // requests.
  if (!WithinRate(c, "dv:rl:p:" + player, c.o.perPlayerPerMinute, 60000)) RateLimited();
}

Answer CreatePlayer(Context& c) {
  LimitAddress(c);
  json body = ParseBody(c);
  std::string secret = HexField(body, "secret", 32);
  std::string name = NameField(body);
  // Taken after the fields are read, so a malformed body costs none of the day's new players.
  if (!WithinRate(c, "dv:rl:new:" + c.address, c.o.playersPerAddressPerDay, 86400000))
    RateLimited();
  // Eight random bytes give the 16 digits Authenticate expects; a taken id leads to another draw.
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

}  // namespace server::api
