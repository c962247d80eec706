// The server's counters for an operator, written out in Prometheus' text format (simple enough
// to write by hand; Debian has no client library for it).
#pragma once
#include <string>

namespace server::metrics {

// One answered request: its route's name (the API's pattern, "site" or "other"), its status and
// how long it took from its last byte in to its answer ready.
void Request(const std::string& route, int status, double seconds);
// A refusal's error code (rate_limited, bad_log, store_unavailable, …).
void Refusal(const std::string& code);
void Replay(double seconds);
void RedisError();
void ConnectionOpened();
void ConnectionClosed();
long OpenConnections();

std::string Text();

}  // namespace server::metrics
