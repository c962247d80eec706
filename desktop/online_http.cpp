/*
 * Runs HTTP calls one at a time on a detached worker thread and hands the answers back on the
 * thread that calls Deliver(). Send() queues a job and wakes the worker; Work() takes the oldest
 * job, makes the call without holding the lock and moves the job to `finished`, where Deliver()
 * collects it. The board and its worker share only the Queue, which lives until both have let go
 * of it.
 */
#include "desktop/online_http.h"

#include <httplib.h>
#include <sys/random.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace desktop {

namespace {
struct Job {
  platform::HttpCall call;
  platform::OnlineBoard::Done done;
  platform::HttpAnswer answer;
};
}  // namespace

struct HttpOnlineBoard::Queue {
  std::string address;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> todo, finished;
  bool stopping = false;
};

namespace {

void Work(const std::shared_ptr<HttpOnlineBoard::Queue>& q);

}  // namespace

HttpOnlineBoard::HttpOnlineBoard(std::string address) : queue_(std::make_shared<Queue>()) {
  // Written before the thread starts and not changed afterwards, so the worker reads it without
  // the lock.
  queue_->address = std::move(address);
  std::thread([q = queue_] { Work(q); }).detach();
}

HttpOnlineBoard::~HttpOnlineBoard() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    // Calls not yet begun are dropped, and their callbacks never run.
    queue_->todo.clear();
  }
  queue_->wake.notify_all();
}

void HttpOnlineBoard::Send(platform::HttpCall call, Done done) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->todo.push_back({std::move(call), std::move(done), {}});
  }
  queue_->wake.notify_all();
}

void HttpOnlineBoard::Deliver() {
  std::deque<Job> ready;
  {
    std::lock_guard lock(queue_->mutex);
    ready.swap(queue_->finished);
  }
  // Outside the lock: a callback may send the next call.
  for (Job& job : ready)
    if (job.done) job.done(job.answer);
}

std::array<uint8_t, 16> HttpOnlineBoard::RandomBytes() {
  std::array<uint8_t, 16> out{};
  size_t got = 0;
  while (got < out.size()) {
    // getrandom may return fewer bytes than asked for, so the loop goes on from `got`.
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

namespace {

void Work(const std::shared_ptr<HttpOnlineBoard::Queue>& q) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(q->mutex);
      // The condition is checked before sleeping, so a job queued before the worker gets here is
      // not missed.
      q->wake.wait(lock, [&] { return q->stopping || !q->todo.empty(); });
      if (q->stopping) return;
      job = std::move(q->todo.front());
      q->todo.pop_front();
    }
    httplib::Client client(q->address);
    client.set_connection_timeout(HttpOnlineBoard::kConnectSeconds, 0);
    client.set_read_timeout(HttpOnlineBoard::kReadSeconds, 0);
    client.set_write_timeout(HttpOnlineBoard::kReadSeconds, 0);
    httplib::Headers headers;
    if (!job.call.authorization.empty()) headers.emplace("Authorization", job.call.authorization);
    const char* type = "application/json; charset=utf-8";
    const platform::HttpCall& c = job.call;
    // A method other than these three goes out as POST.
    httplib::Result r = c.method == "GET"   ? client.Get(c.path, headers)
                        : c.method == "PUT" ? client.Put(c.path, headers, c.body, type)
                        : c.method == "DELETE" ? client.Delete(c.path, headers)
                                               : client.Post(c.path, headers, c.body, type);
    // Without a response the answer keeps its defaults; an error status such as 404 is still an
    // answer.
    if (r) job.answer = {static_cast<int32_t>(r->status), r->body};
    std::lock_guard lock(q->mutex);
    // The board may have gone during the call, which ran unlocked.
    if (q->stopping) return;
    q->finished.push_back(std::move(job));
  }
}

}  // namespace

}  // namespace desktop
