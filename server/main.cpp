// dorvanti-server: the browser game's files and the online daily board's API, all state in
// Redis. See README, "Online daily board server".
#include <httplib.h>

#include <csignal>
#include <iostream>

#include "api.h"
#include "options.h"
#include "redis.h"

int main(int argc, char** argv) {
  std::string out, err;
  int exitCode;
  server::Options o = server::ParseOptions({argv + 1, argv + argc}, out, err, exitCode);
  if (exitCode >= 0) {
    std::cout << out;
    std::cerr << err;
    return exitCode;
  }
  std::signal(SIGPIPE, SIG_IGN);
  server::Redis::Configure(o.redis, o.redisTimeoutMs);

  httplib::Server svr;
  const int threads = o.threads;
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  svr.set_keep_alive_max_count(o.keepAliveMax);
  svr.set_keep_alive_timeout(o.keepAliveSeconds);
  svr.set_payload_max_length(o.maxBody);
  // Headers and body go out in two writes: without this the second waits for the client's
  // delayed acknowledgement, 40 ms on Linux.
  svr.set_tcp_nodelay(true);
  svr.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  svr.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
  svr.set_file_extension_and_mimetype_mapping("mjs", "text/javascript");
  // The API's routing is its own: every method under /api/ goes to it.
  auto api = [&o](const httplib::Request& req, httplib::Response& res) {
    server::Request r;
    r.method = req.method;
    r.path = req.path;
    r.headers.assign(req.headers.begin(), req.headers.end());
    r.body = req.body;
    r.peer = req.remote_addr;
    server::Response a = server::HandleApi(std::move(r), o);
    res.status = a.status;
    std::string type;
    for (const auto& h : a.headers) {
      if (server::SameHeaderName(h.first, "Content-Type"))
        type = h.second;
      else
        res.set_header(h.first, h.second);
    }
    res.set_content(a.body, type);
  };
  const char* apiPattern = "/api(/.*)?";
  svr.Get(apiPattern, api);
  svr.Post(apiPattern, api);
  svr.Put(apiPattern, api);
  svr.Delete(apiPattern, api);
  svr.Patch(apiPattern, api);
  // Whatever the library refused before the API saw it (a body over the bound, no such file)
  // gets a JSON error too.
  svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    server::Response e = server::ErrorResponse(res.status);
    res.set_content(e.body, e.headers.front().second);
  });
  if (!o.site.empty() && !svr.set_mount_point("/", o.site)) {
    std::cerr << "dorvanti-server: the site folder " << o.site << " cannot be read\n";
    return 2;
  }

  int port = o.port;
  if (port == 0) {
    port = svr.bind_to_any_port(o.listen);
    if (port < 0) port = 0;
  } else if (!svr.bind_to_port(o.listen, port)) {
    port = 0;
  }
  if (port == 0) {
    std::cerr << "dorvanti-server: cannot listen on " << o.listen << ":" << o.port << "\n";
    return 1;
  }
  // Scripts wait for this line to learn the port.
  std::cout << "listening on http://" << o.listen << ":" << port << std::endl;
  return svr.listen_after_bind() ? 0 : 1;
}
