/*
 * Pairs each board call with its callback by a growing id, queues the page's answers as they
 * arrive, and runs the callbacks only in Deliver().
 */
#include "web/online_fetch.h"

#include "web/host_calls.h"

namespace web {

void FetchOnlineBoard::Send(platform::HttpCall call, Done done) {
  const int id = ++next_;
  open_.emplace(id, std::move(done));
  dorvanti_http(id, call.method.c_str(), call.path.c_str(), call.body.c_str(),
                call.authorization.c_str());
}

void FetchOnlineBoard::Answered(int id, int32_t status, std::string body) {
  finished_.push_back({id, {status, std::move(body)}});
}

void FetchOnlineBoard::Deliver() {
  // Moved out first, so an answer queued while a callback runs waits for the next Deliver().
  auto ready = std::move(finished_);
  finished_.clear();
  for (auto& [id, answer] : ready) {
    auto it = open_.find(id);
    if (it == open_.end()) continue;
    Done done = std::move(it->second);
    // Erased before the callback runs, so a second answer to this id is skipped.
    open_.erase(it);
    if (done) done(answer);
  }
}

std::array<uint8_t, 16> FetchOnlineBoard::RandomBytes() {
  std::array<uint8_t, 16> out{};
  dorvanti_random(out.data(), static_cast<int>(out.size()));
  return out;
}

}  // namespace web
