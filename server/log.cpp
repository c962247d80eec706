/*
 * Formats an event as one UTC-stamped line and writes it to standard error under a lock; the stamp
 * is taken before any wait for that lock.
 */
#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace server {

void LogEvent(Level level, const std::string& event, const std::string& detail) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  const char* name = level == Level::Info ? "info" : level == Level::Warn ? "warn" : "error";
  // Adding 1000 and dropping the first digit pads the milliseconds to three places: 7 becomes
  // 1007, then 007.
  std::string line = std::string(stamp) + "." + std::to_string(1000 + ms).substr(1) + "Z " + name +
                     " " + event + (detail.empty() ? "" : " " + detail) + "\n";
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace server
