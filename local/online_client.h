// The game's side of the online daily board, shared by the desktop and the browser: the player
// (a random secret, the id the board gave and a name, all in the store), the start token of a
// scored daily, its submission, and the "Bugün" tab of the leaderboard screen.
//
// A submission that could not be sent waits in the store (`gBekleyen`, the body with its
// submission id, set in one group) and goes out again when the network is back. Its id makes a
// resend safe: the board answers a repeat with its first answer. It is dropped once the board
// has answered, also with a refusal; only "no answer", a 429 and a 5xx keep it waiting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "local/json_value.h"
#include "local/leaderboard_screen.h"
#include "platform/online_board.h"
#include "platform/prefs.h"

namespace platform {

class OnlineClient : public TodayBoard {
 public:
  // `online` says whether the network is up now; `todaysPuzzle` is the number of the puzzle of
  // the player's date.
  OnlineClient(PreferenceStore& prefs, OnlineBoard& board, std::function<bool()> online,
               std::function<int32_t()> todaysPuzzle);
  ~OnlineClient() override;

  // Makes this client the game's door (CevrimiciKapisi); the last one made stays until it goes.
  void Attach();

  // The door's two calls.
  void DailyStarted(int32_t puzzle);
  void DailyEnded(int32_t puzzle, const std::string& logJson, int32_t score, int32_t secondsLeft);

  // Once a frame with real time in seconds: delivers answers, sends what waits when it may.
  void Update(double now);

  // The player's name, made on first need ("Arı 4821").
  std::u16string Name();
  // Trims the name and keeps it when the board would take it (3 to 16 letters, digits and
  // single spaces, Turkish letters too); false leaves the old one.
  bool SetName(std::u16string_view name);
  static bool ValidName(std::u16string_view trimmed);
  static std::u16string Trim(std::u16string_view name);

  // The "Bugün" tab.
  std::vector<std::u16string> TodayLines() override;
  void TodayOpened() override;
  std::u16string FieldText() override;
  bool FieldCommit(std::u16string_view text) override;
  std::u16string FieldLabel() override;
  std::u16string FieldKeptNote() override;
  std::u16string FieldRefusedNote() override;
  // The tab's buttons: the next board (the public one, then each league's), making a league,
  // joining one by its code, and on a league's board leaving it and putting it on the card.
  std::vector<std::u16string> TodayActions() override;
  bool TodayAction(int32_t index) override;

  // Leagues. A code as the board keeps it (upper case, six of its letters and digits), or "".
  static std::string CleanCode(std::u16string_view typed);
  // A link `…/?lig=CODE` opened the game: the league is looked up and, once the board has
  // answered, `offered` is called for the app to show JoinOffer().
  void OfferJoin(const std::string& code);
  std::function<void()> offered;
  // The overlay that offers the join ("Katıl", "Vazgeç"); it follows the answer by Refresh.
  Overlay JoinOffer();
  // Where the site is, for the league's link on the card: "http://host:port/".
  void SetSiteAddress(std::string address) { site_ = std::move(address); }
  // The line the result card carries for the league the player chose, or "".
  std::u16string CardLine();

  // Called whenever what the tab shows changed (an answer came).
  std::function<void()> changed;
  // Called once when the board refused a try because this build's bank is not the board's
  // (409 bank_version): the browser fetches the new build. `outdated` stays set.
  std::function<void()> newVersion;
  bool outdated = false;

  // For the tests and the browser's test hook.
  bool Waiting() const;  // a submission waits in the store
  bool HasToken() const { return !token_.empty(); }
  int32_t lastStatus = 0;  // of the last submission answer
  int64_t lastRank = 0, lastPlayers = 0;
  bool lastRanked = false;  // the last accepted try went on the public board

  struct Entry {
    int64_t rank = 0;
    std::u16string name, tag;
    int64_t score = 0;
    // The figure the board ranks by after the score: the time used, or on a board from before
    // it the seconds left (-1: not given).
    int64_t secondsUsed = -1, secondsLeft = -1;
    bool me = false;
    // A league's board shows the tries the public one keeps off it, marked.
    bool paced = true, late = false;
  };
  // A name as every board shows it: with the player's tag, "Arı 4821 · 3f9a".
  static std::u16string TaggedName(const std::u16string& name, const std::u16string& tag);
  // One row of a board: "1. Arı 4821 · 3f9a   4900 puan, 1:47".
  static std::u16string Row(const Entry& e);

