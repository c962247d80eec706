// A load run against running dorvanti-server processes on loopback: players made and started
// first, then every submission of one honest game timed from the moment it was due (so a slow
// answer delays no later measurement). Prints the throughput and the latencies.
//
//   dorvanti_server_load GAME.json URL [URL...] [--submissions N] [--clients N] [--rate N]
//                        [--idle N] [--slow N] [--pid PID] [--resend] [--kill-at S PID]
// GAME.json is one line of the headless driver's `play` output with its log. --rate 0 (the
// default) sends as fast as the clients can; otherwise N submissions per second. --idle holds N
// kept-alive connections open beside the run (each asked once), --slow N connections sending
// a header a byte a second (opened again when cut); --pid reads that server's memory once they
// are open; --resend sends a submission answered 503 (or not at all) again with its id, as the
// clients do, and reports how long the 503s lasted; --kill-at sends SIGKILL to PID (a Redis)
// S seconds into the run.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bank/soru.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Each character takes the low four bits of a fresh draw, so 16 bytes give 32 hex digits.
std::string Hex(std::mt19937_64& rng, int bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < bytes * 2; ++i) s += d[rng() & 15];
  return s;
}

// One submission ready to send: the Authorization value and the finished JSON body. Both are built
// during setup, so the timed run spends nothing on making them.
struct Prepared {
  std::string auth, body;
};

int Connect(const std::string& url) {
  int port = std::atoi(url.c_str() + url.rfind(':') + 1);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Finds the line of /proc/PID/status that begins with `field`, colon included, and reads the
// number after it; atol skips the padding and stops before the unit. Returns -1 when the process
// or the field is not there.
long KiB(int pid, const char* field) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// Idle kept-alive connections and slow ones, held by one thread until `stop`.
struct Crowd {
  // Entry i of a descriptor list belongs to entry i of its URL list, so a lost connection is
  // reopened to the same server. Once Open has started the thread, only Hold changes the
  // descriptors, and their number stays fixed, so main can read the sizes meanwhile.
  std::vector<int> idle, slow;
  std::vector<std::string> idleUrl, slowUrl;
  std::atomic<bool> stop{false};
  std::atomic<int> idleLost{0}, slowCut{0};
  std::thread holder;

  void Open(const std::vector<std::string>& urls, int idleN, int slowN) {
    for (int i = 0; i < idleN; ++i) {
      idleUrl.push_back(urls[i % urls.size()]);
      int fd = Connect(idleUrl.back());
      if (fd < 0) {
        std::cerr << "connection " << i << " refused\n";
        break;
      }
      // An HTTP/1.1 request without "Connection: close" leaves the connection open after the
      // answer. Hold reads that answer.
      const char* ask = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      send(fd, ask, std::strlen(ask), MSG_NOSIGNAL);
      idle.push_back(fd);
    }
    for (int i = 0; i < slowN; ++i) {
      // A failed connection is kept as -1, which Hold tries to open again at its next byte.
      slowUrl.push_back(urls[i % urls.size()]);
      slow.push_back(Connect(slowUrl.back()));
    }
    holder = std::thread([this] { Hold(); });
  }

  // One loop serves both kinds. The poll waits at most 100 ms, which bounds how late a slow byte
  // goes out and how long `stop` can go unnoticed.
  void Hold() {
    const std::string header = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    size_t at = 0;
    auto nextByte = Clock::now();
    std::vector<pollfd> fds;
    while (!stop) {
      fds.clear();
      // poll skips a negative descriptor and reports no events for it, so the entry can stay in
      // place and index i means the same connection in `fds` and `idle`.
      for (int fd : idle) fds.push_back({fd, static_cast<short>(fd < 0 ? 0 : POLLIN), 0});
      poll(fds.data(), fds.size(), 100);
      for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        // Reading drains the answer, or poll would report the same bytes at once again. Zero means
        // the server closed the connection and a negative result is an error; both count as lost.
        if (recv(idle[i], buf, sizeof buf, 0) <= 0) {
          close(idle[i]);
          idle[i] = Connect(idleUrl[i]);
          ++idleLost;
        }
      }
      if (Clock::now() >= nextByte) {
        // The next byte is due a second after the last one was due, not after now, so late rounds
        // do not add up.
        nextByte += std::chrono::seconds(1);
        // The text starts over after "X-Slow: ", so the blank line that would end the header is
        // never sent and the request stays unfinished.
        char c = header[at++ % header.size()];
        for (size_t i = 0; i < slow.size(); ++i) {
          // MSG_NOSIGNAL makes a send to a closed connection fail here instead of raising SIGPIPE,
          // which would end the whole run.
          if (slow[i] < 0 || send(slow[i], &c, 1, MSG_NOSIGNAL) != 1) {
            if (slow[i] >= 0) close(slow[i]);
            slow[i] = Connect(slowUrl[i]);
            ++slowCut;
          }
        }
      }
    }
  }

  // The order matters: `stop` first, or the join never returns; the join before the closes, since
  // Hold still uses the descriptors. Without an Open there is no thread to join and nothing to
  // close.
  void Close() {
    stop = true;
    if (holder.joinable()) holder.join();
    for (int fd : idle)
      if (fd >= 0) close(fd);
    for (int fd : slow)
      if (fd >= 0) close(fd);
  }
};

}  // namespace

