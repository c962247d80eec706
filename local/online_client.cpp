// The online client's player and its way to the board: the game's door, the player made on
// first need (a random secret, the id the board gives, a name), the authorization every call
// carries, a player the board has forgotten, and the frame's delivery of answers.
#include "local/online_client.h"

#include <utility>

#include "engine/text.h"
#include "game/cevrimici_kapisi.h"
#include "local/online_client_internal.h"

namespace platform {

using namespace online;

namespace {

// The game's hooks capture nothing and find the client through this pointer. The last client
// attached gets the calls.
OnlineClient* g_door = nullptr;

// Digits count as letters here. Characters are compared as single UTF-16 units, so the surrogate
// halves of an emoji are refused.
bool Letter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"çğıöşüÇĞİÖŞÜâîû").find(c) != std::u16string_view::npos;
}

}  // namespace

namespace online {

std::string Utf8(const std::u16string& s) {
  return ToUtf8(s);
}

// True when sending the same request again is pointless. 0 means no answer came, while 429 and 500
// up may pass with time; 200, 400 or 401 are final.
bool Answered(int32_t status) {
  return status != 0 && status != 429 && status < 500;
}

}  // namespace online

OnlineClient::OnlineClient(PreferenceStore& prefs, OnlineBoard& board, std::function<bool()> online,
                           std::function<int32_t()> todaysPuzzle)
    : prefs_(prefs),
      board_(board),
      online_(std::move(online)),
      todaysPuzzle_(std::move(todaysPuzzle)) {}

OnlineClient::~OnlineClient() {
  if (g_door != this) return;
  g_door = nullptr;
  CevrimiciKapisi::gunlukBasladi = nullptr;
  CevrimiciKapisi::gunlukBitti = nullptr;
  CevrimiciKapisi::kartEki = nullptr;
}

void OnlineClient::Attach() {
  g_door = this;
  CevrimiciKapisi::gunlukBasladi = [](int32_t no) {
    if (g_door) g_door->DailyStarted(no);
  };
  CevrimiciKapisi::gunlukBitti = [](int32_t no, const std::string& log, int32_t puan,
                                    int32_t kalan) {
    if (g_door) g_door->DailyEnded(no, log, puan, kalan);
  };
  CevrimiciKapisi::kartEki = [] { return g_door ? g_door->CardLine() : std::u16string(); };
}

// Two digits a byte, so the sixteen bytes give the 32 characters WithPlayer expects of a stored
// secret.
std::string OnlineClient::RandomHex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : board_.RandomBytes()) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Requests keep a copy of the value they were sent with, so that Forget can tell whether a refusal
// still concerns the current player.
std::string OnlineClient::Authorization() const {
  return "Bearer " + Utf8(prefs_.GetString(kPlayerKey, u"")) + ":" +
         Utf8(prefs_.GetString(kSecretKey, u""));
}

// Only plain spaces are cut. A text of nothing but spaces becomes empty, which ValidName refuses.
std::u16string OnlineClient::Trim(std::u16string_view name) {
  const size_t a = name.find_first_not_of(u' ');
  if (a == std::u16string_view::npos) return u"";
  const size_t b = name.find_last_not_of(u' ');
  return std::u16string(name.substr(a, b - a + 1));
}

// The length counts UTF-16 units. The first character cannot be a space, so looking back at n[i -
// 1] below stays in range.
bool OnlineClient::ValidName(std::u16string_view n) {
  if (n.size() < 3 || n.size() > 16 || n.front() == u' ' || n.back() == u' ') return false;
  for (size_t i = 0; i < n.size(); ++i) {
    // A single space between words is fine; the second of two falls through to Letter and is
    // refused.
    if (n[i] == u' ' && n[i - 1] != u' ') continue;
    if (!Letter(n[i])) return false;
  }
  return true;
}

std::u16string OnlineClient::Name() {
  std::u16string name = prefs_.GetString(kNameKey, u"");
  if (ValidName(name)) return name;
  // A first name of the game's own words: a bee, a comb, honey... and four digits.
  static constexpr const char16_t* kWords[] = {u"Arı", u"Petek", u"Kovan",
                                               u"Bal", u"Polen", u"Çiçek"};
  const std::array<uint8_t, 16> r = board_.RandomBytes();
  // Two random bytes give 0 to 65535, brought into 1000 to 9999: 10000 becomes 2000. The finished
  // name has to pass ValidName itself, or each call would make up another.
  const int32_t digits = ((r[1] << 8) | r[2]) % 9000 + 1000;
  name = std::u16string(kWords[r[0] % std::size(kWords)]) + u" " + Decimal(digits);
  prefs_.SetString(kNameKey, name);
  return name;
}

