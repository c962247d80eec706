// Redis for the request handlers: one connection per worker thread (hiredis contexts are not
// thread-safe), commands sent as argument vectors so no value is ever parsed as syntax, and
// scripts run by their SHA with the text sent again when Redis has forgotten it (a restart).
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace server {

// Redis could not be reached or dropped the connection: the caller answers 503, and the
// thread's next command connects again.
struct StoreDown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Reply {
  enum Kind { Nil, Integer, String, Array, Error } kind = Nil;
  long long integer = 0;
  std::string str;  // a string, status or error text
  std::vector<Reply> elements;

  bool nil() const { return kind == Nil; }
};

using Command = std::vector<std::string>;

struct Script {
  // `kept`: what the script writes must reach a replica before its request is answered (the
  // rate limits' buckets need not).
  explicit Script(std::string text, bool kept = true);
  std::string text;
  std::string sha;  // SHA-1 of the text, as Redis names its scripts
  bool kept;
};

class Redis {
 public:
  // WHERE is HOST:PORT or a unix socket's path.
  static void Configure(const std::string& where, int timeoutMs);
  // The main Redis as Sentinel names it: asked of the first Sentinel of `sentinels` (HOST:PORT
  // each) that answers, and asked again when the connection is lost or the server it names
  // answers as a replica (a failover). Replaces the address given to Configure.
  static void ConfigureSentinel(const std::vector<std::string>& sentinels,
                                const std::string& master);
  // Writes count only once `replicas` replicas have them (WAIT replicas ms); 0: no waiting.
  static void ConfigureWait(int replicas, int ms);
  // The calling thread's connection, opened on first use.
  static Redis& ForThread();

  ~Redis();
  Reply Run(const Command& command);
  // Sends all commands at once and reads their replies in order (one round trip).
  std::vector<Reply> Pipeline(const std::vector<Command>& commands);
  Reply Eval(const Script& script, const std::vector<std::string>& keys,
             const std::vector<std::string>& args);

  // Before a request's answer: when it wrote something kept since the last call (or when
  // `answersAWrite`, an answer that reports a write stored earlier, such as a resend's first
  // answer), waits for the replicas (see ConfigureWait) and throws StoreDown if they do not
  // confirm it in time.
  void ConfirmWrites(bool answersAWrite);
  // Forgets the writes of a request whose answer is not sent as a success either way.
  void ForgetWrites() { wrote_ = false; }

 private:
  std::vector<Reply> Send(const std::vector<Command>& commands);
  void Connect();
  void Drop();
  redisContext* context_ = nullptr;
  std::string address_;  // where context_ is connected
  bool wrote_ = false;
};

}  // namespace server
