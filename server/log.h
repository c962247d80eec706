// The server's log: one line per event on standard error, "TIME LEVEL EVENT key=value…", never
// a secret, never a whole request. Lines from many threads never interleave.
#pragma once
#include <string>

namespace server {

enum class Level { Info, Warn, Error };

// `event` is one word (store_unavailable, score_mismatch, …); `detail` the rest of the line.
void LogEvent(Level level, const std::string& event, const std::string& detail = {});

}  // namespace server
