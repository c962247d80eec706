// The scored daily's side of the online client: the start token asked at the start press, and
// the submission at the end, kept in the store until the board has answered it and sent again
// with the same id meanwhile.
#include "local/online_client.h"

#include <algorithm>
#include <utility>

#include "bank/soru.h"
#include "engine/text.h"
#include "local/online_client_internal.h"

namespace platform {

using namespace online;

namespace {

// A waiting submission is tried again after this long, doubling up to the last. The first
// resends come soon: the board ranks a try only when it arrives within 45 s of the game's own
// duration, and a send that gets no answer takes up to 13 s (3 to connect, 10 to read), so
// three whole tries (at 0, 15 and 32 s) fit, or five quick refusals (at 0, 2, 6, 14 and 30 s).
constexpr double kFirstRetry = 2, kLastRetry = 120;

}  // namespace

void OnlineClient::DailyStarted(int32_t puzzle) {
  tokenPuzzle_ = puzzle;
  token_.clear();
  endWaitsForToken_ = false;
  // Offline, the try counts in the local statistics only.
  if (!online_()) return;
  startInFlight_ = true;
  Start(puzzle, false);
}

void OnlineClient::Start(int32_t puzzle, bool again) {
  WithPlayer([this, puzzle, again](bool known) {
    if (!known) {
      startInFlight_ = false;
      endWaitsForToken_ = false;
      return;
    }
    const std::string auth = Authorization();
    board_.Send({"POST", "/api/daily/start", "{\"puzzle\":" + std::to_string(puzzle) + "}", auth},
                [this, puzzle, again, auth](const HttpAnswer& a) {
                  if (puzzle != tokenPuzzle_) return;  // another try began meanwhile
                  if (a.status == 401 && !again) {
                    // The try has only begun: a new player can still take it, once.
                    Forget(a, auth);
                    return Start(puzzle, true);
                  }
                  startInFlight_ = false;
                  const Json v = Json::Parse(a.body);
                  if (a.status == 200) token_ = v.Text("token");
                  if (endWaitsForToken_) {
                    endWaitsForToken_ = false;
                    DailyEnded(puzzle, endLog_, endScore_, endSeconds_);
                  }
                });
  });
}

void OnlineClient::DailyEnded(int32_t puzzle, const std::string& logJson, int32_t score,
                              int32_t secondsLeft) {
  if (puzzle != tokenPuzzle_) return;
  if (token_.empty()) {
    if (!startInFlight_) return;
    endWaitsForToken_ = true;
    endLog_ = logJson;
    endScore_ = score;
    endSeconds_ = secondsLeft;
    return;
  }
  const std::string id = RandomHex();
  const std::string body =
      "{\"token\":" + JsonQuote(token_) + ",\"puzzle\":" + std::to_string(puzzle) +
      ",\"log\":" + logJson + ",\"score\":" + std::to_string(score) +
      ",\"secondsLeft\":" + std::to_string(secondsLeft) + ",\"submission\":" + JsonQuote(id) +
      ",\"bank\":" + JsonQuote(Soru::BankaSurumu()) + "}";
  token_.clear();
  KeepWaiting(body, id);
  backoff_ = 0;
  nextTry_ = 0;
  SendWaiting();
}

void OnlineClient::KeepWaiting(const std::string& body, const std::string& id) {
  // The body and its id reach the store together, so a restart resends exactly one try, or none.
  PreferenceGroup group(prefs_);
  prefs_.SetString(kWaitingKey, FromUtf8(body));
  prefs_.SetString(kWaitingIdKey, FromUtf8(id));
}

bool OnlineClient::Waiting() const {
  return !prefs_.GetString(kWaitingIdKey, u"").empty();
}

void OnlineClient::SendWaiting() {
  if (sending_ || !Waiting() || !online_() || now_ < nextTry_) return;
  const std::u16string id = prefs_.GetString(kWaitingIdKey, u"");
  const std::string body = Utf8(prefs_.GetString(kWaitingKey, u""));
  if (Json::Parse(body).kind != Json::Kind::Object) {
    // A damaged entry can never be accepted; sending it again would only repeat the refusal.
    KeepWaiting("", "");
    return;
  }
  sending_ = true;
  const std::string auth = Authorization();
  // A try kept from before this build was made with the older bank: its refusal says nothing
  // of this build.
  sendingOurs_ = Json::Parse(body).Text("bank") == Soru::BankaSurumu();
  board_.Send({"POST", "/api/daily/submit", body, auth}, [this, id, auth](const HttpAnswer& a) {
    sending_ = false;
    if (!Answered(a.status)) {
      backoff_ = std::clamp(backoff_ * 2, kFirstRetry, kLastRetry);
      nextTry_ = now_ + backoff_;
      return;
    }
    lastStatus = a.status;
    Forget(a, auth);
    const Json v = Json::Parse(a.body);
    if (a.status == 200) {
      lastRank = v.Int("rank");
      lastPlayers = v.Int("players");
      lastRanked = v.Bool("ranked");
    }
    if (a.status == 409 && v.Text("error") == "bank_version" && sendingOurs_ && !outdated) {
      outdated = true;
      if (newVersion) newVersion();
    }
    if (prefs_.GetString(kWaitingIdKey, u"") == id) KeepWaiting("", "");
    // The board has moved: a tab on it shows the new rank.
    if (today_ != Today::Closed) Reload();
    Changed();
  });
}

}  // namespace platform
