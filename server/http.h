// The API's own view of an HTTP exchange, so that its handlers do not depend on whichever HTTP
// library carries the bytes: the transport fills a Request and writes back the Response.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // "GET", "POST", …
  std::string path;    // without the query
  // The route's pattern groups: [0] the whole path, [1…] the groups, set by the router.
  std::vector<std::string> captures;
  HeaderList headers;
  std::string body;
  std::string peer;  // the connection's remote address, without the port

  // Header names compare without case, as HTTP has them; the first of repeated ones wins.
  bool has_header(const std::string& name) const;
  std::string get_header_value(const std::string& name) const;
};

struct Response {
  int status = 200;
  HeaderList headers;
  std::string body;
  std::string route;  // the name of the route that answered, for the metrics

  void set_header(std::string name, std::string value);
};

// An answer no cache may keep (every API answer and the operator's pages).
Response Uncached(int status, std::string body, const std::string& type);

bool SameHeaderName(const std::string& a, const std::string& b);

}  // namespace server