// Exits with 2 for bad arguments or an unusable game, 1 when a player could not be set up or a
// submission was refused in the end, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dorvanti_server_load GAME.json URL [URL...] [--submissions N]"
                 " [--clients N] [--rate N]\n";
    return 2;
  }
  std::ifstream gameFile(argv[1]);
  // With exceptions off, a missing or malformed file yields a discarded value, which the next
  // check turns into a message.
  json game = json::parse(gameFile, nullptr, false);
  if (game.is_discarded() || !game.contains("log")) {
    std::cerr << "no game with a log in " << argv[1] << "\n";
    return 2;
  }
  std::vector<std::string> urls;
  int submissions = 20000, clients = 64, idleN = 0, slowN = 0, pid = 0;
  bool resend = false;
  double killAt = 0;
  int killPid = 0;
  double rate = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--submissions" && i + 1 < argc)
      submissions = std::atoi(argv[++i]);
    else if (a == "--clients" && i + 1 < argc)
      clients = std::atoi(argv[++i]);
    else if (a == "--rate" && i + 1 < argc)
      rate = std::atof(argv[++i]);
    else if (a == "--idle" && i + 1 < argc)
      idleN = std::atoi(argv[++i]);
    else if (a == "--slow" && i + 1 < argc)
      slowN = std::atoi(argv[++i]);
    else if (a == "--pid" && i + 1 < argc)
      pid = std::atoi(argv[++i]);
    else if (a == "--resend")
      resend = true;
    else if (a == "--kill-at" && i + 2 < argc) {
      killAt = std::atof(argv[++i]);
      killPid = std::atoi(argv[++i]);
    } else
      urls.push_back(a);
  }
  const int32_t puzzle = game["log"]["puzzle"];
  const int64_t ticks = game.value("ticks", 0);
  const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  // A tick counts 20 ms, so the submit clock lies a game's length after the start clock: 3000
  // ticks put it 60000 ms later. The run sends these times in a header instead of waiting for them
  // to pass.
  const std::string clock = std::to_string(startMs), due = std::to_string(startMs + ticks * 20);

  // Setting up: a player and a start token for every submission, spread over the clients.
  std::vector<Prepared> work(submissions);
  // Threads take submission numbers from this shared counter, so each index goes to exactly one
  // thread.
  std::atomic<int> next{0}, failures{0};
  auto setup = [&](int c) {
    // A seed of its own gives each client a different stream, so secrets and submission ids do not
    // repeat between clients.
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
      // The submission id is drawn once and stays inside the stored body, so a resend carries the
      // same id.
      json body = {{"token", json::parse(started->body)["token"]},
                   {"puzzle", puzzle},
                   {"log", game["log"]},
                   {"score", game["score"]},
                   {"secondsLeft", game["timeLeft"]},
                   {"submission", Hex(rng, 16)},
                   {"bank", Soru::BankaSurumu()}};
      // The vector has its full size already and each thread writes only the indices it took, so
      // no lock is needed.
      work[i] = {auth, body.dump()};
    }
  };
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) threads.emplace_back(setup, c);
  for (auto& t : threads) t.join();
  threads.clear();
  // One failure is enough to stop, because its `work` entry would be empty and spoil the
  // measurement.
  if (failures) {
    std::cerr << failures << " players could not be set up (are the limits raised?)\n";
    return 1;
  }

  // Every held connection and client needs a descriptor, so the soft limit is raised to the hard
  // one before the crowd opens.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  Crowd crowd;
  if (idleN || slowN) {
    long before = pid ? KiB(pid, "VmRSS:") : -1;
    crowd.Open(urls, idleN, slowN);
    // Gives the server time to accept and answer the crowd before its memory is read again.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (pid)
      std::printf("server memory: %ld KiB before, %ld KiB with %zu idle and %zu slow connections\n",
                  before, KiB(pid, "VmRSS:"), crowd.idle.size(), crowd.slow.size());
  }

  // The run: submission i is due at i / rate seconds from the start.
  std::vector<double> latencyMs(submissions);
  // `refused` counts submissions whose final answer was not 200; `unavailable` counts single
  // tries, so one submission can add many.
  std::atomic<int> refused{0}, unavailable{0};
  std::mutex gapMutex;
  Clock::time_point firstGap{}, lastGap{};
  // The setup threads are joined, so the counter can start over for the run.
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
        // At a rate of 200, submission 50 is due 0.25 s after t0. A client that comes late does
        // not sleep, and its lateness counts in the latency.
        dueAt = t0 + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(i / rate));
        std::this_thread::sleep_until(dueAt);
      } else {
        dueAt = Clock::now();
      }
      auto r = cli.Post("/api/daily/submit",
                        {{"Authorization", work[i].auth}, {"X-Dorvanti-Clock", due}}, work[i].body,
                        "application/json");
      // At most 600 resends with 50 ms pauses, so 30 s of waiting plus the requests themselves.
      for (int tries = 0; resend && (!r || r->status == 503) && tries < 600; ++tries) {
        ++unavailable;
        {
          std::lock_guard<std::mutex> lock(gapMutex);
          // A default time point stands for "no gap yet"; the first failed try sets the start and
          // each later one moves the end.
          if (firstGap == Clock::time_point{}) firstGap = Clock::now();
          lastGap = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r = cli.Post("/api/daily/submit",
                     {{"Authorization", work[i].auth}, {"X-Dorvanti-Clock", due}}, work[i].body,
                     "application/json");
      }
      // Covers the resends and their pauses too, and is stored for refused submissions as well.
      latencyMs[i] = std::chrono::duration<double, std::milli>(Clock::now() - dueAt).count();
      if (!r || r->status != 200) {
        if (refused++ < 3)
          std::cerr << "refused: " << (r ? r->body : httplib::to_string(r.error())) << "\n";
      }
    }
  };
  for (int c = 0; c < clients; ++c) threads.emplace_back(run, c);
  if (killPid > 0) {
    std::this_thread::sleep_until(
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killAt)));
    kill(killPid, SIGKILL);
    std::printf("killed %d at %.1f s\n", killPid, killAt);
  }
  for (auto& t : threads) t.join();
  // Taken before Close, whose join can wait out a poll and would lengthen the run.
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  crowd.Close();
  if (idleN || slowN)
    std::printf("held %zu idle connections (%d closed by the server), %zu slow ones (%d cut)\n",
                crowd.idle.size(), crowd.idleLost.load(), crowd.slow.size(), crowd.slowCut.load());
  if (resend)
    std::printf("503 or no answer: %d times over %.1f s\n", unavailable.load(),
                unavailable ? std::chrono::duration<double>(lastGap - firstGap).count() : 0.0);

  std::sort(latencyMs.begin(), latencyMs.end());
  // The quantile becomes an index into the sorted list: of 20000 latencies, 0.5 reads index 10000.
  // The minimum keeps the index inside the list.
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
