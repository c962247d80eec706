// Fixed ticks from an accumulator of real time. After a stall (a dragged window, a busy
// machine) at most a few ticks catch up and the rest is dropped: the game then runs a little
// slow instead of jumping ahead in one burst.
#pragma once
#include <algorithm>

namespace desktop {

class FramePacer {
 public:
  FramePacer(double tickLength, int maxTicksPerFrame)
      : tick_(tickLength), maxTicks_(maxTicksPerFrame) {}

  // Adds the real seconds since the last call; returns the ticks to run now.
  int Advance(double elapsed) {
    accumulator_ += std::max(0.0, elapsed);
    int ticks = 0;
    while (accumulator_ >= tick_ && ticks < maxTicks_) {
      accumulator_ -= tick_;
      ++ticks;
    }
    if (ticks == maxTicks_ && accumulator_ >= tick_) accumulator_ = 0;
    return ticks;
  }
  void SetTickLength(double t) { tick_ = t > 0 ? t : tick_; }
  double Pending() const { return accumulator_; }

 private:
  double tick_;
  int maxTicks_;
  double accumulator_ = 0;
};

}  // namespace desktop
