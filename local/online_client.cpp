#include "local/online_client.h"

#include <algorithm>
#include <utility>

#include "bank/soru.h"
#include "engine/text.h"
#include "game/cevrimici_kapisi.h"

namespace platform {

namespace {

constexpr char kSecretKey[] = "oyuncuGizli";
constexpr char kPlayerKey[] = "oyuncuNo";
constexpr char kNameKey[] = "oyuncuAd";
constexpr char kNameUnsentKey[] = "oyuncuAdBekliyor";
constexpr char kWaitingKey[] = "gBekleyen";
constexpr char kWaitingIdKey[] = "gBekleyenId";
// A waiting submission is tried again after this long, doubling up to the last. The first
// resends come soon: the board ranks a try only when it arrives within 45 s of the game's own
// duration, and a send that gets no answer takes up to 13 s (3 to connect, 10 to read), so
// three whole tries (at 0, 15 and 32 s) fit, or five quick refusals (at 0, 2, 6, 14 and 30 s).
constexpr double kFirstRetry = 2, kLastRetry = 120;
// The card holds about fifteen rows: the best three beside the ten around the player, or the
// best ten for a player not on today's board.
constexpr size_t kTopShown = 3, kTopAlone = 10;

OnlineClient* g_door = nullptr;

std::string Utf8(const std::u16string& s) {
  return ToUtf8(s);
}

bool Answered(int32_t status) {
  return status != 0 && status != 429 && status < 500;
}

std::u16string Clock(int64_t seconds) {
  std::u16string s = Decimal(seconds / 60) + u":";
  if (seconds % 60 < 10) s += u"0";
  return s + Decimal(seconds % 60);
}


bool Letter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"çğıöşüÇĞİÖŞÜâîû").find(c) != std::u16string_view::npos;
}

}  // namespace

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

std::string OnlineClient::RandomHex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : board_.RandomBytes()) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string OnlineClient::Authorization() const {
  return "Bearer " + Utf8(prefs_.GetString(kPlayerKey, u"")) + ":" +
         Utf8(prefs_.GetString(kSecretKey, u""));
}

std::u16string OnlineClient::Trim(std::u16string_view name) {
  const size_t a = name.find_first_not_of(u' ');
  if (a == std::u16string_view::npos) return u"";
  const size_t b = name.find_last_not_of(u' ');
  return std::u16string(name.substr(a, b - a + 1));
}

std::u16string OnlineClient::TaggedName(const std::u16string& name, const std::u16string& tag) {
  return tag.empty() ? name : name + u" · " + tag;
}

std::u16string OnlineClient::Row(const Entry& e) {
  const int64_t seconds = e.secondsUsed >= 0 ? e.secondsUsed : std::max<int64_t>(e.secondsLeft, 0);
  return Decimal(e.rank) + u". " + TaggedName(e.name, e.tag) + u"   " + Decimal(e.score) +
         u" puan, " + Clock(seconds) + (e.me ? u"  (sen)" : u"");
}

