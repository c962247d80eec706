// The API's routes, in one table from a method and a path to the handler that answers them.
#include "api.h"

#include <regex>

#include "api_internal.h"

namespace server {

namespace api {

// Every route of the API, in one table.
struct ApiRoute {
  const char* method;
  // The route's label, copied into the response; N, CODE and PLAYER stand in for the real values,
  // so requests for different leagues share one label.
  const char* name;
  std::regex path;
  Answer (*handler)(Context&);
};

// The table is built on the first call and kept, so the patterns are compiled once and not on each
// request.
const std::vector<ApiRoute>& Routes() {
  static const std::vector<ApiRoute> routes = [] {
    std::vector<ApiRoute> r;
    r.push_back({"POST", "/api/players", std::regex("/api/players"), CreatePlayer});
    r.push_back({"PUT", "/api/players/me", std::regex("/api/players/me"), Rename});
    r.push_back({"GET", "/api/players/me/history", std::regex("/api/players/me/history"), History});
    r.push_back({"POST", "/api/daily/start", std::regex("/api/daily/start"), Start});
    r.push_back({"POST", "/api/daily/submit", std::regex("/api/daily/submit"), Submit});
    r.push_back({"GET", "/api/daily/N/top", std::regex(R"(/api/daily/(\d+)/top)"), Top});
    r.push_back({"GET", "/api/daily/N/me", std::regex(R"(/api/daily/(\d+)/me)"), Mine});
    r.push_back({"POST", "/api/leagues", std::regex("/api/leagues"), CreateLeague});
    r.push_back({"GET", "/api/leagues", std::regex("/api/leagues"), MyLeagues});
    // The code's class has no slash, so this pattern cannot swallow the longer league paths below.
    r.push_back({"GET", "/api/leagues/CODE", std::regex("/api/leagues/([A-Za-z0-9]+)"), ShowLeague});
    r.push_back({"POST", "/api/leagues/CODE/join", std::regex("/api/leagues/([A-Za-z0-9]+)/join"),
                 JoinLeague});
    r.push_back({"POST", "/api/leagues/CODE/leave",
                 std::regex("/api/leagues/([A-Za-z0-9]+)/leave"), LeaveLeague});
    // Group 1 is the league's code, group 2 the player, in lower-case hex digits only.
    r.push_back({"DELETE", "/api/leagues/CODE/members/PLAYER",
                 std::regex("/api/leagues/([A-Za-z0-9]+)/members/([0-9a-f]+)"), RemoveMember});
    r.push_back({"GET", "/api/leagues/CODE/day/N",
                 std::regex(R"(/api/leagues/([A-Za-z0-9]+)/day/(\d+))"), LeagueDay});
    r.push_back({"GET", "/api/leagues/CODE/week/N",
                 std::regex(R"(/api/leagues/([A-Za-z0-9]+)/week/(\d+))"), LeagueWeek});
    return r;
  }();
  return routes;
}

}  // namespace api

bool IsApiPath(const std::string& path) {
  // "/api" and "/api/x" pass, "/apix" does not.
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

// The request is taken by value because the captures are written into it before the handler runs.
Response HandleApi(Request req, const Options& o) {
  for (const api::ApiRoute& route : api::Routes()) {
    std::smatch m;
    // The whole path has to match. A known path with another method matches no row and ends in the
    // 404 below.
    if (req.method != route.method || !std::regex_match(req.path, m, route.path)) continue;
    // Index 0 holds the full path and the groups follow: "/api/leagues/AB12/week/7" gives "AB12"
    // at 1 and "7" at 2.
    req.captures.assign(m.begin(), m.end());
    Response res = api::Answered(o, req, route.handler);
    res.route = route.name;
    return res;
  }
  return ErrorResponse(404);
}

}  // namespace server
