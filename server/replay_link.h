// The game's replay, as the server calls it.
#pragma once
#if __has_include("driver/replay.h")
#include "driver/replay.h"
#else
#include <cstdint>
#include <string>
#include <string_view>
namespace replay {
struct Limits {
  int32_t maxTicks = 60000;
  int32_t maxPresses = 4000;
};
struct Result {
  bool ok = false;
  std::string error;
  int32_t score = 0;
  int32_t secondsLeft = 0;
  std::string marks;
  int32_t ticks = 0;
  std::string finalState;
};
Result RunJson(std::string_view logJson, const Limits& = {});
}  // namespace replay
#endif
