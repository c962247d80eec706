/*
 * Accepts connections with Asio, reads requests with Beast and answers them from the metrics, the
 * API handlers or the site's files. Each connection is a Session on its own strand that loops
 * through waiting, header, body, work and write until it lingers or closes. Work that blocks on
 * Redis runs on the worker pool and posts its Response back to that strand. Bind comes before Run;
 * a signal then calls Drain, which closes quiet connections, and WatchDrain stops the loop once
 * requests and connections are gone or the deadline passes.
 */
#include "http_server.h"

// GCC 12 in C++20 needs <utility> before Asio (std::exchange in its awaitable headers).
#include <utility>
//
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "api.h"
#include "log.h"
#include "metrics.h"
#include "redis.h"

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Lifts the soft limit on open files to the hard one, since each connection takes a descriptor.
// Returns the soft limit then in force, the old one if the raise failed, or -1 when it is
// unlimited or cannot be read.
long RaiseOpenFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return -1;
  if (r.rlim_cur < r.rlim_max) {
    rlimit want = r;
    want.rlim_cur = r.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &want) == 0) r = want;
  }
  return r.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(r.rlim_cur);
}

namespace {

// Extensions match by exact case, so ".PNG" gets the fallback type. Browsers refuse a module
// script without a JavaScript type, and compile WebAssembly while it streams only as
// application/wasm.
std::string MimeType(const std::filesystem::path& p) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".ttf", "font/ttf"},
      {".woff2", "font/woff2"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  auto it = types.find(p.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

// The site's file for a request path, or nothing: percent escapes decoded, no way out of the
// folder, a folder's index.html for a folder.
std::optional<std::filesystem::path> SiteFile(const std::filesystem::path& root,
                                              const std::string& path) {
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    // The bound check leaves a cut-off escape such as "%4" at the end as plain text; "%41" becomes
    // "A". Decoding runs once, so "%2541" gives "%41".
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit((unsigned char)path[i + 1]) &&
        std::isxdigit((unsigned char)path[i + 2])) {
      decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  // The checks come after decoding, so an escaped dot or zero byte is seen as what it stands for.
  // A zero byte would cut the name short once it is passed on as a C string.
  if (decoded.empty() || decoded[0] != '/' || decoded.find('\0') != std::string::npos)
    return std::nullopt;
  // relative_path drops the leading slash: joining an absolute path with / would discard root.
  std::filesystem::path rel = std::filesystem::path(decoded).relative_path();
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::filesystem::path full = root / rel;
  std::error_code ec;
  if (std::filesystem::is_directory(full, ec)) full /= "index.html";
  if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
  return full;
}

}  // namespace

struct HttpServer::Impl {
  // Members are built in the order they are declared: ioc before control, control before the
  // acceptors, signals and timers made from it. hardware_concurrency may return 0, hence the floor
  // of one worker.
  explicit Impl(const Options& o)
      : o(o),
        ioc(o.ioThreads),
        control(net::make_strand(ioc)),
        acceptor(control),
        metricsAcceptor(control),
        workers(static_cast<size_t>(
            o.threads > 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency()))),
        signals(control, SIGTERM, SIGINT),
        retryAccept(control),
        drainTimer(control) {}

  class Session;

  // Held by reference, so the caller's Options must outlive the server.
  const Options& o;
  net::io_context ioc;
  // The listeners, the signals and the timers of a stop are used from one strand: with more
  // than one I/O thread, closing an acceptor while another thread takes a connection from it
  // would be a race.
  net::strand<net::io_context::executor_type> control;
  tcp::acceptor acceptor, metricsAcceptor;
  net::thread_pool workers;
  net::signal_set signals;
  net::steady_timer retryAccept, drainTimer;
  std::atomic<bool> draining{false};
  std::atomic<long> inFlight{0};  // requests handed to the workers and not yet answered
  std::mutex sessionsMutex;
  // Weak pointers, so that the map keeps no session alive; Drain uses it to reach the open ones.
  // Guarded by sessionsMutex, as sessions enter and leave it from different strands.
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;

  void Accept(tcp::acceptor& a, bool metricsPort);
  void Drain();
  void WatchDrain(Clock::time_point deadline);
};