bool OnlineClient::ValidName(std::u16string_view n) {
  if (n.size() < 3 || n.size() > 16 || n.front() == u' ' || n.back() == u' ') return false;
  for (size_t i = 0; i < n.size(); ++i) {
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
  const int32_t digits = ((r[1] << 8) | r[2]) % 9000 + 1000;
  name = std::u16string(kWords[r[0] % std::size(kWords)]) + u" " + Decimal(digits);
  prefs_.SetString(kNameKey, name);
  return name;
}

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

void OnlineClient::WithPlayer(std::function<void(bool)> then) {
  if (!prefs_.GetString(kPlayerKey, u"").empty()) return then(true);
  afterCreate_.push_back(std::move(then));
  if (creating_) return;
  creating_ = true;
  std::u16string secret = prefs_.GetString(kSecretKey, u"");
  if (secret.size() != 32) {
    secret = FromUtf8(RandomHex());
    prefs_.SetString(kSecretKey, secret);
  }
  const std::u16string name = Name();
  const std::string body =
      "{\"secret\":" + JsonQuote(Utf8(secret)) + ",\"name\":" + JsonQuote(Utf8(name)) + "}";
  board_.Send({"POST", "/api/players", body, ""}, [this, name](const HttpAnswer& a) {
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
    auto waiting = std::move(afterCreate_);
    afterCreate_.clear();
    for (auto& fn : waiting) fn(made);
  });
}

void OnlineClient::Forget(const HttpAnswer& a, const std::string& sentWith) {
  if (a.status != 401 || prefs_.GetString(kPlayerKey, u"").empty() || sentWith != Authorization())
    return;
  PreferenceGroup group(prefs_);
  prefs_.SetString(kPlayerKey, u"");
  prefs_.SetString(kSecretKey, u"");
}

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

void OnlineClient::Update(double now) {
  now_ = now;
  board_.Deliver();
  const bool online = online_();
  if (online && !wasOnline_) nextTry_ = 0;  // the network is back: try at once
  wasOnline_ = online;
  SendWaiting();
  SendName();
}

std::vector<OnlineClient::Entry> OnlineClient::Entries(const Json* list) {
  std::vector<Entry> out;
  if (!list || list->kind != Json::Kind::Array) return out;
  for (const Json& e : list->items)
    out.push_back({e.Int("rank"), FromUtf8(e.Text("name")), FromUtf8(e.Text("tag")),
                   e.Int("score"), e.Int("secondsUsed", -1), e.Int("secondsLeft", -1),
                   e.Bool("me")});
  return out;
}

void OnlineClient::TodayOpened() {
  // Chosen anew: the field is the name's again, and what the last visit said is gone.
  field_ = Field::Name;
  leaveAsked_ = false;
  leagueSaid_.clear();
  Reload();
}

void OnlineClient::Reload() {
  todayPuzzle_ = todaysPuzzle_();
  if (!online_()) {
    today_ = Today::Offline;
    return Changed();
  }
  if (today_ != Today::Ready) today_ = Today::Loading;
  const int32_t puzzle = todayPuzzle_;
  const std::string base = "/api/daily/" + std::to_string(puzzle);
  board_.Send({"GET", base + "/top", "", ""}, [this, puzzle](const HttpAnswer& a) {
    if (puzzle != todayPuzzle_) return;
    const Json v = Json::Parse(a.body);
    if (a.status != 200 || v.kind != Json::Kind::Object) {
      today_ = a.status == 0 ? Today::Offline : Today::Failed;
      return Changed();
    }
    today_ = Today::Ready;
    todayPlayers_ = v.Int("players");
    top_ = Entries(v.Get("top"));
    Changed();
  });
  WithPlayer([this, puzzle, base](bool known) {
    if (!known) return;
    const std::string auth = Authorization();
    board_.Send({"GET", base + "/me", "", auth}, [this, puzzle, auth](const HttpAnswer& a) {
      Forget(a, auth);
      if (puzzle != todayPuzzle_ || a.status != 200) return;
      const Json v = Json::Parse(a.body);
      todayRank_ = v.Int("rank");
      around_ = Entries(v.Get("around"));
      mine_ = {};
      if (const Json* m = v.Get("mine"); m && m->kind == Json::Kind::Object)
        mine_ = {true,        m->Bool("ranked"),       m->Get("paced") ? m->Bool("paced") : true,
                 m->Bool("late"), m->Int("score"), m->Int("secondsUsed", -1)};
      Changed();
    });
  });
  LoadLeagues();
}

std::vector<std::u16string> OnlineClient::TodayLines() {
  std::vector<std::u16string> out;
  if (!leagueSaid_.empty()) out.push_back(leagueSaid_);
  if (const League* l = Shown()) {
    for (std::u16string& line : LeagueLines(*l)) out.push_back(std::move(line));
    return out;
  }
  for (std::u16string& line : PublicLines()) out.push_back(std::move(line));
  if (!leagues_.empty()) {
    std::u16string names;
    for (const League& l : leagues_) names += (names.empty() ? u"" : u", ") + l.name;
    out.push_back(u"Liglerin: " + names);
  }
  return out;
}

std::vector<std::u16string> OnlineClient::PublicLines() {
  switch (today_) {
    case Today::Closed:
    case Today::Loading:
      return {u"Bugünün tablosu yükleniyor…"};
    case Today::Offline:
      return {u"Çevrimdışısın.", u"Bugünün tablosu bağlantı gelince görünür."};
    case Today::Failed:
      return {u"Bugünün tablosu şu an alınamadı.", u"Biraz sonra yeniden dene."};
    case Today::Ready:
      break;
  }
  std::vector<std::u16string> out;
  if (outdated) out.push_back(u"Oyunun yeni sürümü var: puanın tabloya girmedi.");
  out.push_back(u"Günlük bulmaca #" + Decimal(todayPuzzle_) + u" · " + Decimal(todayPlayers_) +
                u" oyuncu");
  if (top_.empty()) out.push_back(u"Bugün henüz skor yok");
  const size_t shown = todayRank_ > 0 ? kTopShown : kTopAlone;
  for (size_t i = 0; i < top_.size() && i < shown; ++i) {
    Entry e = top_[i];
    for (const Entry& a : around_) e.me = e.me || (a.me && a.rank == e.rank);
    out.push_back(Row(e));
  }
  if (todayRank_ <= 0 && mine_.played && !mine_.ranked) {
    // Kept in the player's history, off the public board: said so, with the reason.
    out.push_back(u"Bugünkü oyunun: " + Decimal(mine_.score) + u" puan, " +
                  Clock(std::max<int64_t>(mine_.secondsUsed, 0)) + u" · sıralama dışı");
    out.push_back(mine_.late ? u"Başlangıcından çok sonra gönderildi."
                             : u"Harfler okuma hızından çabuk geldi.");
    return out;
  }
  if (todayRank_ <= 0) {
    // A board holds scores (skor), a score is counted in points (puan).
    out.push_back(u"Bugün henüz skorun yok.");
    return out;
  }
  out.push_back(u"Sıran: " + Decimal(todayRank_) + u" / " + Decimal(todayPlayers_));
  for (const Entry& e : around_)
    if (e.rank > static_cast<int64_t>(shown)) out.push_back(Row(e));
  return out;
}

}  // namespace platform

