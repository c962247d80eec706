// The HTTP side under pressure, with raw sockets on loopback: a body over the bound refused as
// it arrives whatever its framing, thousands of idle and slow connections beside a normal
// client, and the operator's side (health, readiness, metrics, a graceful SIGTERM).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

int PortOf(const std::string& url) {
  return std::atoi(url.c_str() + url.rfind(':') + 1);
}

// A loopback connection, or -1.
int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& s) {
  size_t sent = 0;
  while (sent < s.size()) {
    ssize_t n = send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Everything the peer sends until it closes or `waitMs` passes; `closed` says which.
std::string ReadAll(int fd, int waitMs, bool* closed = nullptr) {
  std::string got;
  auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  if (closed) *closed = false;
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
    if (poll(&p, 1, std::max(left, 1)) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

TEST(ServerHttp, AChunkedBodyIsBoundAsItArrives) {
  int port = PortOf(Env("DORVANTI_SERVER_URL"));
  const std::string head =
      "POST /api/players HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "X-Forwarded-For: 10.9.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";

  // Within the bound, chunked framing is read like any other.
  {
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    std::string body = json{{"secret", std::string(32, 'a')}, {"name", "Parça Parça"}}.dump();
    std::string last = head;
    last.insert(last.size() - 2, "Connection: close\r\n");
    ASSERT_TRUE(
        SendAll(fd, last + Chunk(body.substr(0, 10)) + Chunk(body.substr(10)) + "0\r\n\r\n"));
    std::string answer = ReadAll(fd, 5000);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 201", 0), 0u) << answer;
  }

  // Over it: 413 while the client is still sending, and the connection closed; the server
  // stops reading long before the 32 MB the client would send.
  int fd = Connect(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, head));
  const std::string piece = Chunk(std::string(16 * 1024, ' '));
  size_t sent = 0;
  std::string answer;
  bool refusedEarly = false;
  while (sent < 32u * 1024 * 1024) {
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    if (p.revents & POLLIN) {
      refusedEarly = true;
      break;
    }
    ssize_t n = send(fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  bool closed = false;
  answer = ReadAll(fd, 5000, &closed);
  close(fd);
  EXPECT_TRUE(refusedEarly) << "sent " << sent << " bytes with no answer";
  EXPECT_LT(sent, 8u * 1024 * 1024);
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("\"too_large\""), std::string::npos);
  EXPECT_TRUE(closed);
}

// A test process's own descriptors, raised as the server raises its own.
int DescriptorsFree() {
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
  getrlimit(RLIMIT_NOFILE, &r);
  return static_cast<int>(std::min<rlim_t>(r.rlim_cur, 1 << 20));
}

TEST(ServerHttp, IdleAndSlowConnectionsDoNotHoldUpANormalClient) {
  // Fewer workers than there are idle connections by far, and a short header bound.
  OwnServer s({"--threads", "2", "--header-timeout", "3", "--keep-alive-timeout", "30",
               "--trust-forwarded", "--metrics-listen", "127.0.0.1:0"});
  ASSERT_FALSE(s.url.empty()) << s.Log();
  EXPECT_NE(s.Log().find("open_files limit="), std::string::npos);
  const int idleWanted = std::min(2000, DescriptorsFree() - 400);
  ASSERT_GT(idleWanted, 500) << "too few descriptors for the flood";

  // Kept-alive connections that asked once and stay open, and slow ones sending a header a
  // byte at a time.
  std::vector<int> idle, slow;
  for (int i = 0; i < idleWanted; ++i) {
    int fd = Connect(s.Port());
    if (fd < 0) break;
    idle.push_back(fd);
  }
  for (int i = 0; i < 200; ++i) {
    int fd = Connect(s.Port());
    if (fd < 0) break;
    slow.push_back(fd);
  }
  ASSERT_EQ(static_cast<int>(idle.size()), idleWanted);
  for (int fd : idle) SendAll(fd, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");

  const std::string slowHeader = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
  std::atomic<bool> stop{false};
  std::thread dribble([&] {
    for (size_t at = 0; !stop && at < 200; ++at) {
      for (int fd : slow) send(fd, &slowHeader[at % slowHeader.size()], 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  Api normal(s.url, "10.9.1.1");
  int32_t today = PuzzleOn(RealNowMs());
  double worstMs = 0;
  for (int i = 0; i < 30; ++i) {
    auto t0 = Clock::now();
    Response r = normal.Get("/api/daily/" + std::to_string(today) + "/top");
    worstMs =
        std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    EXPECT_EQ(r.status, 200) << r.text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A connection per thread would leave this client waiting seconds behind the others.
  EXPECT_LT(worstMs, 1000) << "a normal request waited behind the idle and slow connections";

  Api metrics(s.metricsUrl);
  Response m = metrics.Get("/metrics");
  EXPECT_EQ(m.status, 200);
  long open = 0;
  auto at = m.text.find("\ndorvanti_open_connections ");
  if (at != std::string::npos) open = std::atol(m.text.c_str() + at + 27);
  EXPECT_GE(open, idleWanted) << m.text.substr(0, 400);

  // The slow ones are cut at the header bound, the idle ones are still open.
  int cut = 0;
  auto until = Clock::now() + std::chrono::seconds(6);
  for (int fd : slow) {
    bool closed = false;
    int left = static_cast<int>(std::max<int64_t>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
    ReadAll(fd, left, &closed);
    if (closed) ++cut;
  }
  stop = true;
  dribble.join();
  EXPECT_EQ(cut, static_cast<int>(slow.size()));
  EXPECT_NE(s.Log().find("slow_client_cut"), std::string::npos);
  bool idleClosed = false;
  ReadAll(idle[1], 10, &idleClosed);
  EXPECT_FALSE(idleClosed) << "an idle kept-alive connection was cut before its bound";
  for (int fd : idle) close(fd);
  for (int fd : slow) close(fd);
}

TEST(ServerHttp, HealthReadinessAndMetrics) {
  OwnServer s({"--metrics-listen", "127.0.0.1:0"});
  ASSERT_FALSE(s.url.empty()) << s.Log();
  ASSERT_FALSE(s.metricsUrl.empty()) << s.Log();
  Api api(s.url, "10.9.2.1");
  EXPECT_EQ(api.Get("/healthz").status, 200);
  EXPECT_EQ(api.Get("/readyz").status, 200);
  EXPECT_EQ(api.Get("/metrics").status, 404) << "the metrics belong on their own address";
  int32_t today = PuzzleOn(RealNowMs());
  EXPECT_EQ(api.Get("/api/daily/" + std::to_string(today) + "/top").status, 200);
  EXPECT_EQ(api.Post("/api/daily/start", "{}").status, 401);

  Response m = Api(s.metricsUrl).Get("/metrics");
  ASSERT_EQ(m.status, 200);
  for (const char* line : {
           "dorvanti_requests_total{route=\"/api/daily/N/top\",status=\"200\"} 1\n",
           "dorvanti_requests_total{route=\"/api/daily/start\",status=\"401\"} 1\n",
           "dorvanti_refusals_total{code=\"unauthorized\"} 1\n",
           "dorvanti_request_seconds_count{route=\"/api/daily/N/top\"} 1\n",
           "dorvanti_redis_errors_total 0\n",
           "# TYPE dorvanti_request_seconds histogram\n",
           "# TYPE dorvanti_replay_seconds histogram\n",
       })
    EXPECT_NE(m.text.find(line), std::string::npos) << line << "\n" << m.text;

  // With no Redis the process lives but is not ready, and says so in its log and metrics.
  OwnServer lost({"--redis", "/nonexistent/redis.sock", "--metrics-listen", "127.0.0.1:0"});
  ASSERT_FALSE(lost.url.empty()) << lost.Log();
  Api orphan(lost.url);
  EXPECT_EQ(orphan.Get("/healthz").status, 200);
  EXPECT_EQ(orphan.Get("/readyz").status, 503);
  EXPECT_EQ(orphan.Get("/api/daily/" + std::to_string(today) + "/top").status, 503);
  Response lm = Api(lost.metricsUrl).Get("/metrics");
  EXPECT_EQ(lm.text.find("dorvanti_redis_errors_total 0\n"), std::string::npos) << lm.text;
  EXPECT_NE(lost.Log().find(" warn store_unavailable "), std::string::npos) << lost.Log();
}

TEST(ServerHttp, SigtermFinishesWhatIsInFlightAndExitsZero) {
  OwnServer s({"--trust-forwarded", "--drain-seconds", "5"});
  ASSERT_FALSE(s.url.empty()) << s.Log();
  int idle = Connect(s.Port());
  ASSERT_GE(idle, 0);
  ASSERT_TRUE(SendAll(idle, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_EQ(ReadAll(idle, 300).rfind("HTTP/1.1 200", 0), 0u);

  // A request whose body is half sent when the signal comes.
  std::string body = json{{"secret", std::string(32, 'b')}, {"name", "Son Istek"}}.dump();
  int busy = Connect(s.Port());
  ASSERT_GE(busy, 0);
  ASSERT_TRUE(SendAll(busy,
                      "POST /api/players HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 10.9.3.1\r\n"
                      "Content-Type: application/json\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(s.pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(Connect(s.Port()), 0) << "a new connection was taken after SIGTERM";
  bool idleClosed = false;
  ReadAll(idle, 2000, &idleClosed);
  EXPECT_TRUE(idleClosed) << "the idle connection was kept open";
  ASSERT_TRUE(SendAll(busy, body.substr(5)));
  bool closed = false;
  std::string answer = ReadAll(busy, 3000, &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 201", 0), 0u) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  close(idle);
  close(busy);
  EXPECT_EQ(s.Stop(0, 5000), 0) << s.Log();
  EXPECT_NE(s.Log().find(" info stopped"), std::string::npos) << s.Log();
}

TEST(ServerHttp, TheSitesFilesGoOutWithTheirTypes) {
  Api site(Env("DORVANTI_SERVER_URL"));
  const std::string root = Env("DORVANTI_SITE");
  struct Case {
    const char* path;
    const char* type;
  };
  // The page, its service worker and manifest, and the WebAssembly the browser compiles only
  // when it comes as application/wasm.
  for (const Case& c : std::vector<Case>{{"/", "text/html; charset=utf-8"},
                                         {"/index.html", "text/html; charset=utf-8"},
                                         {"/sw.js", "text/javascript; charset=utf-8"},
                                         {"/manifest.webmanifest", "application/manifest+json"},
                                         {"/dorvanti.wasm", "application/wasm"}}) {
    SCOPED_TRACE(c.path);
    std::string file = root + (std::string(c.path) == "/" ? "/index.html" : c.path);
    if (!std::ifstream(file)) continue;  // a site of the tests' own has the page alone
    int fd = Connect(PortOf(site.url));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(
        fd, std::string("HEAD ") + c.path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    std::string head = ReadAll(fd, 3000);
    close(fd);
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
    EXPECT_NE(head.find(std::string("Content-Type: ") + c.type + "\r\n"), std::string::npos)
        << head;
  }
  // Nothing outside the folder, however the path is written.
  for (const char* path : {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/nothing.js"}) {
    SCOPED_TRACE(path);
    int fd = Connect(PortOf(site.url));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(
        fd, std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    std::string answer = ReadAll(fd, 3000);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << answer.substr(0, 200);
    EXPECT_EQ(answer.find("root:"), std::string::npos);
  }
}

}  // namespace
}  // namespace servertest
