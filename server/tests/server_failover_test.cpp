// A main Redis killed under a steady load of submissions while Sentinel promotes its replica:
// Debian's redis-server and redis-sentinel on loopback ports of their own (a main, a replica,
// three Sentinels), the real server binary asking Sentinel for the main.
#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "server/board.h"
#include "server_fixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// Binding to port 0 makes the kernel choose an unused port, which getsockname reads back. The
// socket is closed before returning so that the process started on that port can bind it.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Forks and runs args[0], looked up in PATH, with stdout and stderr appended to the log. Returns
// without waiting for the program to be up; the caller has to kill and reap the pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* f = std::fopen(log.c_str(), "a");
    if (f) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec fails. _exit leaves without running the parent's exit handlers or
    // flushing the stdio buffers that fork copied.
    _exit(127);
  }
  return pid;
}

// One command to a Redis or Sentinel on a loopback port; its reply as text (arrays joined by
// spaces, an integer in digits), or "" when nothing answers.
std::string Ask(int port, const std::vector<std::string>& cmd) {
  // Half a second to connect and again for the reply, so that asking a dead port holds up a
  // polling loop only briefly.
  timeval tv{0, 500000};
  redisContext* c = redisConnectWithTimeout("127.0.0.1", port, tv);
  if (!c || c->err) {
    if (c) redisFree(c);
    return "";
  }
  redisSetTimeout(c, tv);
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const std::string& a : cmd) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  auto* r = static_cast<redisReply*>(
      redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
  std::string out;
  // Nested arrays, such as the one per replica that Sentinel sends, are flattened by recursion.
  // Each value is followed by a space, which the port search in Ready and the "master " check in
  // the test rely on. A nil adds nothing, so ZSCORE of an absent member gives "".
  std::function<void(const redisReply*)> flat = [&](const redisReply* x) {
    if (x->type == REDIS_REPLY_ARRAY) {
      for (size_t i = 0; i < x->elements; ++i) flat(x->element[i]);
    } else if (x->type == REDIS_REPLY_INTEGER) {
      out += std::to_string(x->integer) + " ";
    } else if (x->str) {
      out += std::string(x->str, x->len) + " ";
    }
  };
  if (r) {
    flat(r);
    freeReplyObject(r);
  }
  redisFree(c);
  return out;
}

