/*
 * Gives the server tests their HTTP client, recorded games, direct view of Redis and server
 * processes of their own. A test usually makes a player, starts a puzzle for a token, has the
 * headless driver play a game, and posts that game's log with the token. What the server stored is
 * then read straight from Redis through Store and compared with values computed by the server's
 * own board code. Recorded games and the Redis configuration are kept in function statics for the
 * life of the test process.
 */
#include "server_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "bank/soru.h"
#include "game/gunluk.h"
#include "server/board.h"
#include "server/crypto.h"

namespace servertest {

// An unset or empty variable fails the test but does not stop it; the caller goes on with an empty
// string.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) {
    ADD_FAILURE() << name << " is not set: run the tests through scripts/server_test.sh";
    return {};
  }
  return v;
}

int64_t RealNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Takes the day in UTC, so the result does not depend on the machine's time zone. tm counts months
// from 0 and years from 1900, hence the two corrections.
int32_t PuzzleOn(int64_t ms) {
  std::time_t t = ms / 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return gunluk::BulmacaNo({tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900});
}

Api::Api(const std::string& u, std::string addr) : url(u), address(std::move(addr)), client_(u) {
  client_.set_connection_timeout(2);
  client_.set_read_timeout(20);
  client_.set_write_timeout(5);
}

// A null player sends no Authorization, and a clock of 0 sends no clock header.
httplib::Headers Api::Headers(const Player* who, int64_t clockMs) const {
  httplib::Headers h{{"X-Forwarded-For", address}};
  if (who) h.emplace("Authorization", who->Auth());
  if (clockMs) h.emplace("X-Dorvanti-Clock", std::to_string(clockMs));
  return h;
}

namespace {
// Without an HTTP answer the Response keeps its defaults. A body that is not JSON gives a
// discarded value instead of an exception, and its raw text is still there for failure messages.
Response Read(const httplib::Result& r) {
  Response out;
  if (!r) return out;
  out.status = r->status;
  out.text = r->body;
  out.body = json::parse(r->body, nullptr, false);
  return out;
}
}  // namespace

Response Api::Post(const std::string& path, const std::string& body, const Player* who,
                   int64_t clockMs, const std::string& type) {
  return Read(client_.Post(path, Headers(who, clockMs), body, type.c_str()));
}

Response Api::Put(const std::string& path, const std::string& body, const Player* who) {
  return Read(client_.Put(path, Headers(who, 0), body, "application/json"));
}

Response Api::Get(const std::string& path, const Player* who, int64_t clockMs) {
  return Read(client_.Get(path, Headers(who, clockMs)));
}

Response Api::Delete(const std::string& path, const Player* who) {
  return Read(client_.Delete(path, Headers(who, 0)));
}

// The secret is made here and the id comes from the server. On any status but 201 the test is
// marked failed and the id stays empty.
Player Api::NewPlayer(const std::string& name) {
  Player p{"", server::RandomHex(16)};
  Response r = Post("/api/players", json{{"secret", p.secret}, {"name", name}}.dump());
  EXPECT_EQ(r.status, 201) << r.text;
  if (r.status == 201) p.id = r.body["player"];
  return p;
}

Response Api::Start(const Player& p, int32_t puzzle, int64_t clockMs) {
  return Post("/api/daily/start", json{{"puzzle", puzzle}}.dump(), &p, clockMs);
}

namespace {

std::string Run(const std::string& command) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
  pclose(f);
  return out;
}