// One connection, serving one request at a time. After Start its state is used on its own strand,
// so no lock guards it. Each asynchronous call captures self, so the object lives as long as
// something is pending.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket, bool metricsPort)
      : server_(server),
        o_(server.o),
        stream_(std::move(socket)),
        idleTimer_(stream_.get_executor()),
        // Beyond the body's bound the parser stops the read; this bounds what a chunked body's
        // framing may add around it.
        buffer_(server.o.maxBody + 64 * 1024),
        metricsPort_(metricsPort) {
    // The client may already be gone, in which case peer_ stays empty. An IPv4 client on an IPv6
    // listener is written as plain IPv4, so its address reads the same whichever kind of listener
    // took it.
    beast::error_code ec;
    auto remote = stream_.socket().remote_endpoint(ec);
    if (!ec) {
      auto a = remote.address();
      if (a.is_v6() && a.to_v6().is_v4_mapped())
        a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
      peer_ = a.to_string();
    }
    stream_.socket().set_option(tcp::no_delay(true), ec);
    metrics::ConnectionOpened();
  }

  ~Session() { metrics::ConnectionClosed(); }

  // Separate from the constructor because weak_from_this and shared_from_this work only once a
  // shared_ptr owns the object. Accept calls it on the control strand, so the first step is
  // dispatched to the session's own.
  void Start() {
    {
      std::lock_guard<std::mutex> lock(server_.sessionsMutex);
      server_.sessions[this] = weak_from_this();
    }
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
  }

  auto get_executor() { return stream_.get_executor(); }

  // On the session's strand: a connection with nothing in flight is closed now.
  void StopIfQuiet() {
    // In the other states a request is being read, worked on or answered; those finish first and
    // then close, since Answer and WaitForRequest check draining.
    if (state_ == State::Waiting || state_ == State::Header) Close();
  }

 private:
  enum class State { Waiting, Header, Body, Working, Writing, Closed };

  // Waits for the next request's first byte without holding a buffer for it: an idle
  // connection costs its socket, this object and a timer.
  void WaitForRequest() {
    if (server_.draining) return Close();
    // Bytes of a pipelined request may already be in the buffer; the socket might never turn
    // readable for them, so waiting would stall.
    if (buffer_.size() > 0) return ReadHeader();
    state_ = State::Waiting;
    // The wait below is on the bare socket, which tcp_stream's own timeout does not cover, so a
    // separate timer ends it. The first request gets the header timeout, later ones the keep-alive
    // time.
    idleTimer_.expires_after(
        std::chrono::seconds(served_ == 0 ? o_.headerTimeoutSeconds : o_.keepAliveSeconds));
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && self->state_ == State::Waiting) self->Close();
    });
    stream_.socket().async_wait(tcp::socket::wait_read,
                                [self = shared_from_this()](beast::error_code ec) {
                                  self->idleTimer_.cancel();
                                  // The timer may have closed the session before this runs, so the
                                  // state is checked as well as the error.
                                  if (ec || self->state_ != State::Waiting) return self->Close();
                                  self->ReadHeader();
                                });
  }

  void ReadHeader() {
    state_ = State::Header;
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(o_.maxBody);
    // From its first byte a request's header has this long to arrive whole: a client sending
    // a byte a second is cut, and no other connection waits on it meanwhile.
    stream_.expires_after(std::chrono::seconds(o_.headerTimeoutSeconds));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec) return ReadFailed(ec);
    auto& req = parser_->get();
    state_ = State::Body;
    stream_.expires_after(std::chrono::seconds(o_.requestTimeoutSeconds));
    auto expect = req[http::field::expect];
    // Such a client holds its body back until told to go on. The interim text is static because
    // async_write needs its bytes until it completes.
    if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      net::async_write(stream_, net::buffer(kContinue),
                       [self = shared_from_this()](beast::error_code ec, size_t) {
                         if (ec) return self->Close();
                         self->ReadBody();
                       });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    // Without a body the parser is already done and this completes at once, so both kinds of
    // request reach Dispatch this way.
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       if (ec) return self->ReadFailed(ec);
                       self->Dispatch();
                     });
  }

  void ReadFailed(beast::error_code ec) {
    if (ec == http::error::body_limit || ec == http::error::buffer_overflow) {
      // Refused as it arrives, whatever its framing; what is still coming is not read.
      return Answer(ErrorResponse(413), "other", false, 11);
    }
    if (ec == http::error::header_limit) return Answer(ErrorResponse(431), "other", false, 11);
    if (ec == beast::error::timeout) {
      if (state_ == State::Header || state_ == State::Body)
        LogEvent(Level::Info, "slow_client_cut", "address=" + peer_);
      return Close();
    }
    if (ec == http::error::end_of_stream || ec == net::error::eof ||
        ec == net::error::connection_reset || ec == net::error::operation_aborted)
      return Close();
    // Anything else is a message that is not HTTP.
    Answer(ErrorResponse(400), "other", false, 11);
  }

  void Dispatch() {
    auto req = parser_->release();
    parser_.reset();
    version_ = req.version();
    // With keepAliveMax at 100, the hundredth request brings served_ to 100 and is answered with a
    // close.
    keepAlive_ = req.keep_alive() && ++served_ < o_.keepAliveMax && !server_.draining;
    readAt_ = Clock::now();
    std::string target(req.target());
    Request r;
    r.method = std::string(req.method_string());
    r.path = target.substr(0, target.find('?'));
    for (const auto& f : req)
      r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    r.body = std::move(req.body());
    r.peer = peer_;

    if (metricsPort_) {
      if (r.method == "GET" && r.path == "/metrics")
        return Answer(Text(200, metrics::Text(), "text/plain; version=0.0.4; charset=utf-8"),
                      "/metrics", keepAlive_, version_);
      return Answer(ErrorResponse(404), "other", keepAlive_, version_);
    }
    if (r.path == "/healthz" && (r.method == "GET" || r.method == "HEAD"))
      return Answer(Text(200, "ok\n", "text/plain; charset=utf-8"), "/healthz", keepAlive_,
                    version_);
    if (r.path == "/readyz" && (r.method == "GET" || r.method == "HEAD"))
      return Work(
          [](Request) {
            try {
              Reply pong = Redis::ForThread().Run({"PING"});
              if (pong.kind != Reply::Error)
                return Text(200, "ready\n", "text/plain; charset=utf-8");
            } catch (const StoreDown&) {
            }
            return Text(503, "Redis does not answer\n", "text/plain; charset=utf-8");
          },
          std::move(r), "/readyz");
    if (IsApiPath(r.path))
      return Work([&o = o_](Request r) { return HandleApi(std::move(r), o); }, std::move(r), "");
    ServeFile(r);
  }

  static Response Text(int status, std::string body, const char* type) {
    return Uncached(status, std::move(body), type);
  }

  // Runs a blocking handler on the worker pool and answers on this connection's strand.
  template <class F>
  void Work(F handler, Request r, std::string route) {
    state_ = State::Working;
    // Raised before the post, so WatchDrain cannot miss a queued request, and lowered on the
    // strand just before Answer; the connection itself still counts as open until the answer is
    // out.
    ++server_.inFlight;
    // The worker changes no session state: it runs the handler and posts the result back to the
    // strand, where keepAlive_ and version_ are read.
    net::post(server_.workers, [self = shared_from_this(), handler, r = std::move(r),
                                route = std::move(route)]() mutable {
      Response res = handler(std::move(r));
      if (route.empty()) route = res.route.empty() ? "other" : res.route;
      net::post(self->stream_.get_executor(),
                [self, res = std::move(res), route = std::move(route)]() mutable {
                  --self->server_.inFlight;
                  self->Answer(std::move(res), route, self->keepAlive_, self->version_);
                });
    });
  }

  void ServeFile(const Request& r) {
    std::optional<std::filesystem::path> file;
    if (!o_.site.empty() && (r.method == "GET" || r.method == "HEAD"))
      file = SiteFile(o_.site, r.path);
    if (!file) return Answer(ErrorResponse(404), "site", keepAlive_, version_);
    http::response<http::file_body> res{http::status::ok, version_};
    beast::error_code ec;
    res.body().open(file->c_str(), beast::file_mode::scan, ec);
    if (ec) return Answer(ErrorResponse(404), "site", keepAlive_, version_);
    res.set(http::field::content_type, MimeType(*file));
    // The page and its service worker check for a newer build each time they load.
    res.set(http::field::cache_control, "no-cache");
    res.keep_alive(keepAlive_);
    res.prepare_payload();
    metrics::Request("site", 200, std::chrono::duration<double>(Clock::now() - readAt_).count());
    auto msg = std::make_shared<http::response<http::file_body>>(std::move(res));
    // HEAD sends the same headers, with the file's Content-Length, over an empty body.
    if (r.method == "HEAD") {
      auto head = std::make_shared<http::response<http::empty_body>>(http::status::ok, version_);
      head->base() = msg->base();
      return Write(head, keepAlive_);
    }
    Write(msg, keepAlive_);
  }

  void Answer(Response a, const std::string& route, bool keepAlive, unsigned version) {
    // Until Dispatch runs, readAt_ still holds an earlier time, so a refusal made while reading
    // sets it anew for the metrics.
    if (state_ == State::Header || state_ == State::Body || state_ == State::Waiting)
      readAt_ = Clock::now();
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(a.status), version);
    for (auto& h : a.headers) res->set(h.first, h.second);
    res->body() = std::move(a.body);
    if (server_.draining) keepAlive = false;
    res->keep_alive(keepAlive);
    res->prepare_payload();
    metrics::Request(route, a.status,
                     std::chrono::duration<double>(Clock::now() - readAt_).count());
    Write(res, keepAlive);
  }

  template <class Message>
  void Write(std::shared_ptr<Message> res, bool keepAlive) {
    state_ = State::Writing;
    stream_.expires_after(std::chrono::seconds(o_.requestTimeoutSeconds));
    // async_write keeps only a reference to the message, so the callback holds res until the write
    // ends.
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res, keepAlive](beast::error_code ec, size_t) {
                        if (ec) return self->Close();
                        if (!keepAlive) return self->Linger();
                        self->WaitForRequest();
                      });
  }

  // After a last answer, the sending side is shut and what the client still sends is read
  // and dropped for a moment, so its own close does not reset the answer away before it is
  // read (the client of a refused body may still be sending it).
  void Linger() {
    // Setting Closed while the socket is still open keeps StopIfQuiet from cutting the linger
    // short; Close therefore goes by closed_, not by state_.
    state_ = State::Closed;
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    lingerUntil_ = Clock::now() + std::chrono::seconds(2);
    LingerRead();
  }

  void LingerRead() {
    if (!discard_) discard_ = std::make_unique<std::array<char, 4096>>();
    // An absolute deadline: further reads share the same two seconds, so a client that keeps
    // sending cannot extend them. More than 1 MiB ends it sooner.
    stream_.expires_at(lingerUntil_);
    stream_.async_read_some(net::buffer(*discard_),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              self->lingered_ += n;
                              if (ec || self->lingered_ > 1024 * 1024) return self->Close();
                              self->LingerRead();
                            });
  }

  void Close() {
    // Cancelled operations call back with an error and may reach Close again, so only the first
    // call acts.
    if (closed_) return;
    closed_ = true;
    state_ = State::Closed;
    idleTimer_.cancel();
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
    std::lock_guard<std::mutex> lock(server_.sessionsMutex);
    server_.sessions.erase(this);
  }

  Impl& server_;
  const Options& o_;
  beast::tcp_stream stream_;
  net::steady_timer idleTimer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool metricsPort_;
  std::string peer_;
  State state_ = State::Waiting;
  int served_ = 0;
  unsigned version_ = 11;
  bool keepAlive_ = false, closed_ = false;
  Clock::time_point readAt_ = Clock::now(), lingerUntil_;
  size_t lingered_ = 0;
  std::unique_ptr<std::array<char, 4096>> discard_;
};