// True means the name is valid and kept here, not that the board has it. Offline, the unsent flag
// makes a later Update send it.
bool OnlineClient::SetName(std::u16string_view text) {
  const std::u16string name = Trim(text);
  if (!ValidName(name)) return false;
  if (name == Name()) return true;
  {
    PreferenceGroup group(prefs_);
    prefs_.SetString(kNameKey, name);
    prefs_.SetInt(kNameUnsentKey, 1);
  }
  SendName();
  return true;
}

void OnlineClient::SendName() {
  if (nameInFlight_ || prefs_.GetInt(kNameUnsentKey, 0) != 1 || !online_()) return;
  if (prefs_.GetString(kPlayerKey, u"").empty()) return;  // the board gets it at creation
  nameInFlight_ = true;
  const std::u16string name = Name();
  const std::string auth = Authorization();
  board_.Send({"PUT", "/api/players/me", "{\"name\":" + JsonQuote(Utf8(name)) + "}", auth},
              [this, name, auth](const HttpAnswer& a) {
                nameInFlight_ = false;
                Forget(a, auth);
                // A refusal keeps the name here: it is ours, the board may take it later (a new
                // player takes it at its creation).
                if (Answered(a.status) && Name() == name) prefs_.SetInt(kNameUnsentKey, 0);
                // The board lists the new name from now on.
                if (a.status == 200 && today_ != Today::Closed) Reload();
              });
}

// Runs the callback at once when a player is stored. Otherwise callers queue up and a single
// creation request serves them all; if it fails they get false, and the next call tries anew.
void OnlineClient::WithPlayer(std::function<void(bool)> then) {
  if (!prefs_.GetString(kPlayerKey, u"").empty()) return then(true);
  afterCreate_.push_back(std::move(then));
  if (creating_) return;
  creating_ = true;
  std::u16string secret = prefs_.GetString(kSecretKey, u"");
  // Stored before the request goes, so a repeat after a lost answer carries the same secret.
  if (secret.size() != 32) {
    secret = FromUtf8(RandomHex());
    prefs_.SetString(kSecretKey, secret);
  }
  const std::u16string name = Name();
  const std::string body =
      "{\"secret\":" + JsonQuote(Utf8(secret)) + ",\"name\":" + JsonQuote(Utf8(name)) + "}";
  board_.Send({"POST", "/api/players", body, ""}, [this, name](const HttpAnswer& a) {
    // Cleared before the callbacks run, so one of them can start a new creation.
    creating_ = false;
    const Json v = Json::Parse(a.body);
    const std::string id = v.Text("player");
    const bool made = a.status == 201 && !id.empty();
    if (made) {
      PreferenceGroup group(prefs_);
      prefs_.SetString(kPlayerKey, FromUtf8(id));
      // A name given while the player was being made still has to go (the next frame sends it).
      if (Name() == name) prefs_.SetInt(kNameUnsentKey, 0);
    }
    // Moved out first, because a callback may call WithPlayer and add to the list while it is
    // being walked.
    auto waiting = std::move(afterCreate_);
    afterCreate_.clear();
    for (auto& fn : waiting) fn(made);
  });
}

// Drops the player only when the refused credentials are still the current ones. If two requests
// fail with 401 and a new player is made after the first, the second must not wipe that new
// player. The name stays and goes to the next player.
void OnlineClient::Forget(const HttpAnswer& a, const std::string& sentWith) {
  if (a.status != 401 || prefs_.GetString(kPlayerKey, u"").empty() || sentWith != Authorization())
    return;
  PreferenceGroup group(prefs_);
  prefs_.SetString(kPlayerKey, u"");
  prefs_.SetString(kSecretKey, u"");
}

void OnlineClient::Update(double now) {
  // Set first, because an answer handled during this call times its retry from it.
  now_ = now;
  board_.Deliver();
  const bool online = online_();
  if (online && !wasOnline_) nextTry_ = 0;  // the network is back: try at once
  wasOnline_ = online;
  SendWaiting();
  SendName();
}

}  // namespace platform
