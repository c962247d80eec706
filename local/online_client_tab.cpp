// The "Bugün" tab's text field (the name, a new league's name, a code to join) and its buttons
// (the next board, the leagues' actions, the result card's league), and a league's board on it.
#include "local/online_client.h"

#include <utility>

#include "engine/text.h"
#include "local/online_client_internal.h"

namespace platform {

using namespace online;

namespace {

// A league's boards on the tab: the best five of the day and of the week, and the player's own
// row below them when it is further down.
constexpr size_t kLeagueRowsShown = 5;

}  // namespace

// Only the name is offered for editing; a new league's name or a join code starts from an empty
// field, since neither has an earlier value.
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

// The two league cases have their own waiting text, while the name leaves the switch and takes the
// note of the base TodayBoard. FieldRefusedNote is split the same way.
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

// What the text means depends on field_. Refused league input returns false with field_ untouched,
// so the player can correct it and FieldRefusedNote still names the right rule. Accepted league
// input turns the field back to the name before the request is made.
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
  // Only a join code is left here. CleanCode gives an empty string for text it can't take as a
  // code, and nothing is sent then.
  const std::string code = CleanCode(text);
  if (code.empty()) return false;
  field_ = Field::Name;
  JoinLeague(code);
  return true;
}

// The list depends on the state: "Sonraki tablo" needs at least one league, and the last two
// buttons need a league on show. A button's index therefore shifts, which is why TodayAction finds
// the button by its label.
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

// Returns true only for the two buttons that give the field a new purpose, and false for the rest,
// including an index outside the list.
bool OnlineClient::TodayAction(int32_t index) {
  const std::vector<std::u16string> actions = TodayActions();
  if (index < 0 || index >= static_cast<int32_t>(actions.size())) return false;
  const std::u16string& a = actions[static_cast<size_t>(index)];
  const bool wasLeave = a == u"Evet, ayrıl" || a == u"Ligden ayrıl";
  // Pressing another button withdraws the question about leaving, so a later "Ligden ayrıl" asks
  // again.
  if (!wasLeave) leaveAsked_ = false;
  leagueSaid_.clear();
  if (a == u"Sonraki tablo") {
    // The cycle has one more position than there are leagues, which leaves room for the public
    // board: with two leagues view_ goes 0, 1, 2, 0.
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
    // The first press only asks. TodayActions then labels the same button "Evet, ayrıl", and
    // pressing that is what leaves.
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
  // Code and name are set under the one PreferenceGroup, so the card's link and the league name
  // beside it change together.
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

// Both parts come from the store, so the line does not wait for the leagues to load. A stored code
// that CleanCode refuses gives no line, the same as having no league on the card.
std::u16string OnlineClient::CardLine() {
  const std::u16string code = prefs_.GetString(kCardLeagueKey, u"");
  if (code.empty() || CleanCode(code).empty()) return u"";
  return u"Lig " + prefs_.GetString(kCardLeagueNameKey, u"") + u": " + FromUtf8(site_) +
         u"?lig=" + code;
}

std::vector<std::u16string> OnlineClient::LeagueLines(const League& l) const {
  std::vector<std::u16string> out;
  out.push_back(u"Lig " + l.name + u" · kod " + FromUtf8(l.code) + u" · " + Decimal(l.members) +
                u" üye" + (l.owner ? u" · kurucusu sensin" : u""));
  // The heading needs only the league itself, so it is shown while the boards are still on their
  // way.
  if (!l.boardsReady) {
    out.push_back(u"Ligin tablosu yükleniyor…");
    return out;
  }
  out.push_back(u"Bugün #" + Decimal(todayPuzzle_) + u" · " + Decimal(l.dayPlayers) +
                u" oyuncu");
  if (l.day.empty()) out.push_back(u"Bugün ligde henüz kimse oynamadı.");
  for (size_t i = 0; i < l.day.size(); ++i) {
    const Entry& e = l.day[i];
    // Skips rather than stops, because the player's own row may come later: with the player ninth,
    // rows one to five and nine are shown.
    if (i >= kLeagueRowsShown && !e.me) continue;
    std::u16string row = Row(e);
    // Friends judge the tries the public board keeps off it: they are shown, and said so.
    if (!e.paced) row += u" · okuma hızından çabuk";
    // Independent of the pace note above, so one row can carry both.
    if (e.late) row += u" · geç gönderildi";
    out.push_back(row);
  }
  out.push_back(u"Bu hafta #" + Decimal(l.weekFrom) + u"–" + Decimal(l.weekTo) +
                u" · oynanmayan gün 0");
  // The same cut as the day's: the first five rows, and the player's own wherever it stands.
  for (size_t i = 0; i < l.week.size(); ++i) {
    const WeekRow& w = l.week[i];
    if (i >= kLeagueRowsShown && !w.me) continue;
    out.push_back(Decimal(w.rank) + u". " + TaggedName(w.name, w.tag) + u"   " +
                  Decimal(w.total) + u" puan" + (w.me ? u"  (sen)" : u""));
  }
  return out;
}

}  // namespace platform