// ---- leagues ------------------------------------------------------------------------------

namespace platform {

namespace {

constexpr char kCardLeagueKey[] = "kartLigi";
constexpr char kCardLeagueNameKey[] = "kartLigiAd";
// The codes' letters and digits: none that read alike (no 0/O, no 1/I/L), as the board has them.
constexpr std::u16string_view kCodeAlphabet = u"ABCDEFGHJKMNPQRSTUVWXYZ23456789";
// A league's boards on the tab: the best five of the day and of the week, and the player's own
// row below them when it is further down.
constexpr size_t kLeagueRowsShown = 5;

std::u16string Quoted(const std::u16string& name) {
  return u"“" + name + u"”";
}

}  // namespace

std::string OnlineClient::CleanCode(std::u16string_view typed) {
  const std::u16string t = Trim(typed);
  if (t.size() != 6) return "";
  std::string code;
  for (char16_t c : t) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (kCodeAlphabet.find(c) == std::u16string_view::npos) return "";
    code += static_cast<char>(c);
  }
  return code;
}

std::u16string OnlineClient::FieldText() {
  return field_ == Field::Name ? Name() : u"";
}

std::u16string OnlineClient::FieldLabel() {
  switch (field_) {
    case Field::NewLeague:
      return u"Lig adı";
    case Field::JoinCode:
      return u"Lig kodu";
    case Field::Name:
      break;
  }
  return u"Adın";
}

