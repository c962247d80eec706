// The "Bugün" tab's public board: today's best and the player's place among the rows around it,
// asked again whenever an answer moved it.
#include "local/online_client.h"

#include <algorithm>
#include <utility>

#include "engine/text.h"
#include "local/online_client_internal.h"

namespace platform {

using namespace online;

namespace {

// The card holds about fifteen rows: the best three beside the ten around the player, or the
// best ten for a player not on today's board.
constexpr size_t kTopShown = 3, kTopAlone = 10;

}  // namespace

namespace online {

// Minutes are not padded and seconds are, so 65 gives "1:05" and 600 gives "10:00". The callers
// here pass no negative value.
std::u16string Clock(int64_t seconds) {
  std::u16string s = Decimal(seconds / 60) + u":";
  if (seconds % 60 < 10) s += u"0";
  return s + Decimal(seconds % 60);
}

}  // namespace online

std::u16string OnlineClient::TaggedName(const std::u16string& name, const std::u16string& tag) {
  return tag.empty() ? name : name + u" · " + tag;
}

std::u16string OnlineClient::Row(const Entry& e) {
  // Entries puts -1 where the board sent no secondsUsed; the seconds left stand in for it then,
  // and 0 when those are missing too.
  const int64_t seconds = e.secondsUsed >= 0 ? e.secondsUsed : std::max<int64_t>(e.secondsLeft, 0);
  return Decimal(e.rank) + u". " + TaggedName(e.name, e.tag) + u"   " + Decimal(e.score) +
         u" puan, " + Clock(seconds) + (e.me ? u"  (sen)" : u"");
}

// A missing list, or one that is not an array, reads as an empty one, so callers can pass what Get
// returns without checking it.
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
  // Without this, a question left open on the last visit would let a single press leave the
  // league.
  leaveAsked_ = false;
  leagueSaid_.clear();
  Reload();
}

// Asks for the public top, the player's own place and the leagues separately. The answers may come
// in any order, and each one redraws with what it brought.
void OnlineClient::Reload() {
  todayPuzzle_ = todaysPuzzle_();
  if (!online_()) {
    today_ = Today::Offline;
    return Changed();
  }
  // A board already on show stays up while it is asked again; only the other states go to the
  // loading line.
  if (today_ != Today::Ready) today_ = Today::Loading;
  const int32_t puzzle = todayPuzzle_;
  const std::string base = "/api/daily/" + std::to_string(puzzle);
  board_.Send({"GET", base + "/top", "", ""}, [this, puzzle](const HttpAnswer& a) {
    // The day may have changed while the answer was on its way; rows of an earlier puzzle must not
    // appear under the new number.
    if (puzzle != todayPuzzle_) return;
    const Json v = Json::Parse(a.body);
    if (a.status != 200 || v.kind != Json::Kind::Object) {
      // Status 0 is taken as no connection. Any other failure, such as a 500 or a 200 whose body
      // is not an object, shows the "try later" text.
      today_ = a.status == 0 ? Today::Offline : Today::Failed;
      return Changed();
    }
    today_ = Today::Ready;
    todayPlayers_ = v.Int("players");
    top_ = Entries(v.Get("top"));
    Changed();
  });
  // The top is asked without authorization, so it still appears when no player is known; only the
  // player's own place is lost.
  WithPlayer([this, puzzle, base](bool known) {
    if (!known) return;
    const std::string auth = Authorization();
    board_.Send({"GET", base + "/me", "", auth}, [this, puzzle, auth](const HttpAnswer& a) {
      // Comes before the puzzle check, because what the answer says about the authorization holds
      // whichever day was asked.
      Forget(a, auth);
      if (puzzle != todayPuzzle_ || a.status != 200) return;
      const Json v = Json::Parse(a.body);
      todayRank_ = v.Int("rank");
      around_ = Entries(v.Get("around"));
      // Cleared first, so an answer without "mine" does not leave an earlier try standing. A try
      // without a "paced" field counts as paced.
      mine_ = {};
      if (const Json* m = v.Get("mine"); m && m->kind == Json::Kind::Object)
        mine_ = {true,        m->Bool("ranked"),       m->Get("paced") ? m->Bool("paced") : true,
                 m->Bool("late"), m->Int("score"), m->Int("secondsUsed", -1)};
      Changed();
    });
  });
  LoadLeagues();
}

// A league on show replaces the public board entirely; the note from the last button press stands
// above either.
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
    // A copy, so that marking the player's row does not alter top_.
    Entry e = top_[i];
    // The top was asked without saying who the player is, so the mark comes from the rows around
    // the player, matched by rank: if their own row there has rank 2, the top's rank 2 is marked.
    for (const Entry& a : around_) e.me = e.me || (a.me && a.rank == e.rank);
    out.push_back(Row(e));
  }
  if (todayRank_ <= 0 && mine_.played && !mine_.ranked) {
    // Kept in the player's history, off the public board: said so, with the reason.
    out.push_back(u"Bugünkü oyunun: " + Decimal(mine_.score) + u" puan, " +
                  Clock(std::max<int64_t>(mine_.secondsUsed, 0)) + u" · sıralama dışı");
    // Lateness is named first, so a try that was both late and too quick gives only the late
    // reason.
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
  // The top three are already printed above, so only lower places follow: if the rows around the
  // player are ranks 1 to 10, this adds 4 to 10.
  for (const Entry& e : around_)
    if (e.rank > static_cast<int64_t>(shown)) out.push_back(Row(e));
  return out;
}

}  // namespace platform
