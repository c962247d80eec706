// The online daily board's JSON API under /api/: players, start tokens, submissions proven by
// replaying their presses, the boards and the players' histories. Every handler checks all of
// its input before it writes, answers every refusal with {"error","message"}, and keeps no
// state of its own: everything is in Redis, so any number of processes can serve.
#pragma once
#include "options.h"

namespace httplib {
class Server;
}

namespace server {

// Registers the API's routes and its JSON error pages on `svr`.
void InstallApi(httplib::Server& svr, const Options& options);

}  // namespace server
