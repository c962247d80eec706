// The online daily board as the clients reach it: HTTP calls to the board's API, each answered
// later on the main thread, so that no frame ever waits on the network. The browser sends them
// with fetch to its own origin, the desktop from a worker thread; tests answer them by hand.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace platform {

struct HttpCall {
  std::string method;         // "GET", "POST", "PUT"
  std::string path;           // "/api/daily/start"
  std::string body;           // JSON text, empty for a GET
  std::string authorization;  // the header's value, empty for none
};

struct HttpAnswer {
  int32_t status = 0;  // 0: no answer came (no network, refused, timed out)
  std::string body;
};

class OnlineBoard {
 public:
  using Done = std::function<void(const HttpAnswer&)>;
  virtual ~OnlineBoard() = default;
  // Starts the call and returns at once; `done` runs later, from Deliver().
  virtual void Send(HttpCall call, Done done) = 0;
  // Runs the `done` of every call that has finished since the last time (once a frame).
  virtual void Deliver() = 0;
  // 16 bytes from the system's random source, for the player's secret and submission ids.
  virtual std::array<uint8_t, 16> RandomBytes() = 0;
};

// Calls wait until the test answers them; random bytes count up from a seed so a test can
// tell two of them apart.
class FakeOnlineBoard : public OnlineBoard {
 public:
  struct Waiting {
    HttpCall call;
    Done done;
  };
  void Send(HttpCall call, Done done) override {
    waiting.push_back({std::move(call), std::move(done)});
  }
  void Deliver() override {}
  std::array<uint8_t, 16> RandomBytes() override {
    std::array<uint8_t, 16> out{};
    for (auto& b : out) b = static_cast<uint8_t>(++seed);
    return out;
  }
  // Answers the oldest waiting call; false when none waits.
  bool Answer(int32_t status, std::string body = "") {
    if (waiting.empty()) return false;
    Waiting w = std::move(waiting.front());
    waiting.pop_front();
    w.done({status, std::move(body)});
    return true;
  }

  std::deque<Waiting> waiting;
  uint8_t seed = 0;
};

}  // namespace platform