// Tries done at once and then every 100 ms. The time limit is looked at only between tries, so a
// slow done can run past it.
template <class Done>
bool WaitFor(int seconds, Done done) {
  auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The main, its replica and three Sentinels, all stopped and removed when it goes.
struct Replicated {
  std::filesystem::path dir;
  int mainPort = FreePort(), replicaPort = FreePort();
  std::vector<int> sentinelPorts = {FreePort(), FreePort(), FreePort()};
  // -1 means no process to stop. The test puts it back after reaping the main itself, so the
  // destructor does not signal a pid that may since belong to another process.
  pid_t mainPid = -1, replicaPid = -1;
  std::vector<pid_t> sentinelPids;

  // Starts the five processes and returns at once; Ready tells when they have found each other.
  Replicated() {
    char tmpl[] = "/tmp/dorvanti-failover.XXXXXX";
    dir = mkdtemp(tmpl);
    // Each Redis has a directory of its own, or the two append-only files would collide. With
    // appendfsync always, a write is synced to disk before its reply goes out.
    auto redis = [&](const std::string& name, int port, std::vector<std::string> extra) {
      std::filesystem::create_directories(dir / name);
      std::vector<std::string> args = {"redis-server",
                                       "--port",
                                       std::to_string(port),
                                       "--bind",
                                       "127.0.0.1",
                                       "--dir",
                                       (dir / name).string(),
                                       "--appendonly",
                                       "yes",
                                       "--appendfsync",
                                       "always"};
      args.insert(args.end(), extra.begin(), extra.end());
      return Spawn(args, (dir / (name + ".log")).string());
    };
    mainPid = redis("main", mainPort, {});
    replicaPid =
        redis("replica", replicaPort, {"--replicaof", "127.0.0.1", std::to_string(mainPort)});
    for (size_t i = 0; i < sentinelPorts.size(); ++i) {
      auto conf = dir / ("sentinel" + std::to_string(i) + ".conf");
      // A file for each Sentinel, since Sentinel rewrites its own configuration as it learns of
      // the others. Quorum 2 means two of the three must find the main down, after 1000 ms without
      // a valid answer. The temporary stream closes at the end of this statement, so the file is
      // complete before Spawn.
      std::ofstream(conf) << "port " << sentinelPorts[i] << "\nbind 127.0.0.1\ndir " << dir.string()
                          << "\nsentinel monitor dv 127.0.0.1 " << mainPort << " 2\n"
                          << "sentinel down-after-milliseconds dv 1000\n"
                          << "sentinel failover-timeout dv 5000\n"
                          << "sentinel parallel-syncs dv 1\n";
      sentinelPids.push_back(Spawn({"redis-sentinel", conf.string()},
                                   (dir / ("sentinel" + std::to_string(i) + ".log")).string()));
    }
  }

  std::string Sentinels() const {
    std::string s;
    for (int p : sentinelPorts)
      s += (s.empty() ? "" : ",") + std::string("127.0.0.1:") + std::to_string(p);
    return s;
  }

  // The replica in step and every Sentinel aware of it and of the two others.
  bool Ready() const {
    if (Ask(replicaPort, {"INFO", "replication"}).find("master_link_status:up") ==
        std::string::npos)
      return false;
    for (int p : sentinelPorts) {
      std::string replicas = Ask(p, {"SENTINEL", "REPLICAS", "dv"});
      if (replicas.find(std::to_string(replicaPort)) == std::string::npos) return false;
      std::string others = Ask(p, {"SENTINEL", "SENTINELS", "dv"});
      int seen = 0;
      // The spaces on both sides keep a port such as 6379 from matching inside 16379 or a run id.
      for (int q : sentinelPorts)
        if (q != p && others.find(" " + std::to_string(q) + " ") != std::string::npos) ++seen;
      if (seen < 2) return false;
    }
    return true;
  }

  // Kills everything first and then reaps it, so no process still writes into the directory when
  // it is removed. The error code keeps remove_all from throwing out of a destructor.
  ~Replicated() {
    for (pid_t p : sentinelPids) kill(p, SIGKILL);
    for (pid_t p : {mainPid, replicaPid})
      if (p > 0) kill(p, SIGKILL);
    for (pid_t p : sentinelPids) waitpid(p, nullptr, 0);
    for (pid_t p : {mainPid, replicaPid})
      if (p > 0) waitpid(p, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Prepares 240 started games, submits them from four threads, kills the main once a quarter are
// acknowledged, and then looks for every acknowledged player on the promoted replica. The rate
// options are set far above the load, because any answer other than 200, 503 or none counts as
// unexpected.
TEST(ServerFailover, TheMainKilledUnderLoadLosesNoAcknowledgedScore) {
  Replicated r;
  ASSERT_TRUE(WaitFor(30, [&] { return r.Ready(); })) << "the replica and Sentinels did not meet";
  OwnServer s({"--redis-sentinel", r.Sentinels(), "--redis-master", "dv", "--redis-timeout-ms",
               "300", "--test-clock", "--trust-forwarded", "--player-rate", "100000",
               "--address-rate", "100000000", "--players-per-address", "100000000"});
  ASSERT_FALSE(s.url.empty()) << s.Log();

  int64_t now = RealNowMs();
  int32_t today = PuzzleOn(now);
  Game g = RecordDaily("human", today);
  constexpr int kThreads = 4, kEach = 60;
  Api setup(s.url, "10.7.0.1");
  std::vector<std::pair<Player, std::string>> ready;
  // Players and start tokens are made before the load begins, so only submissions are under way
  // when the main dies.
  for (int i = 0; i < kThreads * kEach; ++i) {
    Player p = setup.NewPlayer("Yedek " + std::to_string(i));
    Response start = setup.Start(p, today, now);
    ASSERT_EQ(start.status, 200) << start.text;
    ready.emplace_back(p, start.body["token"]);
  }

  // Steady submissions; a 503 is sent again with the same id, as the clients do.
  std::mutex m;
  // The mutex guards both lists, the refusal count and its two times. The main thread reads them
  // only after joining; answered is atomic because it is polled during the load.
  std::vector<std::string> acked;
  std::vector<std::string> unexpected;
  std::atomic<int> answered{0};
  Clock::time_point firstRefused{}, lastRefused{};
  int refused = 0;
  auto deadline = Clock::now() + std::chrono::seconds(45);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Api api(s.url, "10.7.1." + std::to_string(t));
      for (int i = 0; i < kEach; ++i) {
        // Threads take separate slices and need no lock here: thread 2 uses entries 120 to 179.
        auto& [p, token] = ready[t * kEach + i];
        std::string body = SubmitBody(g, token, today, NewSubmissionId()).dump();
        for (int tries = 0; Clock::now() < deadline; ++tries) {
          if (tries) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          // The clock sent is the start's plus 20 ms a tick: a game of 3000 ticks is submitted
          // 60000 ms after its start.
          Response res = api.Post("/api/daily/submit", body, &p, now + g.ticks * 20);
          std::lock_guard<std::mutex> lock(m);
          if (res.status == 200) {
            acked.push_back(p.id);
            ++answered;
            break;
          }
          if (res.status != 503 && res.status != 0) {
            unexpected.push_back(std::to_string(res.status) + " " + res.text);
            break;
          }
          if (refused++ == 0) firstRefused = Clock::now();
          lastRefused = Clock::now();
        }
        // At least 60 pauses of 25 ms stretch each thread's work over 1.5 s or more, so that
        // submissions are still coming when the main is killed.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    });
  }
  ASSERT_TRUE(WaitFor(20, [&] { return answered >= kThreads * kEach / 4; }));
  // SIGKILL leaves Redis no chance to shut down in order or hand over.
  kill(r.mainPid, SIGKILL);
  waitpid(r.mainPid, nullptr, 0);
  r.mainPid = -1;
  for (auto& t : threads) t.join();

  // front() is evaluated only if the check fails, so it is not called on an empty list.
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_EQ(static_cast<int>(acked.size()), kThreads * kEach) << "some never got through";
  EXPECT_GT(refused, 0) << "the kill came after every submission";
  double refusingSeconds = std::chrono::duration<double>(lastRefused - firstRefused).count();
  EXPECT_LT(refusingSeconds, 15) << "503s outlasted the failover";
  std::cout << "failover: " << refused << " answers of 503 over " << refusingSeconds << " s, "
            << acked.size() << " acknowledged\n";

  // The replica is the main now and holds every acknowledged score.
  EXPECT_EQ(Ask(r.replicaPort, {"ROLE"}).rfind("master ", 0), 0u);
  // Empty text means either no such member or no answer, and both count as missing.
  int missing = 0;
  for (const std::string& id : acked)
    if (Ask(r.replicaPort, {"ZSCORE", server::board::Key(today), id}).empty()) ++missing;
  EXPECT_EQ(missing, 0) << "acknowledged scores lost in the failover";
  // And the same server answers the board from it, with no restart.
  Response top = Api(s.url, "10.7.2.1").Get("/api/daily/" + std::to_string(today) + "/top");
  EXPECT_EQ(top.status, 200) << top.text;
  // Exactly 240 players: a submission repeated after a lost answer must not add an entry.
  EXPECT_EQ(top.body.value("players", 0), kThreads * kEach);
  EXPECT_NE(s.Log().find("redis_main address=127.0.0.1:" + std::to_string(r.replicaPort)),
            std::string::npos)
      << s.Log();
}

}  // namespace
}  // namespace servertest
