#include "redis.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include "crypto.h"
#include "log.h"
#include "metrics.h"

namespace server {
namespace {

std::string g_where;
int g_timeoutMs = 1000;
std::vector<std::string> g_sentinels;
std::string g_master;
int g_waitReplicas = 0, g_waitMs = 100;
// The main Redis as Sentinel last named it, shared by the threads; empty: ask again.
std::mutex g_mainMutex;
std::string g_main;

redisContext* ConnectTo(const std::string& where, int timeoutMs, std::string& why) {
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  redisContext* c = nullptr;
  if (where.find('/') != std::string::npos) {
    c = redisConnectUnixWithTimeout(where.c_str(), tv);
  } else {
    auto colon = where.rfind(':');
    std::string host = colon == std::string::npos ? where : where.substr(0, colon);
    int port = colon == std::string::npos ? 6379 : std::atoi(where.c_str() + colon + 1);
    c = redisConnectWithTimeout(host.c_str(), port, tv);
  }
  if (!c || c->err) {
    why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, tv);
  return c;
}

// Asks the Sentinels in turn for the main Redis' address.
std::string AskSentinels() {
  std::string why = "no Sentinel answered";
  for (const std::string& s : g_sentinels) {
    std::string err;
    redisContext* c = ConnectTo(s, std::min(g_timeoutMs, 500), err);
    if (!c) {
      why = "Sentinel " + s + ": " + err;
      continue;
    }
    auto* r = static_cast<redisReply*>(
        redisCommand(c, "SENTINEL get-master-addr-by-name %s", g_master.c_str()));
    std::string found;
    if (r && r->type == REDIS_REPLY_ARRAY && r->elements == 2)
      found = std::string(r->element[0]->str, r->element[0]->len) + ":" +
              std::string(r->element[1]->str, r->element[1]->len);
    else
      why = "Sentinel " + s + " does not know " + g_master;
    if (r) freeReplyObject(r);
    redisFree(c);
    if (!found.empty()) return found;
  }
  metrics::RedisError();
  throw StoreDown("cannot find the main Redis " + g_master + ": " + why);
}

std::string MainAddress() {
  if (g_sentinels.empty()) return g_where;
  {
    std::lock_guard<std::mutex> lock(g_mainMutex);
    if (!g_main.empty()) return g_main;
  }
  std::string found = AskSentinels();
  std::lock_guard<std::mutex> lock(g_mainMutex);
  static std::string announced;
  if (announced != found) LogEvent(Level::Info, "redis_main", "address=" + found);
  announced = found;
  g_main = found;
  return found;
}

// How many replicas the main had connected when last asked (ROLE), and when: a main left with
// none (its replica promoted away, or lost) acknowledges on its own copy, as a lone Redis does,
// rather than refusing every write.
std::atomic<int> g_replicasSeen{-1};
std::atomic<int64_t> g_replicasSeenAtMs{0};

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The address stops being trusted: the next connection asks Sentinel again.
void ForgetMain(const std::string& address) {
  g_replicasSeen = -1;
  if (g_sentinels.empty()) return;
  std::lock_guard<std::mutex> lock(g_mainMutex);
  if (g_main == address) g_main.clear();
}

const std::set<std::string> kWriteVerbs = {"HSET", "SET",    "DEL",  "ZADD",   "HDEL",
                                           "INCR", "EXPIRE", "ZREM", "HINCRBY"};

// Copies the whole tree, arrays by recursion, so the caller can free the raw reply; a type without
// a case becomes Nil.
Reply Convert(const redisReply* r) {
  Reply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = Reply::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.kind = Reply::String;
      // The explicit length keeps values that contain zero bytes whole.
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = Reply::Error;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = Reply::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
      break;
    default:
      out.kind = Reply::Nil;
  }
  return out;
}

}  // namespace

Script::Script(std::string t, bool k) : text(std::move(t)), sha(Sha1Hex(text)), kept(k) {}

void Redis::Configure(const std::string& where, int timeoutMs) {
  g_where = where;
  g_timeoutMs = timeoutMs;
}

void Redis::ConfigureSentinel(const std::vector<std::string>& sentinels,
                              const std::string& master) {
  g_sentinels = sentinels;
  g_master = master;
  g_main.clear();
}

void Redis::ConfigureWait(int replicas, int ms) {
  g_waitReplicas = replicas;
  g_waitMs = ms;
}

Redis& Redis::ForThread() {
  thread_local Redis redis;
  return redis;
}

Redis::~Redis() {
  Drop();
}

void Redis::Drop() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

