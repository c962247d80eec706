// Stands in until the driver has its replay: every log is refused.
#include "replay_link.h"

namespace replay {
Result RunJson(std::string_view, const Limits&) {
  Result r;
  r.error = "this build has no replay";
  return r;
}
}  // namespace replay
