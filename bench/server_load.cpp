// A load run against running dorvanti-server processes on loopback: players made and started
// first, then every submission of one honest game timed from the moment it was due (so a slow
// answer delays no later measurement). Prints the throughput and the latencies.
//
//   dorvanti_server_load GAME.json URL [URL...] [--submissions N] [--clients N] [--rate N]
// GAME.json is one line of the headless driver's `play` output with its log. --rate 0 (the
// default) sends as fast as the clients can; otherwise N submissions per second.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bank/soru.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

std::string Hex(std::mt19937_64& rng, int bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < bytes * 2; ++i) s += d[rng() & 15];
  return s;
}

struct Prepared {
  std::string auth, body;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dorvanti_server_load GAME.json URL [URL...] [--submissions N]"
                 " [--clients N] [--rate N]\n";
    return 2;
  }
  std::ifstream gameFile(argv[1]);
  json game = json::parse(gameFile, nullptr, false);
  if (game.is_discarded() || !game.contains("log")) {
    std::cerr << "no game with a log in " << argv[1] << "\n";
    return 2;
  }
  std::vector<std::string> urls;
  int submissions = 20000, clients = 64;
  double rate = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--submissions" && i + 1 < argc)
      submissions = std::atoi(argv[++i]);
    else if (a == "--clients" && i + 1 < argc)
      clients = std::atoi(argv[++i]);
    else if (a == "--rate" && i + 1 < argc)
      rate = std::atof(argv[++i]);
    else
      urls.push_back(a);
  }
  const int32_t puzzle = game["log"]["puzzle"];
  const int64_t ticks = game.value("ticks", 0);
  const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  const std::string clock = std::to_string(startMs), due = std::to_string(startMs + ticks * 20);

  // Setting up: a player and a start token for every submission, spread over the clients.
  std::vector<Prepared> work(submissions);
  std::atomic<int> next{0}, failures{0};
  auto setup = [&](int c) {
    std::mt19937_64 rng(1000 + c);
    httplib::Client cli(urls[c % urls.size()]);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    for (int i; (i = next++) < submissions;) {
      std::string secret = Hex(rng, 16);
      auto made = cli.Post("/api/players", json{{"secret", secret}, {"name", "Yük Testi"}}.dump(),
                           "application/json");
      if (!made || made->status != 201) {
        if (failures++ < 3)
          std::cerr << "player: " << (made ? made->body : httplib::to_string(made.error())) << "\n";
        continue;
      }
      std::string auth =
          "Bearer " + json::parse(made->body)["player"].get<std::string>() + ":" + secret;
      auto started =
          cli.Post("/api/daily/start", {{"Authorization", auth}, {"X-Dorvanti-Clock", clock}},
                   json{{"puzzle", puzzle}}.dump(), "application/json");
      if (!started || started->status != 200) {
        if (failures++ < 3)
          std::cerr << "start: " << (started ? started->body : httplib::to_string(started.error()))
                    << "\n";
        continue;
      }
      json body = {{"token", json::parse(started->body)["token"]},
                   {"puzzle", puzzle},
                   {"log", game["log"]},
                   {"score", game["score"]},
                   {"secondsLeft", game["timeLeft"]},
                   {"submission", Hex(rng, 16)},
                   {"bank", Soru::BankaSurumu()}};
      work[i] = {auth, body.dump()};
    }
  };
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) threads.emplace_back(setup, c);
  for (auto& t : threads) t.join();
  threads.clear();
  if (failures) {
    std::cerr << failures << " players could not be set up (are the limits raised?)\n";
    return 1;
  }

  // The run: submission i is due at i / rate seconds from the start.
  std::vector<double> latencyMs(submissions);
  std::atomic<int> refused{0};
  next = 0;
  const auto t0 = Clock::now();
  auto run = [&](int c) {
    httplib::Client cli(urls[c % urls.size()]);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    cli.set_read_timeout(30);
    for (int i; (i = next++) < submissions;) {
      Clock::time_point dueAt = t0;
      if (rate > 0) {
        dueAt = t0 + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(i / rate));
        std::this_thread::sleep_until(dueAt);
      } else {
        dueAt = Clock::now();
      }
      auto r = cli.Post("/api/daily/submit",
                        {{"Authorization", work[i].auth}, {"X-Dorvanti-Clock", due}}, work[i].body,
                        "application/json");
      latencyMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - dueAt).count();
      if (!r || r->status != 200) {
        if (refused++ < 3)
          std::cerr << "refused: " << (r ? r->body : httplib::to_string(r.error())) << "\n";
      }
    }
  };
  for (int c = 0; c < clients; ++c) threads.emplace_back(run, c);
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

  std::sort(latencyMs.begin(), latencyMs.end());
  auto at = [&](double q) { return latencyMs[std::min<size_t>(submissions - 1, q * submissions)]; };
  std::printf("submissions %d  clients %d  servers %zu  target %s\n", submissions, clients,
              urls.size(),
              rate > 0 ? (std::to_string(int(rate)) + "/s").c_str() : "as fast as possible");
  std::printf("throughput %.0f submissions/s over %.1f s; refused %d\n", submissions / seconds,
              seconds, refused.load());
  std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", at(0.5), at(0.9), at(0.99),
              latencyMs.back());
  return refused ? 1 : 0;
}