std::u16string OnlineClient::FieldKeptNote() {
  switch (field_) {
    case Field::NewLeague:
      return u"Lig kuruluyor…";
    case Field::JoinCode:
      return u"Lige katılınıyor…";
    case Field::Name:
      break;
  }
  return TodayBoard::FieldKeptNote();
}

std::u16string OnlineClient::FieldRefusedNote() {
  switch (field_) {
    case Field::NewLeague:
      return u"Lig adı 3-16 harf, rakam ya da tek boşluk olmalı.";
    case Field::JoinCode:
      return u"Kod 6 harf ve rakamdır; 0, O, 1, I ve L yoktur.";
    case Field::Name:
      break;
  }
  return TodayBoard::FieldRefusedNote();
}

bool OnlineClient::FieldCommit(std::u16string_view text) {
  const Field was = field_;
  if (was == Field::Name) return SetName(text);
  if (was == Field::NewLeague) {
    const std::u16string name = Trim(text);
    if (!ValidName(name)) return false;
    field_ = Field::Name;
    CreateLeague(name);
    return true;
  }
  const std::string code = CleanCode(text);
  if (code.empty()) return false;
  field_ = Field::Name;
  JoinLeague(code);
  return true;
}

std::vector<std::u16string> OnlineClient::TodayActions() {
  std::vector<std::u16string> out;
  if (!leagues_.empty()) out.push_back(u"Sonraki tablo");
  out.push_back(u"Lig kur");
  out.push_back(u"Koda katıl");
  if (const League* l = Shown()) {
    out.push_back(leaveAsked_ ? u"Evet, ayrıl" : u"Ligden ayrıl");
    out.push_back(Utf8(prefs_.GetString(kCardLeagueKey, u"")) == l->code ? u"Karttan çıkar"
                                                                          : u"Karta ekle");
  }
  return out;
}

bool OnlineClient::TodayAction(int32_t index) {
  const std::vector<std::u16string> actions = TodayActions();
  if (index < 0 || index >= static_cast<int32_t>(actions.size())) return false;
  const std::u16string& a = actions[static_cast<size_t>(index)];
  const bool wasLeave = a == u"Evet, ayrıl" || a == u"Ligden ayrıl";
  if (!wasLeave) leaveAsked_ = false;
  leagueSaid_.clear();
  if (a == u"Sonraki tablo") {
    view_ = (view_ + 1) % (leagues_.size() + 1);
    field_ = Field::Name;
    if (League* l = Shown()) LoadLeagueBoards(l->code);
    return false;
  }
  if (a == u"Lig kur" || a == u"Koda katıl") {
    field_ = a == u"Lig kur" ? Field::NewLeague : Field::JoinCode;
    return true;
  }
  League* l = Shown();
  if (!l) return false;
  if (a == u"Ligden ayrıl") {
    leaveAsked_ = true;
    leagueSaid_ = Quoted(l->name) + u" liginden ayrılmak için yeniden bas.";
    return false;
  }
  if (a == u"Evet, ayrıl") {
    leaveAsked_ = false;
    LeaveShown();
    return false;
  }
  // The card: this league's link on it, or none.
  PreferenceGroup group(prefs_);
  if (a == u"Karta ekle") {
    prefs_.SetString(kCardLeagueKey, FromUtf8(l->code));
    prefs_.SetString(kCardLeagueNameKey, l->name);
    leagueSaid_ = u"Sonuç kartın " + Quoted(l->name) + u" liginin bağlantısını taşıyacak.";
  } else {
    prefs_.SetString(kCardLeagueKey, u"");
    prefs_.SetString(kCardLeagueNameKey, u"");
    leagueSaid_ = u"Sonuç kartında lig bağlantısı yok.";
  }
  return false;
}