void HttpServer::Impl::Accept(tcp::acceptor& a, bool metricsPort) {
  // The new socket gets a strand of its own, while this handler runs on the acceptor's, control.
  a.async_accept(net::make_strand(ioc),
                 [this, &a, metricsPort](beast::error_code ec, tcp::socket socket) {
                   if (!a.is_open()) return;
                   if (ec) {
                     if (ec == net::error::no_descriptors || ec.value() == ENFILE ||
                         ec == net::error::no_buffer_space) {
                       // Out of file descriptors: the waiting connections stay in the backlog until
                       // some close; trying again at once would only spin.
                       LogEvent(Level::Warn, "accept_failed", ec.message());
                       // Both listeners share this timer. Setting it again cancels the other's
                       // wait, but that callback ignores the error and accepts at once, so neither
                       // chain is lost.
                       retryAccept.expires_after(std::chrono::milliseconds(100));
                       retryAccept.async_wait(
                           [this, &a, metricsPort](beast::error_code) { Accept(a, metricsPort); });
                       return;
                     }
                     return Accept(a, metricsPort);
                   }
                   std::make_shared<Session>(*this, std::move(socket), metricsPort)->Start();
                   Accept(a, metricsPort);
                 });
}

void HttpServer::Impl::Drain() {
  if (draining.exchange(true)) return;
  LogEvent(Level::Info, "stopping",
           "in_flight=" + std::to_string(inFlight.load()) +
               " connections=" + std::to_string(metrics::OpenConnections()));
  beast::error_code ec;
  acceptor.close(ec);
  std::vector<std::shared_ptr<Session>> open;
  {
    // Copied under the lock and used after it: Close takes the same mutex, and a session's state
    // must be used on its own strand, hence the posts.
    std::lock_guard<std::mutex> lock(sessionsMutex);
    for (auto& [p, weak] : sessions)
      if (auto s = weak.lock()) open.push_back(s);
  }
  for (auto& s : open) net::post(s->get_executor(), [s] { s->StopIfQuiet(); });
  WatchDrain(Clock::now() + std::chrono::milliseconds(static_cast<int>(o.drainSeconds * 1000)));
}

