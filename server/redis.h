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
  explicit Script(std::string text);
  std::string text;
  std::string sha;  // SHA-1 of the text, as Redis names its scripts
};

class Redis {
 public:
  // WHERE is HOST:PORT or a unix socket's path.
  static void Configure(const std::string& where, int timeoutMs);
  // The calling thread's connection, opened on first use.
  static Redis& ForThread();

  ~Redis();
  Reply Run(const Command& command);
  // Sends all commands at once and reads their replies in order (one round trip).
  std::vector<Reply> Pipeline(const std::vector<Command>& commands);
  Reply Eval(const Script& script, const std::vector<std::string>& keys,
             const std::vector<std::string>& args);

 private:
  std::vector<Reply> Send(const std::vector<Command>& commands);
  void Connect();
  void Drop();
  redisContext* context_ = nullptr;
};

}  // namespace server