void Redis::Connect() {
  if (context_) return;
  std::string where = MainAddress(), why;
  redisContext* c = ConnectTo(where, g_timeoutMs, why);
  if (!c) {
    ForgetMain(where);
    metrics::RedisError();
    throw StoreDown("cannot connect to Redis at " + where + ": " + why);
  }
  context_ = c;
  address_ = where;
}

std::vector<Reply> Redis::Pipeline(const std::vector<Command>& commands) {
  // A connection kept from earlier calls may have died with a Redis since restarted or
  // demoted: it fails at once, before any command reaches a live main, so it is safe to send
  // again on a new one. (Were a reply lost after the command ran, the scripts answer a repeat
  // as the first call.)
  bool reused = context_ != nullptr;
  try {
    return Send(commands);
  } catch (const StoreDown&) {
    // A failure on a new connection is final, so a call makes at most two attempts.
    if (!reused) throw;
  }
  return Send(commands);
}

void Redis::ConfirmWrites(bool answersAWrite) {
  bool wrote = wrote_;
  wrote_ = false;
  if (g_waitReplicas <= 0 || (!wrote && !answersAWrite)) return;
  int want = g_waitReplicas;
  bool recent = SteadyMs() - g_replicasSeenAtMs < 1000;
  if (recent && g_replicasSeen >= 0) want = std::min(want, g_replicasSeen.load());
  if (want == 0) return;
  // WAIT counts this connection's own writes only, and the replication stream keeps their
  // order: a write of its own first covers whatever another connection stored before it (a
  // resend's first answer). Both go on one connection, never through Pipeline's second try on
  // a new one, which would confirm nothing.
  if (wrote && !context_) throw StoreDown("lost Redis before its write was confirmed");
  std::vector<Command> commands;
  if (!wrote) commands.push_back({"SET", "dv:ack", "1"});
  commands.push_back({"WAIT", std::to_string(want), std::to_string(g_waitMs)});
  std::vector<Reply> r = Send(commands);
  long long got = r.back().kind == Reply::Integer ? r.back().integer : 0;
  if (got >= want) return;
  // Fewer than asked: is that all the main has now?
  Reply role = Send({{"ROLE"}}).front();
  int connected = role.kind == Reply::Array && role.elements.size() >= 3
                      ? static_cast<int>(role.elements[2].elements.size())
                      : -1;
  g_replicasSeen = connected;
  g_replicasSeenAtMs = SteadyMs();
  if (connected >= 0 && got >= std::min(want, connected)) {
    LogEvent(Level::Warn, "replica_missing",
             "address=" + address_ + " connected=" + std::to_string(connected) +
                 " wanted=" + std::to_string(g_waitReplicas));
    return;
  }
  metrics::RedisError();
  throw StoreDown("no replica confirmed a write within " + std::to_string(g_waitMs) + " ms (" +
                  std::to_string(got) + " of " + std::to_string(want) + ")");
}

std::vector<Reply> Redis::Send(const std::vector<Command>& commands) {
  Connect();
  for (const Command& cmd : commands) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const std::string& a : cmd) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lens.data());
  }
  std::vector<Reply> replies;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
      std::string why = context_->errstr;
      // The rest of the pipeline's replies would arrive out of step: start afresh.
      Drop();
      ForgetMain(address_);
      metrics::RedisError();
      throw StoreDown("lost Redis at " + address_ + ": " + why);
    }
    auto* r = static_cast<redisReply*>(raw);
    replies.push_back(Convert(r));
    freeReplyObject(r);
  }
  for (const Reply& r : replies) {
    // A replica that was the main before a failover: nothing was written, so after asking
    // Sentinel again the commands may go to the new main.
    if (r.kind == Reply::Error && r.str.rfind("READONLY", 0) == 0) {
      Drop();
      ForgetMain(address_);
      metrics::RedisError();
      throw StoreDown("Redis at " + address_ + " is a replica now");
    }
  }
  for (const Command& cmd : commands)
    if (kWriteVerbs.count(cmd.front())) wrote_ = true;
  return replies;
}

Reply Redis::Run(const Command& command) {
  return Pipeline({command}).front();
}

Reply Redis::Eval(const Script& script, const std::vector<std::string>& keys,
                  const std::vector<std::string>& args) {
  auto call = [&](const std::string& verb, const std::string& body) {
    Command cmd{verb, body, std::to_string(keys.size())};
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    cmd.insert(cmd.end(), args.begin(), args.end());
    return Run(cmd);
  };
  Reply r = call("EVALSHA", script.sha);
  if (r.kind == Reply::Error && r.str.rfind("NOSCRIPT", 0) == 0) r = call("EVAL", script.text);
  if (script.kept && r.kind != Reply::Error) wrote_ = true;
  return r;
}

}  // namespace server