 private:
  enum class Today { Closed, Loading, Offline, Ready, Failed };
  std::string Authorization() const;
  std::string RandomHex();
  // Runs `then` once the board knows the player (at once when it already does); `then(false)`
  // when it could not.
  void WithPlayer(std::function<void(bool)> then);
  // A 401: the board does not know this player (its data was lost, or the secret here was
  // edited). The next need makes a new one; what was tied to the old one cannot be sent.
  // `sentWith` is the authorization the answered request went with: an answer about a player
  // already replaced changes nothing.
  void Forget(const HttpAnswer& a, const std::string& sentWith);
  void Start(int32_t puzzle, bool again);
  void SendWaiting();
  // The waiting submission's body and id, written in one transaction ("" and "": none waits).
  void KeepWaiting(const std::string& body, const std::string& id);
  void SendName();
  void Changed() {
    if (changed) changed();
  }
  static std::vector<Entry> Entries(const Json* list);
  std::vector<std::u16string> PublicLines();
  // Asks the board again for what the tab shows (an answer moved it), keeping what it is doing.
  void Reload();
  // The leagues' side: the player's list, the shown league's boards, the answers said.
  enum class Field { Name, NewLeague, JoinCode };
  struct WeekRow {
    int64_t rank = 0, total = 0;
    std::u16string name, tag;
    bool me = false;
  };
  struct League {
    std::string code;
    std::u16string name;
    int64_t members = 0;
    bool owner = false;
    bool boardsReady = false;
    std::vector<Entry> day;
    int64_t dayPlayers = 0;
    std::vector<WeekRow> week;
    int32_t weekFrom = 0, weekTo = 0;
    static League Of(std::string code, std::u16string name, int64_t members, bool owner) {
      League l;
      l.code = std::move(code);
      l.name = std::move(name);
      l.members = members;
      l.owner = owner;
      return l;
    }
  };
  void LoadLeagues();
  void LoadLeagueBoards(const std::string& code);
  League* Shown();
  std::vector<std::u16string> LeagueLines(const League& l) const;
  void LeagueCall(const std::string& method, const std::string& path, const std::string& body,
                  std::function<void(const HttpAnswer&, const Json&)> done);
  static std::u16string LeagueRefusal(const HttpAnswer& a, const Json& v);
  void CreateLeague(const std::u16string& name);
  void JoinLeague(const std::string& code);
  void LeaveShown();

  PreferenceStore& prefs_;
  OnlineBoard& board_;
  std::function<bool()> online_;
  std::function<int32_t()> todaysPuzzle_;

  int32_t tokenPuzzle_ = 0;
  std::string token_;
  bool startInFlight_ = false;
  // The end came while the start token was on its way.
  bool endWaitsForToken_ = false;
  std::string endLog_;
  int32_t endScore_ = 0, endSeconds_ = 0;

  bool creating_ = false;
  std::vector<std::function<void(bool)>> afterCreate_;
  bool sending_ = false, nameInFlight_ = false;
  // The submission on its way names this build's bank.
  bool sendingOurs_ = false;
  double now_ = 0, nextTry_ = 0, backoff_ = 0;
  bool wasOnline_ = false;

  Today today_ = Today::Closed;
  int32_t todayPuzzle_ = 0;
  int64_t todayPlayers_ = 0, todayRank_ = 0;
  std::vector<Entry> top_, around_;
  // The player's own try of today as the board keeps it, also one kept off the board.
  struct Own {
    bool played = false, ranked = false, paced = true, late = false;
    int64_t score = 0, secondsUsed = -1;
  } mine_;

  std::vector<League> leagues_;
  size_t view_ = 0;  // 0 the public board, i the league leagues_[i - 1]
  Field field_ = Field::Name;
  bool leaveAsked_ = false;  // "Ligden ayrıl" pressed once: the next press leaves
  std::u16string leagueSaid_;  // the last league action's outcome, first on the tab
  std::string site_;
  // The join a link offered: its league as the board told it, and where the offer stands.
  struct Offer {
    std::string code;
    std::u16string name;
    int64_t members = 0;
    enum class State { Asking, Shown, Joining, Joined, Failed } state = State::Asking;
    std::u16string said;
  } offer_;

};

}  // namespace platform