std::u16string OnlineClient::CardLine() {
  const std::u16string code = prefs_.GetString(kCardLeagueKey, u"");
  if (code.empty() || CleanCode(code).empty()) return u"";
  return u"Lig " + prefs_.GetString(kCardLeagueNameKey, u"") + u": " + FromUtf8(site_) +
         u"?lig=" + code;
}

OnlineClient::League* OnlineClient::Shown() {
  if (view_ == 0 || view_ > leagues_.size()) return nullptr;
  return &leagues_[view_ - 1];
}

std::u16string OnlineClient::LeagueRefusal(const HttpAnswer& a, const Json& v) {
  const std::string code = v.Text("error");
  if (a.status == 0) return u"Çevrimdışısın. Lig bağlantı gelince kurulabilir.";
  if (code == "no_league") return u"Bu kodla bir lig yok.";
  if (code == "league_full") return u"Bu lig dolu: en çok 100 üye olabilir.";
  if (code == "too_many_leagues") return u"En çok 10 lige üye olabilirsin.";
  if (code == "removed") return u"Bu ligden çıkarıldın; yeniden katılamazsın.";
  if (code == "bad_name") return u"Lig adı 3-16 harf, rakam ya da tek boşluk olmalı.";
  return u"Lig şu an yanıt vermedi. Biraz sonra yeniden dene.";
}

void OnlineClient::LeagueCall(const std::string& method, const std::string& path,
                              const std::string& body,
                              std::function<void(const HttpAnswer&, const Json&)> done) {
  if (!online_()) {
    done({0, ""}, Json{});
    return;
  }
  WithPlayer([this, method, path, body, done](bool known) {
    if (!known) {
      done({0, ""}, Json{});
      return;
    }
    const std::string auth = Authorization();
    board_.Send({method, path, body, auth}, [this, auth, done](const HttpAnswer& a) {
      Forget(a, auth);
      done(a, Json::Parse(a.body));
    });
  });
}

void OnlineClient::LoadLeagues() {
  LeagueCall("GET", "/api/leagues", "", [this](const HttpAnswer& a, const Json& v) {
    if (a.status != 200) return;
    const std::string shown = Shown() ? Shown()->code : "";
    std::vector<League> got;
    if (const Json* list = v.Get("leagues"); list && list->kind == Json::Kind::Array)
      for (const Json& l : list->items) {
        League league =
            League::Of(l.Text("code"), FromUtf8(l.Text("name")), l.Int("members"), l.Bool("owner"));
        for (League& old : leagues_)
          if (old.code == league.code) {
            league.boardsReady = old.boardsReady;
            league.day = old.day;
            league.dayPlayers = old.dayPlayers;
            league.week = old.week;
            league.weekFrom = old.weekFrom;
            league.weekTo = old.weekTo;
          }
        got.push_back(std::move(league));
      }
    leagues_ = std::move(got);
    // The board shown stays the same league, when it is still one of the player's.
    view_ = 0;
    for (size_t i = 0; i < leagues_.size(); ++i)
      if (leagues_[i].code == shown) view_ = i + 1;
    if (League* l = Shown()) LoadLeagueBoards(l->code);
    Changed();
  });
}

