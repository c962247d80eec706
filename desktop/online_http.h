// The desktop's way to the online board: cpp-httplib's client on a worker thread of its own, so
// a slow or absent network never holds up a frame. Answers wait in a queue until the main
// thread's Deliver() runs their callbacks.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/online_board.h"

namespace desktop {

class HttpOnlineBoard : public platform::OnlineBoard {
 public:
  // `address` is the board's "http://host:port".
  explicit HttpOnlineBoard(std::string address);
  // Waits for the call under way (bounded by the timeouts) and drops the rest.
  ~HttpOnlineBoard() override;

  void Send(platform::HttpCall call, Done done) override;
  void Deliver() override;
  std::array<uint8_t, 16> RandomBytes() override;

  // Bounds of one call; an answer later than these counts as none.
  static constexpr int kConnectSeconds = 3, kReadSeconds = 10;

 private:
  struct Job {
    platform::HttpCall call;
    Done done;
    platform::HttpAnswer answer;
  };
  void Work();

  std::string address_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> todo_, finished_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace desktop
