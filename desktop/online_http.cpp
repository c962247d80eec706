#include "desktop/online_http.h"

#include <httplib.h>
#include <sys/random.h>

#include <random>

namespace desktop {

HttpOnlineBoard::HttpOnlineBoard(std::string address)
    : address_(std::move(address)), worker_([this] { Work(); }) {}

HttpOnlineBoard::~HttpOnlineBoard() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void HttpOnlineBoard::Send(platform::HttpCall call, Done done) {
  {
    std::lock_guard lock(mutex_);
    todo_.push_back({std::move(call), std::move(done), {}});
  }
  wake_.notify_all();
}

void HttpOnlineBoard::Deliver() {
  std::deque<Job> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  // Outside the lock: a callback may send the next call.
  for (Job& job : ready)
    if (job.done) job.done(job.answer);
}

std::array<uint8_t, 16> HttpOnlineBoard::RandomBytes() {
  std::array<uint8_t, 16> out{};
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = getrandom(out.data() + got, out.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < out.size()) {
    // No getrandom (an old kernel): the library's device, which reads the system's source too.
    std::random_device device;
    for (auto& b : out) b = static_cast<uint8_t>(device());
  }
  return out;
}

void HttpOnlineBoard::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
      if (stopping_) return;
      job = std::move(todo_.front());
      todo_.pop_front();
    }
    httplib::Client client(address_);
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kReadSeconds, 0);
    client.set_write_timeout(kReadSeconds, 0);
    httplib::Headers headers;
    if (!job.call.authorization.empty()) headers.emplace("Authorization", job.call.authorization);
    const char* type = "application/json; charset=utf-8";
    const platform::HttpCall& c = job.call;
    httplib::Result r = c.method == "GET"   ? client.Get(c.path, headers)
                        : c.method == "PUT" ? client.Put(c.path, headers, c.body, type)
                                            : client.Post(c.path, headers, c.body, type);
    if (r) job.answer = {static_cast<int32_t>(r->status), r->body};
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(job));
  }
}

}  // namespace desktop
