/*
 * Turns the command line into an Options value, starting from the defaults and overwriting a field
 * for each option given. A table maps each option that takes a value to a setter, which parses the
 * text, checks its range and stores it; the two switches and --help are handled before the table
 * is consulted. The first bad argument ends parsing with a message and exit code 2. Rules that
 * span several options are applied after the loop, so the order of the options doesn't matter to
 * them.
 */
#include "options.h"

#include <charconv>
#include <functional>
#include <map>

namespace server {
namespace {

// The defaults quoted here are plain text, repeated from the Options fields and the rule for
// --redis-wait at the end of ParseOptions; a default changed there must be changed here by hand.
const char* kUsage =
    R"(usage: dorvanti-server [OPTION...]
Serves the browser game and the online daily board's API (/api/), keeping every state in Redis.

  --listen ADDR            address to listen on (default 127.0.0.1)
  --port N                 port (default 8080; 0 picks a free one and prints it)
  --redis WHERE            Redis as HOST:PORT or the path of a unix socket
                           (default 127.0.0.1:6379)
  --redis-timeout-ms N     connect and command timeout for Redis (default 1000)
  --redis-sentinel LIST    ask these Sentinels (HOST:PORT,HOST:PORT,...) for the main Redis,
                           and again after a failover (needs --redis-master)
  --redis-master NAME      the main's name in Sentinel
  --redis-wait N           replicas a write must reach before it is acknowledged (WAIT N);
                           default 1 with --redis-sentinel, otherwise 0
  --redis-wait-ms N        how long to wait for them; longer answers 503 (default 100)
  --site DIR               the browser game's site folder, served at / (default: none)
  --metrics-listen HOST:PORT
                           serve GET /metrics (Prometheus' text format) there, apart from
                           the site and the API (default: none; port 0 picks a free one)
  --threads N              worker threads for the API, each with its own Redis connection
                           (default 0: one per core)
  --io-threads N           threads reading and writing connections (default 2)
  --keep-alive-max N       requests on one kept-alive connection (default 100)
  --keep-alive-timeout S   seconds an idle kept-alive connection stays open (default 5)
  --header-timeout S       seconds a request's header may take to arrive (default 10)
  --request-timeout S      seconds its body may take, and its answer's write (default 30)
  --drain-seconds S        on SIGTERM, how long requests in flight may take (default 10)
  --max-body BYTES         largest request body (default 65536); larger gets 413
  --max-ticks N            longest game a replay runs, in ticks of 0.02 s (default 60000)
  --max-presses N          most presses a replay takes (default 4000)
  --player-rate N          calls per minute under one player's name (default 30)
  --address-rate N         API calls per minute from one address (default 600)
  --players-per-address N  players created per address per UTC day (default 20)
  --early-slack S          seconds a submission may arrive before its game's own duration
                           has passed since its start token (default 2)
  --late-bound S           seconds after its own duration a try still ranks; later ones are
                           kept off the board (default 45)
  --trust-forwarded        take the player's address from X-Forwarded-For (behind a balancer)
  --test-clock             honour the X-Dorvanti-Clock header (ms since 1970) as the server's
                           time; for tests only
  --help                   this text
)";

// The whole string must be a number within lo and hi, both included. std::from_chars takes no
// leading space or plus sign and reports overflow as an error, and the end pointer catches
// leftovers: "80x" stops at the x and fails. The range is tested last because v may be unset when
// parsing fails.
bool ToInt(const std::string& s, long long lo, long long hi, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// std::stod throws on empty or overflowing text, which counts as invalid here, and `used` exposes
// trailing characters such as the s in "5s". NaN fails both comparisons, so it is refused too. v
// is written before the range check and may hold a refused value when this returns false.
bool ToDouble(const std::string& s, double lo, double hi, double& v) {
  try {
    size_t used = 0;
    v = std::stod(s, &used);
    return used == s.size() && v >= lo && v <= hi;
  } catch (...) {
    return false;
  }
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args, std::string& out, std::string& err,
                     int& exitCode) {
  Options o;
  // Stays -1 unless parsing ends early; main goes on to start the server only when it is negative.
  exitCode = -1;
  // Each setter keeps a reference into `o`, so the table must not outlive it. The cast to the
  // field's type doesn't check anything: the bounds given in the table have to fit that type.
  auto intOpt = [](auto& field, long long lo, long long hi) {
    return std::function<bool(const std::string&)>([&field, lo, hi](const std::string& s) {
      long long v;
      if (!ToInt(s, lo, hi, v)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(v);
      return true;
    });
  };
  auto secondsOpt = [](double& field) {
    return std::function<bool(const std::string&)>(
        [&field](const std::string& s) { return ToDouble(s, 0, 86400, field); });
  };
  auto textOpt = [](std::string& field) {
    return std::function<bool(const std::string&)>([&field](const std::string& s) {
      field = s;
      return !s.empty();
    });
  };
  const std::map<std::string, std::function<bool(const std::string&)>> valued = {
      {"--listen", textOpt(o.listen)},
      {"--port", intOpt(o.port, 0, 65535)},
      {"--redis", textOpt(o.redis)},
      {"--redis-timeout-ms", intOpt(o.redisTimeoutMs, 1, 60000)},
      {"--redis-sentinel", std::function<bool(const std::string&)>([&o](const std::string& s) {
         // Clearing first makes a repeated option replace the earlier list instead of adding to
         // it.
         o.redisSentinels.clear();
         size_t from = 0;
         // The comparison is <= so that a trailing comma is noticed: for "a:1," the second pass
         // starts at 4, the string's size, finds an empty item and refuses the list. Items need a
         // colon, but the host and port around it aren't checked here.
         while (from <= s.size()) {
           size_t comma = s.find(',', from);
           std::string one =
               s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
           if (one.empty() || one.rfind(':') == std::string::npos) return false;
           o.redisSentinels.push_back(one);
           if (comma == std::string::npos) break;
           from = comma + 1;
         }
         return !o.redisSentinels.empty();
       })},
      {"--redis-master", textOpt(o.redisMaster)},
      {"--redis-wait", intOpt(o.redisWaitReplicas, 0, 100)},
      {"--redis-wait-ms", intOpt(o.redisWaitMs, 1, 60000)},
      {"--site", textOpt(o.site)},
      {"--metrics-listen", textOpt(o.metricsListen)},
      {"--threads", intOpt(o.threads, 0, 1024)},
      {"--io-threads", intOpt(o.ioThreads, 1, 64)},
      {"--header-timeout", intOpt(o.headerTimeoutSeconds, 1, 3600)},
      {"--request-timeout", intOpt(o.requestTimeoutSeconds, 1, 3600)},
      {"--drain-seconds", secondsOpt(o.drainSeconds)},
      {"--keep-alive-max", intOpt(o.keepAliveMax, 1, 1000000)},
      {"--keep-alive-timeout", intOpt(o.keepAliveSeconds, 1, 3600)},
      {"--max-body", intOpt(o.maxBody, 1024, 64 * 1024 * 1024)},
      {"--max-ticks", intOpt(o.maxTicks, 1, 10000000)},
      {"--max-presses", intOpt(o.maxPresses, 1, 1000000)},
      {"--player-rate", intOpt(o.perPlayerPerMinute, 1, 100000000)},
      {"--address-rate", intOpt(o.perAddressPerMinute, 1, 100000000)},
      {"--players-per-address", intOpt(o.playersPerAddressPerDay, 1, 100000000)},
      {"--early-slack", secondsOpt(o.earlySlackSeconds)},
      {"--late-bound", secondsOpt(o.lateBoundSeconds)},
  };
  // Arguments are taken left to right, so a repeated option keeps its last value, and --help wins
  // only if nothing before it was wrong.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      out = kUsage;
      exitCode = 0;
      return o;
    }
    if (a == "--trust-forwarded") {
      o.trustForwarded = true;
      continue;
    }
    if (a == "--test-clock") {
      o.testClock = true;
      continue;
    }
    auto it = valued.find(a);
    if (it == valued.end()) {
      err = "dorvanti-server: unknown option " + a + " (see --help)\n";
      exitCode = 2;
      return o;
    }
    // The test for a last argument must come first, as it guards the read of args[i + 1]. Whatever
    // follows is taken as the value, even if it looks like an option.
    if (i + 1 == args.size() || !it->second(args[i + 1])) {
      err = "dorvanti-server: " + a + " needs a valid value (see --help)\n";
      exitCode = 2;
      return o;
    }
    // Steps over the value just consumed, which would otherwise be read as an option.
    ++i;
  }
  // True when exactly one of the two was given.
  if (o.redisSentinels.empty() != o.redisMaster.empty()) {
    err = "dorvanti-server: --redis-sentinel and --redis-master go together (see --help)\n";
    exitCode = 2;
    return o;
  }
  // A negative count means the option was not given, since its setter accepts nothing below 0.
  // Sentinel alone therefore yields 1, while Sentinel with an explicit --redis-wait 0 keeps 0.
  // Deciding this inside the loop would miss a --redis-sentinel that comes later.
  if (o.redisWaitReplicas < 0) o.redisWaitReplicas = o.redisSentinels.empty() ? 0 : 1;
  return o;
}

}  // namespace server