void OnlineClient::LoadLeagueBoards(const std::string& code) {
  const int32_t puzzle = todaysPuzzle_();
  const std::string base = "/api/leagues/" + code;
  auto find = [this, code]() -> League* {
    for (League& l : leagues_)
      if (l.code == code) return &l;
    return nullptr;
  };
  LeagueCall("GET", base + "/day/" + std::to_string(puzzle), "",
             [this, find](const HttpAnswer& a, const Json& v) {
               League* l = find();
               if (!l || a.status != 200) return;
               l->day = Entries(v.Get("rows"));
               if (const Json* rows = v.Get("rows"); rows && rows->kind == Json::Kind::Array)
                 for (size_t i = 0; i < rows->items.size() && i < l->day.size(); ++i) {
                   const Json& r = rows->items[i];
                   l->day[i].paced = !r.Get("paced") || r.Bool("paced");
                   l->day[i].late = r.Bool("late");
                 }
               l->dayPlayers = v.Int("players");
               l->members = v.Int("members", l->members);
               l->boardsReady = true;
               Changed();
             });
  LeagueCall("GET", base + "/week/" + std::to_string(puzzle), "",
             [this, find](const HttpAnswer& a, const Json& v) {
               League* l = find();
               if (!l || a.status != 200) return;
               l->week.clear();
               if (const Json* rows = v.Get("rows"); rows && rows->kind == Json::Kind::Array)
                 for (const Json& r : rows->items)
                   l->week.push_back({r.Int("rank"), r.Int("total"), FromUtf8(r.Text("name")),
                                      FromUtf8(r.Text("tag")), r.Bool("me")});
               l->weekFrom = static_cast<int32_t>(v.Int("from"));
               l->weekTo = static_cast<int32_t>(v.Int("to"));
               Changed();
             });
}

std::vector<std::u16string> OnlineClient::LeagueLines(const League& l) const {
  std::vector<std::u16string> out;
  out.push_back(u"Lig " + l.name + u" · kod " + FromUtf8(l.code) + u" · " + Decimal(l.members) +
                u" üye" + (l.owner ? u" · kurucusu sensin" : u""));
  if (!l.boardsReady) {
    out.push_back(u"Ligin tablosu yükleniyor…");
    return out;
  }
  out.push_back(u"Bugün #" + Decimal(todayPuzzle_) + u" · " + Decimal(l.dayPlayers) +
                u" oyuncu");
  if (l.day.empty()) out.push_back(u"Bugün ligde henüz kimse oynamadı.");
  for (size_t i = 0; i < l.day.size(); ++i) {
    const Entry& e = l.day[i];
    if (i >= kLeagueRowsShown && !e.me) continue;
    std::u16string row = Row(e);
    // Friends judge the tries the public board keeps off it: they are shown, and said so.
    if (!e.paced) row += u" · okuma hızından çabuk";
    if (e.late) row += u" · geç gönderildi";
    out.push_back(row);
  }
  out.push_back(u"Bu hafta #" + Decimal(l.weekFrom) + u"–" + Decimal(l.weekTo) +
                u" · oynanmayan gün 0");
  for (size_t i = 0; i < l.week.size(); ++i) {
    const WeekRow& w = l.week[i];
    if (i >= kLeagueRowsShown && !w.me) continue;
    out.push_back(Decimal(w.rank) + u". " + TaggedName(w.name, w.tag) + u"   " +
                  Decimal(w.total) + u" puan" + (w.me ? u"  (sen)" : u""));
  }
  return out;
}

void OnlineClient::CreateLeague(const std::u16string& name) {
  leagueSaid_ = u"Lig kuruluyor…";
  LeagueCall("POST", "/api/leagues", "{\"name\":" + JsonQuote(Utf8(name)) + "}",
             [this](const HttpAnswer& a, const Json& v) {
               if (a.status != 201) {
                 leagueSaid_ = LeagueRefusal(a, v);
                 return Changed();
               }
               const std::string code = v.Text("code");
               leagueSaid_ = Quoted(FromUtf8(v.Text("name"))) + u" ligi kuruldu. Kodu " +
                             FromUtf8(code) + u": arkadaşlarına ver.";
               leagues_.push_back(League::Of(code, FromUtf8(v.Text("name")), 1, true));
               view_ = leagues_.size();
               LoadLeagues();
               Changed();
             });
}

