// dorvanti-server: the browser game's files and the online daily board's API, all state in
// Redis. See README, "Online daily board server".
#include <csignal>
#include <iostream>

#include "http_server.h"
#include "log.h"
#include "options.h"
#include "redis.h"

int main(int argc, char** argv) {
  std::string out, err;
  int exitCode;
  server::Options o = server::ParseOptions({argv + 1, argv + argc}, out, err, exitCode);
  if (exitCode >= 0) {
    std::cout << out;
    std::cerr << err;
    return exitCode;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Ten thousand connections need more than the usual soft limit of 1,024 descriptors.
  long files = server::RaiseOpenFileLimit();
  server::LogEvent(server::Level::Info, "open_files",
                   "limit=" + (files < 0 ? std::string("unlimited") : std::to_string(files)));
  server::Redis::Configure(o.redis, o.redisTimeoutMs);
  if (!o.redisSentinels.empty()) server::Redis::ConfigureSentinel(o.redisSentinels, o.redisMaster);
  server::Redis::ConfigureWait(o.redisWaitReplicas, o.redisWaitMs);

  server::HttpServer http(o);
  std::string why;
  if (!http.Bind(why)) {
    std::cerr << "dorvanti-server: " << why << "\n";
    return 1;
  }
  // Scripts wait for these lines to learn the ports.
  if (http.MetricsPort())
    std::cout << "metrics on http://" << o.metricsListen.substr(0, o.metricsListen.rfind(':'))
              << ":" << http.MetricsPort() << "/metrics" << std::endl;
  std::cout << "listening on http://" << o.listen << ":" << http.Port() << std::endl;
  return http.Run();
}
