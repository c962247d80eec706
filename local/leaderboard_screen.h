// The leaderboard screen of the desktop and the browser, which keep their players' scores
// themselves: the boards' titles and the overlay that lists each board's best values.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/overlay.h"

namespace platform {

// One board as a local leaderboard screen lists it: its title and its best reported values.
struct BoardListing {
  struct Entry {
    std::u16string player;
    int64_t value = 0;  // score x 1000 + seconds left
  };
  std::string id;
  std::u16string title;
  std::vector<Entry> best;  // best first
};

// Titles of board ids for a local leaderboard screen, in the order they were first named.
class BoardTitles {
 public:
  using List = std::vector<std::pair<std::string, std::u16string>>;
  void Name(const std::string& boardId, std::u16string title);
  const List& All() const { return titles_; }
  // The named boards in naming order, then the other given boards under their ids.
  List With(const std::vector<std::string>& boardIds) const;

 private:
  List titles_;
};

// A board kept elsewhere, shown on a tab of its own beside the local boards (today's online
// board), with the player's name in a text field above it.
class TodayBoard {
 public:
  virtual ~TodayBoard() = default;
  virtual std::vector<std::u16string> TodayLines() = 0;
  // The tab was chosen: what it shows is asked for again.
  virtual void TodayOpened() = 0;
  virtual std::u16string FieldText() = 0;
  // False: the text was refused and the old one stays.
  virtual bool FieldCommit(std::u16string_view text) = 0;
  // The field's label and the notes said when its text was kept or refused: the tab's field
  // may ask for another thing than the name (a league's name or code).
  virtual std::u16string FieldLabel() { return u"Adın"; }
  virtual std::u16string FieldKeptNote() { return u"Adın kaydedildi."; }
  virtual std::u16string FieldRefusedNote() {
    return u"Ad 3-16 harf, rakam ya da tek boşluk olmalı.";
  }
  // The tab's own buttons, and one pressed: true when the field is to be typed into at once.
  virtual std::vector<std::u16string> TodayActions() { return {}; }
  virtual bool TodayAction(int32_t) { return false; }
};
inline constexpr char16_t kLocalTab[] = u"Bu cihaz";
inline constexpr char16_t kTodayTab[] = u"Bugün";

// The leaderboard screen of the desktop and the browser: every board with its best values shown
// as score and time left.
Overlay LeaderboardOverlay(const std::vector<BoardListing>& boards);
// The same screen for the given boards, each with the best values `best` gives for its id.
Overlay LeaderboardOverlay(
    const BoardTitles::List& boards,
    const std::function<std::vector<BoardListing::Entry>(const std::string&)>& best,
    TodayBoard* today = nullptr);

}  // namespace platform