std::string DateOf(int32_t puzzle) {
  // Puzzle 1 is 2026-01-01; counting whole days from there in UTC.
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 0;
  // timegm carries days past the month's end: puzzle 32 becomes 32 January and so 2026-02-01.
  tm.tm_mday = puzzle;
  std::time_t t = timegm(&tm);
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

// Writes a script for the headless driver, runs it and gathers the game from its output and log
// file. The result is cached by player, puzzle and pace, so asking again returns the same game
// without another run.
Game RecordDaily(const std::string& player, int32_t puzzle, const std::string& pace) {
  static std::map<std::tuple<std::string, int32_t, std::string>, Game> recorded;
  auto key = std::make_tuple(player, puzzle, pace);
  if (auto it = recorded.find(key); it != recorded.end()) return it->second;
  // The cache size in the name keeps the files of two paces of the same game apart.
  std::string name =
      "daily_" + player + "_" + std::to_string(puzzle) + "_" + std::to_string(recorded.size());
  std::string logFile = ::testing::TempDir() + name + ".json";
  std::string script = "date " + DateOf(puzzle) + "\nstart\n" +
                       (pace.empty() ? "" : "pace " + pace + "\n") + "play " + player +
                       " daily 1\ndaily-log " + logFile + "\nreplay " + logFile + "\n";
  std::string scriptFile = ::testing::TempDir() + name + ".txt";
  std::ofstream(scriptFile) << script;
  std::string out = Run(std::string(DORVANTI_HEADLESS) + " " + scriptFile + " 2>/dev/null");
  Game g;
  // The game's own line gives what the player saw; the replay's, its ticks.
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    json line = json::parse(out.substr(at, end - at), nullptr, false);
    at = end + 1;
    if (!line.is_object()) continue;
    // The two kinds of line are told apart by their keys, timeLeft being tried first; other output
    // is skipped.
    if (line.contains("timeLeft")) {
      g.score = line["score"];
      g.secondsLeft = line["timeLeft"];
    } else if (line.contains("ticks")) {
      EXPECT_EQ(line["ok"], true) << line.dump();
      g.ticks = line["ticks"];
      g.secondsUsed = line["secondsUsed"];
      g.firstLetters = line["firstLetters"].get<std::vector<int32_t>>();
    }
  }
  std::ifstream f(logFile);
  g.log = json::parse(f, nullptr, false);
  EXPECT_TRUE(g.log.is_object()) << "the driver printed no log for " << player << ":\n" << out;
  recorded[key] = g;
  return g;
}

json SubmitBody(const Game& g, const std::string& token, int32_t puzzle,
                const std::string& submission) {
  return {{"token", token},
          {"puzzle", puzzle},
          {"log", g.log},
          {"score", g.score},
          {"secondsLeft", g.secondsLeft},
          {"submission", submission},
          {"bank", Soru::BankaSurumu()}};
}

// INT64_MIN stands for a result to which the rule gives no value.
int64_t BoardValue(const Game& g, int32_t puzzle) {
  return server::board::Value(server::board::RuleOf(puzzle), g.score, g.secondsLeft, g.secondsUsed)
      .value_or(INT64_MIN);
}

// Redis sends the score as the text of a double. The shift drops the low kOrderBits, leaving the
// part that compares with BoardValue.
std::optional<int64_t> OnBoard(int32_t puzzle, const std::string& player) {
  server::Reply z = Store().Run({"ZSCORE", server::board::Key(puzzle), player});
  if (z.kind != server::Reply::String) return std::nullopt;
  return static_cast<int64_t>(std::stod(z.str)) >> server::board::kOrderBits;
}

int64_t NoonOf(int32_t puzzle) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = puzzle;
  tm.tm_hour = 12;
  return static_cast<int64_t>(timegm(&tm)) * 1000;
}

std::string NewSubmissionId() {
  return server::RandomHex(16);
}

// Configure has to run before the first ForThread, so it is done on the first call.
server::Redis& Store() {
  static bool configured = false;
  if (!configured) {
    server::Redis::Configure(Env("DORVANTI_REDIS_SOCKET"), 2000);
    configured = true;
  }
  return server::Redis::ForThread();
}