// Polls every 20 ms until both counts are zero or time is up. ioc.stop then makes each run()
// return, leaving queued callbacks unrun.
void HttpServer::Impl::WatchDrain(Clock::time_point deadline) {
  bool quiet = inFlight == 0 && metrics::OpenConnections() == 0;
  if (quiet || Clock::now() >= deadline) {
    if (!quiet)
      LogEvent(Level::Warn, "stop_deadline",
               "in_flight=" + std::to_string(inFlight.load()) +
                   " connections=" + std::to_string(metrics::OpenConnections()));
    beast::error_code ec;
    metricsAcceptor.close(ec);
    ioc.stop();
    return;
  }
  drainTimer.expires_after(std::chrono::milliseconds(20));
  drainTimer.async_wait([this, deadline](beast::error_code) { WatchDrain(deadline); });
}

HttpServer::HttpServer(const Options& o) : impl_(std::make_unique<Impl>(o)) {}
HttpServer::~HttpServer() = default;

namespace {
// Takes a literal IP address, not a host name. Each step runs only while ec is clear, so why tells
// the first failure. reuse_address must come before bind, to let a restart take the port while old
// connections sit in TIME_WAIT.
bool BindOne(tcp::acceptor& a, const std::string& host, int port, std::string& why) {
  beast::error_code ec;
  auto address = net::ip::make_address(host, ec);
  if (ec) {
    why = "not an IP address: " + host;
    return false;
  }
  tcp::endpoint at(address, static_cast<unsigned short>(port));
  a.open(at.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(at, ec);
  // The system's own bound on waiting connections (net.core.somaxconn), not a small constant.
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    why = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    return false;
  }
  return true;
}
}  // namespace

