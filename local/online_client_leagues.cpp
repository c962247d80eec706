// The online client's league calls: the player's leagues and the shown one's boards, making,
// joining and leaving one, and the join a link offers; each refusal said in the tab's words.
#include "local/online_client.h"

#include <utility>

#include "engine/text.h"
#include "local/online_client_internal.h"

namespace platform {

using namespace online;

namespace {

// The codes' letters and digits: none that read alike (no 0/O, no 1/I/L), as the board has them.
constexpr std::u16string_view kCodeAlphabet = u"ABCDEFGHJKMNPQRSTUVWXYZ23456789";

}  // namespace

namespace online {

// Takes UTF-16 and returns UTF-16, so callers convert a name from the board's UTF-8 answer before
// quoting it.
std::u16string Quoted(const std::u16string& name) {
  return u"“" + name + u"”";
}

}  // namespace online

// Folds only a-z to upper case and then requires every character to be in the alphabet. " ab3k7z "
// becomes "AB3K7Z", while "ab0k7z" gives "" because 0 is not in it. A Turkish ı is not folded, so
// it is refused as well.
std::string OnlineClient::CleanCode(std::u16string_view typed) {
  const std::u16string t = Trim(typed);
  if (t.size() != 6) return "";
  std::string code;
  for (char16_t c : t) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (kCodeAlphabet.find(c) == std::u16string_view::npos) return "";
    // The narrowing loses nothing: the lookup above has let through plain ASCII letters and digits
    // alone.
    code += static_cast<char>(c);
  }
  return code;
}

// The pointer goes into leagues_, so a push_back, an erase or a new list makes it stale. Code that
// waits for an answer keeps the league's code instead and looks it up again.
OnlineClient::League* OnlineClient::Shown() {
  if (view_ == 0 || view_ > leagues_.size()) return nullptr;
  return &leagues_[view_ - 1];
}

// Status 0 is tested before the error codes because it is also what LeagueCall hands over when
// offline or when no player could be made; there is no answer body to read then. A code not listed
// here falls through to the general sentence.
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

// `done` may run before this returns: offline it is called right here with status 0. Callers
// therefore set their progress text and state before the call, or they would overwrite the
// outcome.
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
    // Read here and not earlier, because the id and secret may have come into being just now, in
    // WithPlayer.
    const std::string auth = Authorization();
    board_.Send({method, path, body, auth}, [this, auth, done](const HttpAnswer& a) {
      // Comes before `done`, so that after a 401 has cleared the player, a further call made from
      // `done` starts by making a new one.
      Forget(a, auth);
      done(a, Json::Parse(a.body));
    });
  });
}

// Replaces the whole list with the board's, carrying over the day and week rows already held so
// the tab keeps them while new ones are fetched. Any status but 200 leaves the old list standing.
void OnlineClient::LoadLeagues() {
  LeagueCall("GET", "/api/leagues", "", [this](const HttpAnswer& a, const Json& v) {
    if (a.status != 200) return;
    // Copied as text before the list is replaced, since the index and the pointer mean nothing in
    // the new one.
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
    // The board may list the leagues in another order: a league shown as view_ 2 that now comes
    // first gets view_ 1. If it is gone, view_ stays 0, the public board.
    for (size_t i = 0; i < leagues_.size(); ++i)
      if (leagues_[i].code == shown) view_ = i + 1;
    if (League* l = Shown()) LoadLeagueBoards(l->code);
    Changed();
  });
}

// Sends two independent requests for the same puzzle number, one for the day and one for the week;
// either may be answered first or fail without touching the other's rows.
void OnlineClient::LoadLeagueBoards(const std::string& code) {
  const int32_t puzzle = todaysPuzzle_();
  const std::string base = "/api/leagues/" + code;
  // Looks the league up by code when an answer arrives, because the list may have been replaced or
  // the league left since the request. A null result drops the answer.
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
               // A second walk over the same rows adds the marks a league's board shows. Entries
               // are paired with rows by index, and the walk stops at the shorter of the two.
               if (const Json* rows = v.Get("rows"); rows && rows->kind == Json::Kind::Array)
                 for (size_t i = 0; i < rows->items.size() && i < l->day.size(); ++i) {
                   const Json& r = rows->items[i];
                   // A row without the field counts as paced, so a missing value does not mark a
                   // try.
                   l->day[i].paced = !r.Get("paced") || r.Bool("paced");
                   l->day[i].late = r.Bool("late");
                 }
               l->dayPlayers = v.Int("players");
               // Keeps the count already held when the answer names none.
               l->members = v.Int("members", l->members);
               l->boardsReady = true;
               Changed();
             });
  LeagueCall("GET", base + "/week/" + std::to_string(puzzle), "",
             [this, find](const HttpAnswer& a, const Json& v) {
               League* l = find();
               if (!l || a.status != 200) return;
               // Cleared once the answer is known to be good: a reload replaces the rows instead
               // of adding to them, and a failed one keeps the old.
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
               // Listed at once with its maker as owner and single member, so the tab can show it
               // before LoadLeagues is answered. view_ is the new size because leagues count from
               // 1; the reload then keeps this league selected by its code.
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
               // The join may also come from outside the offer, or another link may have replaced
               // the offer meanwhile. It takes the outcome only if it is for this code and still
               // waiting for it.
               if (offer_.code == code && offer_.state == Offer::State::Joining) {
                 offer_.state = joined ? Offer::State::Joined : Offer::State::Failed;
                 offer_.said = leagueSaid_;
               }
               if (joined) {
                 bool known = false;
                 // A league already listed is selected, not added a second time.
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
  // Code and name are copied because `l` may be stale by the time the answer comes.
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
               // Erasing shifts the later leagues down by one, so an old index could point at a
               // different league.
               view_ = 0;
               // If the result card carried this league, its code and name are cleared in one
               // group, so the store does not keep one without the other.
               if (Utf8(prefs_.GetString(kCardLeagueKey, u"")) == code) {
                 PreferenceGroup group(prefs_);
                 prefs_.SetString(kCardLeagueKey, u"");
                 prefs_.SetString(kCardLeagueNameKey, u"");
               }
               leagueSaid_ = Quoted(name) + u" liginden ayrıldın.";
               Changed();
             });
}

// Starts a fresh offer in the Asking state, dropping any earlier one. `offered` is called after a
// failed lookup too, and offline that happens before this returns.
void OnlineClient::OfferJoin(const std::string& code) {
  offer_ = {};
  offer_.code = code;
  LeagueCall("GET", "/api/leagues/" + code, "", [this, code](const HttpAnswer& a, const Json& v) {
    // An answer for an offer since replaced by another code is ignored.
    if (offer_.code != code) return;
    offer_.state = Offer::State::Shown;
    if (a.status == 200) {
      offer_.name = FromUtf8(v.Text("name"));
      offer_.members = v.Int("members");
      // A member goes straight to Joined, which shows the note without a join button.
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

// The overlay is returned by value, so its handlers work on the `self` they are given and capture
// just the client, which must outlive them. onTab rebuilds the text from offer_ on every call.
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
    // Also swallows a second press while the join is under way, so one offer sends one join.
    if (offer_.state != Offer::State::Shown) return;
    // Must come before JoinLeague: offline, the refusal arrives inside that call and is taken over
    // only in the Joining state. The redraw below then shows Joining or the failure, whichever
    // holds.
    offer_.state = Offer::State::Joining;
    JoinLeague(offer_.code);
    self.onTab(self);
  };
  // Fills the lines and buttons once by hand, so the overlay is complete before it is first shown.
  o.onTab(o);
  return o;
}

}  // namespace platform
