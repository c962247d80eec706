// The desktop's way to the online board: cpp-httplib's client on a worker thread of its own, so
// a slow or absent network never holds up a frame. Answers wait in a queue until the main
// thread's Deliver() runs their callbacks.
#pragma once
#include <memory>
#include <string>

#include "platform/online_board.h"

namespace desktop {

class HttpOnlineBoard : public platform::OnlineBoard {
 public:
  // `address` is the board's "http://host:port".
  explicit HttpOnlineBoard(std::string address);
  // Returns at once: a call under way finishes on its own (bounded by the timeouts) and its
  // answer is dropped, so closing the game never waits on the network.
  ~HttpOnlineBoard() override;

  void Send(platform::HttpCall call, Done done) override;
  void Deliver() override;
  std::array<uint8_t, 16> RandomBytes() override;

  // Bounds of one call; an answer later than these counts as none.
  static constexpr int kConnectSeconds = 3, kReadSeconds = 10;

  struct Queue;  // shared with the worker, which may outlive this object

 private:
  std::shared_ptr<Queue> queue_;
};

}  // namespace desktop
