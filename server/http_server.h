// The server's HTTP side on Boost.Beast over Asio: every connection is a few hundred bytes of
// state on a handful of I/O threads, never a thread of its own, so thousands of idle or slow
// connections cost memory rather than workers. The API's handlers (which block on Redis and
// replay games) run on a pool of worker threads the size of the machine's cores.
#pragma once
#include <memory>
#include <string>

#include "options.h"

namespace server {

class HttpServer {
 public:
  explicit HttpServer(const Options& options);
  ~HttpServer();
  // Binds the listen address (and the metrics one, if any); false with the reason if it cannot.
  bool Bind(std::string& why);
  int Port() const;
  int MetricsPort() const;  // 0: no metrics listener
  // Serves until SIGTERM or SIGINT, then stops taking connections, finishes the requests in
  // flight (bounded by --drain-seconds) and returns 0.
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Raises the soft open-file limit to the hard one; returns the limit now in force.
long RaiseOpenFileLimit();

}  // namespace server
