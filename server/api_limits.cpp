// The rate limits: a token bucket per address, per player and for new players per address,
// kept in Redis so that every process shares them.
#include "api_internal.h"

namespace server::api {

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

}  // namespace server::api
