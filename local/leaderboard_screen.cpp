/*
 * Turns the best scores of each board into the text lines of one overlay and, when an online board
 * is given, adds a second tab for it. The overload with three arguments gathers the entries, lets
 * the other one lay them out, then attaches the tab, field and action handlers. A score is one
 * number, points times 1000 plus seconds. The handlers keep the online board by pointer, so it
 * must outlive the overlay.
 */
#include "local/leaderboard_screen.h"

#include <memory>

#include "engine/text.h"
#include "game/kayit.h"
#include "services/play_servis.h"

namespace platform {

namespace {
// 125 seconds give "2:05"; the added zero keeps two digits.
std::u16string ClockText(int64_t seconds) {
  std::u16string s = Decimal(seconds / 60) + u":";
  if (seconds % 60 < 10) s += u"0";
  return s + Decimal(seconds % 60);
}
// The starting record is reported to a mode's board as the one to beat, but nobody played it:
// the screen lists only scores the player made.
bool StartingRecord(const std::string& boardId, int64_t value) {
  if (boardId == TabloKimlikleri::leaderboard_14_soru__en_iyiler)
    return value == int64_t{kayit::kBaslangicRekorNormal} * 1000 + kayit::kBaslangicRekorSureNormal;
  if (boardId == TabloKimlikleri::leaderboard_7_soru__en_iyiler)
    return value == int64_t{kayit::kBaslangicRekorHizli} * 1000 + kayit::kBaslangicRekorSureHizli;
  return false;
}
}  // namespace

void BoardTitles::Name(const std::string& boardId, std::u16string title) {
  // Naming a board again changes its title but keeps its place in the list.
  for (auto& [id, t] : titles_)
    if (id == boardId) {
      t = std::move(title);
      return;
    }
  titles_.emplace_back(boardId, std::move(title));
}

BoardTitles::List BoardTitles::With(const std::vector<std::string>& boardIds) const {
  List out = titles_;
  for (const std::string& id : boardIds) {
    bool known = false;
    // Checks the growing list, so an id given twice is added once.
    for (auto& b : out) known = known || b.first == id;
    if (!known) out.emplace_back(id, FromUtf8(id.empty() ? "?" : id));
  }
  return out;
}

Overlay LeaderboardOverlay(
    const BoardTitles::List& boards,
    const std::function<std::vector<BoardListing::Entry>(const std::string&)>& best,
    TodayBoard* today) {
  std::vector<BoardListing> listings;
  for (auto& [id, title] : boards) listings.push_back({id, title, best(id)});
  Overlay o = LeaderboardOverlay(listings);
  if (!today) return o;
  // The local boards stay as they were on the first tab; the online one is asked for only
  // when its tab is chosen.
  o.tabs = {kLocalTab, kTodayTab};
  // Keeps a copy of the local lines, so returning to the first tab runs no query.
  o.onTab = [local = o.lines, today](Overlay& self) {
    if (self.tab == 0) {
      self.lines = local;
      self.fieldLabel.clear();
      self.actions.clear();
      return;
    }
    self.lines = today->TodayLines();
    self.fieldLabel = today->FieldLabel();
    self.fieldKept = today->FieldKeptNote();
    self.fieldRefused = today->FieldRefusedNote();
    self.actions = today->TodayActions();
    // A redraw must not overwrite what the player is typing.
    if (!self.fieldEditing) self.fieldText = today->FieldText();
  };
  o.onFieldCommit = [today](const std::u16string& text) { return today->FieldCommit(text); };
  o.onAction = [today](Overlay& self, int32_t index) {
    if (self.tab != 1) return;
    const bool edit = today->TodayAction(index);
    self.fieldEditing = edit;
    // Set here because onTab leaves the text alone while the field is being edited.
    self.fieldText = today->FieldText();
    if (self.onTab) self.onTab(self);
  };
  auto chosen = o.onTab;
  // The flag is shared, so copies of this handler agree on which tab was last open. Tabs 1, 1, 0,
  // 1 call TodayOpened twice.
  o.onTab = [chosen, today, opened = std::make_shared<int32_t>(0)](Overlay& self) {
    // A tab chosen anew asks again; a refresh of the same tab only redraws.
    const bool fresh = self.tab == 1 && *opened == 0;
    *opened = self.tab == 1 ? 1 : 0;
    if (fresh) today->TodayOpened();
    chosen(self);
  };
  return o;
}

Overlay LeaderboardOverlay(const std::vector<BoardListing>& boards) {
  Overlay o;
  o.kind = Overlay::Kind::Leaderboard;
  o.title = u"Liderlik tabloları";
  o.blocksGame = true;
  for (const BoardListing& b : boards) {
    if (!o.lines.empty()) o.lines.push_back(u"");
    o.lines.push_back(b.title);
    // Counts only listed scores, so a skipped starting record leaves no gap. A value of 12045
    // reads as 12 points in 0:45.
    int rank = 0;
    for (const BoardListing::Entry& en : b.best)
      if (!StartingRecord(b.id, en.value))
        o.lines.push_back(Decimal(++rank) + u". " + en.player + u"   " + Decimal(en.value / 1000) +
                        u" puan, " + ClockText(en.value % 1000));
    // Also covers a board whose only entry was the starting record.
    if (rank == 0) o.lines.push_back(u"Henüz skor yok");
  }
  if (boards.empty()) o.lines.push_back(u"Henüz skor yok");
  return o;
}

}  // namespace platform
