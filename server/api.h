// The online daily board's JSON API under /api/: players, start tokens, submissions proven by
// replaying their presses, the boards and the players' histories. Every handler checks all of
// its input before it writes, answers every refusal with {"error","message"}, and keeps no
// state of its own: everything is in Redis, so any number of processes can serve.
#pragma once
#include <cstdint>
#include <string>

#include "http.h"
#include "options.h"

namespace server {

// Whether a path is the API's (the rest is the site's).
bool IsApiPath(const std::string& path);
// Answers one API request: its route's handler, or 404 for a path or method no route takes.
Response HandleApi(Request request, const Options& options);
// The JSON error page for what the transport refused before a handler ran (413 a body over the
// bound, 404, 400 anything else it could not read).
Response ErrorResponse(int status);

}  // namespace server
