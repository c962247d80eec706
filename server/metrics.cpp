/*
 * Keeps counters and latency histograms in the process's memory and renders them as one page of
 * Prometheus text. The recording functions may run on several threads at once: they update shared
 * maps and totals under one mutex. Text holds the same mutex while it builds the page, so a
 * request's count and its latency appear together or not at all. The gauge of open connections
 * stands apart, an atomic that moves without the lock.
 */
#include "metrics.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>

namespace server::metrics {
namespace {

// Bucket bounds in seconds, from a cached board read to a slow replay behind a synced write.
constexpr std::array<double, 12> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                            0.05,   0.1,   0.25,   0.5,   1,    2.5};

struct Histogram {
  std::array<long, kBounds.size()> buckets{};
  long count = 0;
  double sum = 0;
  void Add(double s) {
    // Buckets are cumulative, as Prometheus expects: a value raises each bucket whose bound is at
    // or above it. 0.03 s raises the six from 0.05 to 2.5; 3 s raises none and shows only in the
    // count and sum.
    for (size_t i = 0; i < kBounds.size(); ++i)
      if (s <= kBounds[i]) ++buckets[i];
    ++count;
    sum += s;
  }
};

std::mutex g_mutex;
std::map<std::pair<std::string, int>, long> g_requests;
std::map<std::string, Histogram> g_latency;
std::map<std::string, long> g_refusals;
Histogram g_replays;
long g_redisErrors = 0;
std::atomic<long> g_open{0};

// Nine significant digits without trailing zeros keep the bounds short as labels: 0.0005 stays
// 0.0005, where std::to_string would give 0.000500.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

void WriteHistogram(std::string& out, const std::string& name, const std::string& labels,
                    const Histogram& h) {
  std::string sep = labels.empty() ? "" : ",";
  for (size_t i = 0; i < kBounds.size(); ++i)
    out += name + "_bucket{" + labels + sep + "le=\"" + Number(kBounds[i]) + "\"} " +
           std::to_string(h.buckets[i]) + "\n";
  // The last bucket is the count itself, so values above 2.5 s are covered too.
  out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.count) + "\n";
  std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out += name + "_sum" + braces + " " + Number(h.sum) + "\n";
  out += name + "_count" + braces + " " + std::to_string(h.count) + "\n";
}

}  // namespace

void Request(const std::string& route, int status, double seconds) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A pair seen for the first time starts at zero, because operator[] creates it. Nothing removes
  // entries, so each distinct route costs memory and lines on the page until the process ends.
  ++g_requests[{route, status}];
  g_latency[route].Add(seconds);
}

void Refusal(const std::string& code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_refusals[code];
}

void Replay(double seconds) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_replays.Add(seconds);
}

void RedisError() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_redisErrors;
}

void ConnectionOpened() {
  ++g_open;
}
void ConnectionClosed() {
  --g_open;
}
long OpenConnections() {
  return g_open.load();
}

std::string Text() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string out;
  out += "# HELP dorvanti_requests_total Requests answered, by route and status.\n";
  out += "# TYPE dorvanti_requests_total counter\n";
  for (const auto& [key, n] : g_requests)
    out += "dorvanti_requests_total{route=\"" + key.first + "\",status=\"" +
           std::to_string(key.second) + "\"} " + std::to_string(n) + "\n";
  out += "# HELP dorvanti_request_seconds Time from a request read to its answer ready.\n";
  out += "# TYPE dorvanti_request_seconds histogram\n";
  for (const auto& [route, h] : g_latency)
    WriteHistogram(out, "dorvanti_request_seconds", "route=\"" + route + "\"", h);
  out += "# HELP dorvanti_refusals_total Requests refused, by error code.\n";
  out += "# TYPE dorvanti_refusals_total counter\n";
  for (const auto& [code, n] : g_refusals)
    out += "dorvanti_refusals_total{code=\"" + code + "\"} " + std::to_string(n) + "\n";
  out += "# HELP dorvanti_replay_seconds Replays of submitted games and their time.\n";
  out += "# TYPE dorvanti_replay_seconds histogram\n";
  WriteHistogram(out, "dorvanti_replay_seconds", "", g_replays);
  out += "# HELP dorvanti_redis_errors_total Redis connections lost or refused.\n";
  out += "# TYPE dorvanti_redis_errors_total counter\n";
  out += "dorvanti_redis_errors_total " + std::to_string(g_redisErrors) + "\n";
  out += "# HELP dorvanti_open_connections Client connections open now.\n";
  out += "# TYPE dorvanti_open_connections gauge\n";
  out += "dorvanti_open_connections " + std::to_string(g_open.load()) + "\n";
  return out;
}

}  // namespace server::metrics
