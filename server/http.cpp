/*
 * Finds and sets headers in a plain list, matching names without regard to ASCII case through
 * SameHeaderName, and builds uncached answers on top of set_header.
 */
#include "http.h"

namespace server {

bool SameHeaderName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

bool Request::has_header(const std::string& name) const {
  for (const auto& h : headers)
    if (SameHeaderName(h.first, name)) return true;
  return false;
}

// A missing header and an empty one both give an empty string; has_header tells them apart.
std::string Request::get_header_value(const std::string& name) const {
  for (const auto& h : headers)
    if (SameHeaderName(h.first, name)) return h.second;
  return {};
}

// Overwrites the first header of that name in place, keeping its spelling, so setting one twice
// leaves a single entry.
void Response::set_header(std::string name, std::string value) {
  for (auto& h : headers)
    if (SameHeaderName(h.first, name)) {
      h.second = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

Response Uncached(int status, std::string body, const std::string& type) {
  Response res;
  res.status = status;
  res.set_header("Content-Type", type);
  res.set_header("Cache-Control", "no-store");
  res.body = std::move(body);
  return res;
}

}  // namespace server
