// Failures of the real parts: Redis killed with SIGKILL and started again, a server process
// killed in the middle of submissions. No acknowledged score may be lost, and nothing may be
// stored half.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "server/board.h"
#include "server_fixture.h"

namespace servertest {
namespace {

struct Acknowledged {
  std::string player;
  int32_t puzzle;
  int64_t value;
};

// Players with a start token each, ready to submit the same honest game; each from an address
// of its own, as players are, so the daily limit of new players per address stays out of it.
std::vector<std::pair<Player, std::string>> ReadyPlayers(const Api& like, int n, int32_t puzzle,
                                                         int64_t now) {
  static int made = 0;
  std::vector<std::pair<Player, std::string>> out;
  for (int i = 0; i < n; ++i, ++made) {
    Api api(like.url, "10.4." + std::to_string(made / 200) + "." + std::to_string(made % 200));
    Player p = api.NewPlayer("Dayanıklı " + std::to_string(i));
    Response start = api.Start(p, puzzle, now);
    EXPECT_EQ(start.status, 200) << start.text;
    out.emplace_back(p, start.body.value("token", ""));
  }
  return out;
}

void ExpectOnBoard(const std::vector<Acknowledged>& acked) {
  for (const Acknowledged& a : acked) {
    std::optional<int64_t> v = OnBoard(a.puzzle, a.player);
    ASSERT_TRUE(v) << a.player << " lost";
    EXPECT_EQ(*v, a.value);
    EXPECT_EQ(Store().Run({"HGET", "dv:hist:" + a.player, std::to_string(a.puzzle)}).kind,
              server::Reply::String);
  }
}

// Every stored try is whole: its answer, its history row and, when it ranks, its board entry.
void ExpectNothingHalf(int32_t puzzle) {
  server::Reply subs = Store().Run({"KEYS", "dv:sub:" + std::to_string(puzzle) + ":*"});
  server::Reply board = Store().Run({"ZCARD", server::board::Key(puzzle)});
  long long ranked = 0;
  for (const auto& k : subs.elements) {
    std::string player = k.str.substr(k.str.rfind(':') + 1);
    json answer = json::parse(Store().Run({"HGET", k.str, "body"}).str, nullptr, false);
    const bool onBoard = answer.value("ranked", false);
    ranked += onBoard;
    EXPECT_EQ(OnBoard(puzzle, player).has_value(), onBoard) << answer;
    EXPECT_EQ(Store().Run({"HEXISTS", "dv:hist:" + player, std::to_string(puzzle)}).integer, 1);
  }
  EXPECT_EQ(ranked, board.integer);
}

bool RedisAnswers() {
  try {
    return Store().Run({"PING"}).str == "PONG";
  } catch (const server::StoreDown&) {
    return false;
  }
}

TEST(ServerFailure, RedisKilledAndStartedAgainKeepsEveryAcknowledgedScore) {
  Api one(Env("DORVANTI_SERVER_URL"), "10.2.0.1");
  Api two(Env("DORVANTI_SERVER_URL2"), "10.2.0.1");
  int64_t now = RealNowMs();
  int32_t day = PuzzleOn(now) - 1;  // yesterday's board, still open: today's stays short
  Game g = RecordDaily("human", day);
  auto ready = ReadyPlayers(one, 12, day, now);
  std::vector<Acknowledged> acked;
  for (size_t i = 0; i < ready.size(); ++i) {
    auto& [p, token] = ready[i];
    Response r = (i % 2 ? two : one)
                     .Post("/api/daily/submit", SubmitBody(g, token, day, NewSubmissionId()).dump(),
                           &p, now + g.ticks * 20);
    ASSERT_EQ(r.status, 200) << r.text;
    acked.push_back({p.id, day, BoardValue(g, day)});
  }

  std::string pid;
  std::ifstream(Env("DORVANTI_REDIS_PIDFILE")) >> pid;
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(kill(std::stoi(pid), SIGKILL), 0);
  for (int i = 0; i < 100 && RedisAnswers(); ++i) usleep(20000);
  ASSERT_FALSE(RedisAnswers());

  // Without Redis every call says so, clearly, and nothing else breaks.
  Response down = two.Get("/api/daily/" + std::to_string(day) + "/top");
  EXPECT_EQ(down.status, 503) << down.text;
  EXPECT_EQ(down.body.value("error", ""), "store_unavailable");

  ASSERT_EQ(std::system(("redis-server " + Env("DORVANTI_REDIS_CONF")).c_str()), 0);
  for (int i = 0; i < 200 && !RedisAnswers(); ++i) usleep(25000);
  ASSERT_TRUE(RedisAnswers());
  ExpectOnBoard(acked);
  ExpectNothingHalf(day);

  // Both servers connect again by themselves; the scripts Redis forgot are sent again.
  for (Api* api : {&one, &two}) {
    Response top = api->Get("/api/daily/" + std::to_string(day) + "/top");
    EXPECT_EQ(top.status, 200) << top.text;
  }
  auto more = ReadyPlayers(two, 1, day, now);
  Response after =
      one.Post("/api/daily/submit", SubmitBody(g, more[0].second, day, NewSubmissionId()).dump(),
               &more[0].first, now + g.ticks * 20);
  EXPECT_EQ(after.status, 200) << after.text;
}

TEST(ServerFailure, AServerKilledMidSubmissionsLosesNoneItAcknowledged) {
  // A third server of the test's own, on the same Redis, killed while it takes submissions.
  OwnServer spare({"--threads", "8", "--test-clock", "--trust-forwarded", "--player-rate", "1000"});
  ASSERT_FALSE(spare.url.empty()) << "the spare server did not start: " << spare.Log();
  Api setup(Env("DORVANTI_SERVER_URL"), "10.3.0.1");
  int64_t now = RealNowMs();
  int32_t day = PuzzleOn(now) - 1;  // yesterday's board, still open: today's stays short
  Game g = RecordDaily("human", day, "40 5");
  constexpr int kThreads = 6, kEach = 12;
  auto ready = ReadyPlayers(setup, kThreads * kEach, day, now);

  std::mutex m;
  std::vector<Acknowledged> acked;
  std::atomic<int> answered{0}, lost{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Api api(spare.url, "10.3.1." + std::to_string(t));
      for (int i = 0; i < kEach; ++i) {
        auto& [p, token] = ready[t * kEach + i];
        Response r =
            api.Post("/api/daily/submit", SubmitBody(g, token, day, NewSubmissionId()).dump(), &p,
                     now + g.ticks * 20);
        if (r.status == 200) {
          std::lock_guard<std::mutex> lock(m);
          acked.push_back({p.id, day, BoardValue(g, day)});
          ++answered;
        } else {
          ++lost;  // no answer: the process is gone
        }
      }
    });
  }
  // Kill it once some have been answered and others are still coming.
  for (int i = 0; i < 500 && answered < kThreads * kEach / 3; ++i) usleep(2000);
  spare.Stop(SIGKILL, 5000);
  for (auto& t : threads) t.join();
  EXPECT_GT(answered.load(), 0);
  EXPECT_GT(lost.load(), 0) << "the kill came after every submission";
  ExpectOnBoard(acked);
  ExpectNothingHalf(day);
}

}  // namespace
}  // namespace servertest