// Writes every dv: key but the dv:rl: ones as one line of text. Keys, set members and hash pairs
// are sorted, so equal contents give equal text and two states can be compared as strings.
std::string StoredState() {
  server::Reply keys = Store().Run({"KEYS", "dv:*"});
  std::vector<std::string> names;
  for (const auto& k : keys.elements)
    if (k.str.rfind("dv:rl:", 0) != 0) names.push_back(k.str);
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& k : names) {
    std::string type = Store().Run({"TYPE", k}).str;
    server::Reply v;
    if (type == "zset")
      v = Store().Run({"ZRANGE", k, "0", "-1", "WITHSCORES"});
    else if (type == "hash")
      v = Store().Run({"HGETALL", k});
    else if (type == "set")
      v = Store().Run({"SORT", k, "ALPHA"});
    else
      v = Store().Run({"GET", k});
    out += k + " =";
    if (v.kind == server::Reply::Array) {
      std::vector<std::string> parts;
      for (const auto& e : v.elements) parts.push_back(e.str);
      if (type == "hash") {
        // HGETALL's order is the hash table's; pairs sorted compare stably.
        std::vector<std::string> pairs;
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
          pairs.push_back(parts[i] + ":" + parts[i + 1]);
        std::sort(pairs.begin(), pairs.end());
        parts = pairs;
      }
      for (const auto& p : parts) out += " " + p;
    } else {
      out += " " + v.str;
    }
    out += "\n";
  }
  return out;
}

// Starts the server and waits until it prints its address. url stays empty if that fails, which
// callers must check.
OwnServer::OwnServer(const std::vector<std::string>& args) {
  char path[] = "/tmp/dorvanti-own-server.XXXXXX";
  int logFd = mkstemp(path);
  if (logFd < 0) return;
  logPath = path;
  std::vector<std::string> all = {DORVANTI_SERVER, "--port", "0"};
  bool redisGiven = false;
  // The prefix also matches --redis-sentinel, so a test that names Sentinels does not get the
  // shared socket as well.
  for (const std::string& a : args) redisGiven = redisGiven || a.rfind("--redis", 0) == 0;
  if (!redisGiven) {
    all.push_back("--redis");
    all.push_back(Env("DORVANTI_REDIS_SOCKET"));
  }
  all.insert(all.end(), args.begin(), args.end());
  int out[2];
  if (pipe(out) != 0) return;
  pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    dup2(logFd, 2);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held the write end, read would not see the end of the pipe when the server
  // exits.
  close(out[1]);
  close(logFd);
  // The ports are printed once bound; a server that cannot start closes the pipe.
  std::string line;
  // Reads byte by byte, waiting up to 10 s for each, and stops at the listening line or after two
  // lines. metricsUrl is therefore set only if its line comes first.
  for (int lines = 0; lines < 2 && url.empty();) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char c;
    if (read(out[0], &c, 1) != 1) break;
    if (c != '\n') {
      line += c;
      continue;
    }
    ++lines;
    if (line.rfind("listening on ", 0) == 0) url = line.substr(13);
    if (line.rfind("metrics on ", 0) == 0) metricsUrl = line.substr(11, line.size() - 11 - 8);
    line.clear();
  }
  close(out[0]);
}

OwnServer::~OwnServer() {
  if (pid > 0) Stop(SIGKILL, 5000);
  if (!logPath.empty()) unlink(logPath.c_str());
}

// Returns the exit code, or 128 plus the signal that ended the process: 137 for SIGKILL. -1 means
// nothing was running, or it outlived waitMs and was killed. pid is reset each time, so a second
// call does nothing.
int OwnServer::Stop(int signal, int waitMs) {
  if (pid <= 0) return -1;
  kill(pid, signal);
  for (int waited = 0; waited <= waitMs; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
  return -1;
}

std::string OwnServer::Log() const {
  std::ifstream f(logPath);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// With no colon, npos + 1 wraps to 0 and the whole text is parsed, so an empty url gives 0.
int OwnServer::Port() const {
  return std::atoi(url.c_str() + url.rfind(':') + 1);
}

}  // namespace servertest