bool HttpServer::Bind(std::string& why) {
  if (!BindOne(impl_->acceptor, impl_->o.listen, impl_->o.port, why)) return false;
  if (!impl_->o.metricsListen.empty()) {
    const std::string& m = impl_->o.metricsListen;
    // The last colon splits host from port, as an IPv6 host has colons of its own; its brackets
    // are removed because make_address takes it bare.
    auto colon = m.rfind(':');
    std::string host = m.substr(0, colon);
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    if (!BindOne(impl_->metricsAcceptor, host, std::atoi(m.c_str() + colon + 1), why)) return false;
  }
  return true;
}

// Asks the socket, not the options, so a configured port 0 yields the one the system chose.
// Without a bound socket it gives 0.
int HttpServer::Port() const {
  beast::error_code ec;
  return impl_->acceptor.local_endpoint(ec).port();
}

int HttpServer::MetricsPort() const {
  if (!impl_->metricsAcceptor.is_open()) return 0;
  beast::error_code ec;
  return impl_->metricsAcceptor.local_endpoint(ec).port();
}

int HttpServer::Run() {
  Impl& s = *impl_;
  // The signal wait and the first accepts are set up before any thread runs the loop, so run() has
  // work and does not return at once.
  s.signals.async_wait([&s](beast::error_code ec, int) {
    if (!ec) s.Drain();
  });
  s.Accept(s.acceptor, false);
  if (s.metricsAcceptor.is_open()) s.Accept(s.metricsAcceptor, true);
  std::vector<std::thread> io;
  // Starts at 1 because the calling thread is an I/O thread too: ioThreads 4 makes three more.
  for (int i = 1; i < s.o.ioThreads; ++i) io.emplace_back([&s] { s.ioc.run(); });
  s.ioc.run();
  for (auto& t : io) t.join();
  // Handlers already on the pool finish before Run returns, even past the drain deadline; with the
  // loop stopped, answers they post are not sent.
  s.workers.join();
  LogEvent(Level::Info, "stopped");
  return 0;
}

}  // namespace server
