// Everything the server can be told on its command line, with the defaults a single machine
// starts with. Limits live here, in one table, so the handlers only compare against them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct Options {
  std::string listen = "127.0.0.1";
  int port = 8080;  // 0: any free port; the chosen one is printed on standard output
  std::string redis = "127.0.0.1:6379";  // HOST:PORT, or the path of a unix socket
  int redisTimeoutMs = 1000;
  // Sentinel's HOST:PORT list and the main's name there; none: `redis` is the main.
  std::vector<std::string> redisSentinels;
  std::string redisMaster;
  int redisWaitReplicas = -1;  // replicas a write must reach; -1: one with Sentinel, else none
  int redisWaitMs = 100;
  std::string site;           // the browser game's folder, served at /; none: the API alone
  std::string metricsListen;  // HOST:PORT of the Prometheus listener; none: no metrics
  int threads = 0;            // workers for the API's handlers (replays, Redis); 0: one per core
  int ioThreads = 2;          // threads reading and writing the connections
  int keepAliveMax = 100;
  int keepAliveSeconds = 5;        // an idle kept-alive connection is closed after this
  int headerTimeoutSeconds = 10;   // a request's header, from its connection or first byte
  int requestTimeoutSeconds = 30;  // a request's body, and writing its answer
  double drainSeconds = 10;        // how long SIGTERM waits for the requests in flight

  // Limits (the handlers' checks compare against these and nothing else).
  size_t maxBody = 64 * 1024;
  int32_t maxTicks = 60000;
  int32_t maxPresses = 4000;
  int perPlayerPerMinute = 30;    // every call made under a player's name
  int perAddressPerMinute = 600;  // every API call from one address
  int playersPerAddressPerDay = 20;
  double earlySlackSeconds = 2.0;  // a client's clock and the network may run a little ahead
  // How long after its own duration a try still ranks: the network and the client's resends
  // (2, 4, 8 and 16 s apart, each up to 13 s long) need no more; a later try is kept unranked.
  double lateBoundSeconds = 45.0;

  // Behind a load balancer the peer is the balancer; its X-Forwarded-For names the player.
  bool trustForwarded = false;
  // Tests steer the clock per request with the X-Dorvanti-Clock header (ms since 1970);
  // honoured only with this flag, never in production.
  bool testClock = false;
};

// Parses the command line. On --help prints the usage to `out` and sets `exitCode` 0; on a bad
// option prints why to `err` and sets it 2; otherwise leaves it -1.
Options ParseOptions(const std::vector<std::string>& args, std::string& out, std::string& err,
                     int& exitCode);

}  // namespace server
