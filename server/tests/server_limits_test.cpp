// The rate limits as buckets that refill over time rather than counters that reset, and the
// media type a body must declare.
#include "server_fixture.h"

namespace servertest {
namespace {

TEST(ServerLimits, ABurstAcrossAMinutesTurnGetsNoSecondShare) {
  Api api(Env("DORVANTI_SERVER_URL"), "10.8.0.1");
  int64_t now = RealNowMs();
  Player p = api.NewPlayer("Kova Dolu");
  int32_t today = PuzzleOn(now);
  // A second before a minute turns, and a second after it: 30 calls a minute under a name.
  int64_t turn = (now / 60000 + 1) * 60000;
  auto burst = [&](int64_t at, int tries) {
    int ok = 0;
    for (int i = 0; i < tries; ++i) {
      Response r = api.Get("/api/daily/" + std::to_string(today) + "/me", &p, at);
      if (r.status == 200)
        ++ok;
      else
        EXPECT_EQ(r.body.value("error", ""), "rate_limited") << r.text;
    }
    return ok;
  };
  EXPECT_EQ(burst(turn - 1000, 35), 30);
  // Two seconds refill one call's worth, whatever the minute says.
  EXPECT_EQ(burst(turn + 1000, 35), 1);
  // Refused calls took nothing: a minute later the bucket is full again.
  EXPECT_EQ(burst(turn + 61000, 35), 30);
}

TEST(ServerLimits, ABodyMustSayItIsJson) {
  Api api(Env("DORVANTI_SERVER_URL"), "10.8.0.2");
  int64_t now = RealNowMs();
  Player p = api.NewPlayer("Tür Denetimi");
  std::string body = json{{"puzzle", PuzzleOn(now)}}.dump();
  std::string before = StoredState();
  struct Case {
    const char* type;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"text/plain", 415},
                                         {"application/x-www-form-urlencoded", 415},
                                         {"application/jsonp", 415},
                                         {"multipart/form-data; boundary=x", 415},
                                         {"", 415},
                                         {"application/json", 200},
                                         {"application/json; charset=utf-8", 200},
                                         {"Application/JSON ;charset=UTF-8", 200}}) {
    SCOPED_TRACE(c.type);
    Response r = api.Post("/api/daily/start", body, &p, now, c.type);
    EXPECT_EQ(r.status, c.status) << r.text;
    if (c.status == 415) {
      EXPECT_EQ(r.body.value("error", ""), "unsupported_media_type");
      EXPECT_EQ(StoredState(), before);
    }
  }
}

}  // namespace
}  // namespace servertest
