#include "redis.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <cstdio>

#include "crypto.h"
#include "metrics.h"

namespace server {
namespace {

std::string g_where;
int g_timeoutMs = 1000;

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

Script::Script(std::string t) : text(std::move(t)), sha(Sha1Hex(text)) {}

void Redis::Configure(const std::string& where, int timeoutMs) {
  g_where = where;
  g_timeoutMs = timeoutMs;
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
  timeval tv{g_timeoutMs / 1000, (g_timeoutMs % 1000) * 1000};
  redisContext* c = nullptr;
  if (g_where.find('/') != std::string::npos) {
    c = redisConnectUnixWithTimeout(g_where.c_str(), tv);
  } else {
    auto colon = g_where.rfind(':');
    std::string host = colon == std::string::npos ? g_where : g_where.substr(0, colon);
    int port = colon == std::string::npos ? 6379 : std::atoi(g_where.c_str() + colon + 1);
    c = redisConnectWithTimeout(host.c_str(), port, tv);
  }
  if (!c || c->err) {
    std::string why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    metrics::RedisError();
    throw StoreDown("cannot connect to Redis at " + g_where + ": " + why);
  }
  redisSetTimeout(c, tv);
  context_ = c;
}

std::vector<Reply> Redis::Pipeline(const std::vector<Command>& commands) {
  // A connection kept from earlier calls may have died with a Redis since restarted: it fails
  // at once, before any command reaches a live Redis, so it is safe to send again on a new one.
  // (Were a reply lost after the command ran, the scripts answer a repeat as the first call.)
  bool reused = context_ != nullptr;
  try {
    return Send(commands);
  } catch (const StoreDown&) {
    if (!reused) throw;
  }
  return Send(commands);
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
      metrics::RedisError();
      throw StoreDown("lost Redis at " + g_where + ": " + why);
    }
    auto* r = static_cast<redisReply*>(raw);
    replies.push_back(Convert(r));
    freeReplyObject(r);
  }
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
  return r;
}

}  // namespace server