void OnlineClient::JoinLeague(const std::string& code) {
  leagueSaid_ = u"Lige katılınıyor…";
  LeagueCall("POST", "/api/leagues/" + code + "/join", "{}",
             [this, code](const HttpAnswer& a, const Json& v) {
               const bool joined = a.status == 200;
               leagueSaid_ = joined ? Quoted(FromUtf8(v.Text("name"))) + u" ligine katıldın."
                                    : LeagueRefusal(a, v);
               if (offer_.code == code && offer_.state == Offer::State::Joining) {
                 offer_.state = joined ? Offer::State::Joined : Offer::State::Failed;
                 offer_.said = leagueSaid_;
               }
               if (joined) {
                 bool known = false;
                 for (size_t i = 0; i < leagues_.size(); ++i)
                   if (leagues_[i].code == code) known = true, view_ = i + 1;
                 if (!known) {
                   leagues_.push_back(League::Of(code, FromUtf8(v.Text("name")),
                                                 v.Int("members"), v.Bool("owner")));
                   view_ = leagues_.size();
                 }
                 LoadLeagues();
               }
               Changed();
             });
}

void OnlineClient::LeaveShown() {
  League* l = Shown();
  if (!l) return;
  const std::string code = l->code;
  const std::u16string name = l->name;
  LeagueCall("POST", "/api/leagues/" + code + "/leave", "{}",
             [this, code, name](const HttpAnswer& a, const Json& v) {
               if (a.status != 200 && a.status != 404) {
                 leagueSaid_ = LeagueRefusal(a, v);
                 return Changed();
               }
               // Left, or no longer there to leave: either way it is not the player's.
               std::erase_if(leagues_, [&](const League& x) { return x.code == code; });
               view_ = 0;
               if (Utf8(prefs_.GetString(kCardLeagueKey, u"")) == code) {
                 PreferenceGroup group(prefs_);
                 prefs_.SetString(kCardLeagueKey, u"");
                 prefs_.SetString(kCardLeagueNameKey, u"");
               }
               leagueSaid_ = Quoted(name) + u" liginden ayrıldın.";
               Changed();
             });
}

void OnlineClient::OfferJoin(const std::string& code) {
  offer_ = {};
  offer_.code = code;
  LeagueCall("GET", "/api/leagues/" + code, "", [this, code](const HttpAnswer& a, const Json& v) {
    if (offer_.code != code) return;
    offer_.state = Offer::State::Shown;
    if (a.status == 200) {
      offer_.name = FromUtf8(v.Text("name"));
      offer_.members = v.Int("members");
      if (v.Bool("member")) {
        offer_.state = Offer::State::Joined;
        offer_.said = u"Bu ligin zaten üyesisin.";
      }
    } else {
      offer_.state = Offer::State::Failed;
      offer_.said = LeagueRefusal(a, v);
    }
    if (offered) offered();
  });
}

Overlay OnlineClient::JoinOffer() {
  Overlay o;
  o.kind = Overlay::Kind::Leaderboard;
  o.title = u"Lig daveti";
  o.blocksGame = true;
  o.onTab = [this](Overlay& self) {
    self.lines.clear();
    self.actions.clear();
    self.closeLabel = u"Vazgeç";
    if (!offer_.name.empty())
      self.lines.push_back(Quoted(offer_.name) + u" · kod " + FromUtf8(offer_.code) + u" · " +
                           Decimal(offer_.members) + u" üye");
    switch (offer_.state) {
      case Offer::State::Asking:
      case Offer::State::Shown:
        self.lines.push_back(u"Bu lige katılmak ister misin?");
        self.actions = {u"Katıl"};
        break;
      case Offer::State::Joining:
        self.lines.push_back(u"Lige katılınıyor…");
        break;
      case Offer::State::Joined:
      case Offer::State::Failed:
        self.lines.push_back(offer_.said);
        if (offer_.state == Offer::State::Joined)
          self.lines.push_back(u"Ligin tablosu Liderlik tablolarının Bugün sekmesinde.");
        self.closeLabel = u"Tamam";
        break;
    }
  };
  o.onAction = [this](Overlay& self, int32_t) {
    if (offer_.state != Offer::State::Shown) return;
    offer_.state = Offer::State::Joining;
    JoinLeague(offer_.code);
    self.onTab(self);
  };
  o.onTab(o);
  return o;
}

}  // namespace platform
