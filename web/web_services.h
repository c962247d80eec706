// The browser's platform services: the device (network from the browser's online state, links
// in a new tab, the page's console as the log), leaderboards of a local player and pending
// reminders kept in localStorage, the share bridge (the Web Share API where the browser has
// it, else the clipboard with a notice, from the same chooser intent a phone would open) and
// the simulated ad network of the desktop.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "local/ads_local.h"
#include "local/bridge_clipboard.h"
#include "local/leaderboard_screen.h"
#include "platform/game_services.h"
#include "platform/notifications.h"

namespace web {

class WebDevice : public platform::Device {
 public:
  void KeepScreenOn(bool on) override;
  // A page cannot close its own tab unless a script opened it: the page tries, and the game
  // says how to leave when it stays open.
  void Quit() override;
  bool CanQuit() override { return false; }
  // Only web addresses are opened, each in a new tab without access back to the game.
  void OpenUrl(const std::string& url) override;
  bool NetworkReachable() override;
  bool IsAuthoringEnvironment() override { return false; }
  platform::LocalDate Today() override;
  void Log(platform::LogLevel level, std::string_view line) override;
  // The page's own address (its origin and path), which is where the game is published.
  std::string WebAddress() override;

  std::vector<std::string> openedUrls;  // for the test hook
};

// Shares through the browser's share sheet when it has one; otherwise the desktop bridge puts
// the text on the clipboard and shows its notice.
class WebShareBridge : public platform::ClipboardShareBridge {
 public:
  WebShareBridge();
  platform::JavaRef CallObject(const platform::JavaRef& target, const std::string& method,
                               const std::vector<platform::JavaValue>& args) override;
  platform::JavaRef CallStatic(const std::string& className, const std::string& method,
                               const std::vector<platform::JavaValue>& args) override;
  void Call(const platform::JavaRef& target, const std::string& method,
            const std::vector<platform::JavaValue>& args) override;

  std::u16string lastSheetText;  // the last text handed to the share sheet

 private:
  // What the share intents built so far carry, for the share sheet's text.
  struct Seen {
    std::weak_ptr<platform::JavaObject> object;
    std::u16string type, text, title;
    bool hasText = false;
    std::weak_ptr<platform::JavaObject> inner;  // of a chooser
  };
  Seen& Find(const platform::JavaRef& object);
  std::vector<Seen> seen_;
};

// Sign-in and leaderboards of a local player profile, every report kept in localStorage.
class LocalGameServices : public platform::GameServices {
 public:
  using Entry = platform::BoardListing::Entry;
  explicit LocalGameServices(std::u16string player) : player_(std::move(player)) {}

  void Activate() override {}
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() override { return signedIn_; }
  void ReportScore(int64_t value, const std::string& boardId,
                   std::function<void(bool)> done) override;
  // A blocking overlay listing each board's best value of every player, as score and time.
  void ShowLeaderboardUI() override;

  void NameBoard(const std::string& boardId, std::u16string title);
  // Today's online board, shown as a tab of the leaderboard screen; none, no tab.
  void SetTodayBoard(platform::TodayBoard* today) { today_ = today; }
  // Best value of each player, best first.
  std::vector<Entry> Best(const std::string& boardId, int limit = 10);

 private:
  struct Report {
    std::string board;
    std::u16string player;
    int64_t value = 0;
  };
  std::vector<Report> Reports();
  std::u16string player_;
  bool signedIn_ = false;
  bool refusedSaid_ = false;
  platform::TodayBoard* today_ = nullptr;
  platform::BoardTitles titles_;
};

// Pending reminders kept in localStorage. A page cannot show them while it is closed, so the
// ones that fell due meanwhile are shown at the next visit.
class StoredReminders : public platform::NotificationScheduler {
 public:
  struct Stored {
    int32_t id = 0;
    int64_t scheduledAt = 0, dueAt = 0;  // wall-clock seconds
    std::u16string title, text;
  };
  explicit StoredReminders(std::function<int64_t()> nowSeconds);
  void CancelAll() override;
  void Schedule(int64_t delaySeconds, const platform::Notification& notification) override;

  std::vector<Stored> Pending();  // by due time
  // Removes the reminders that have fallen due and returns them, by due time.
  std::vector<Stored> TakeDue();

 private:
  void Save(const std::vector<Stored>& all);
  std::function<int64_t()> now_;
  bool refusedSaid_ = false;
};

class WebServices {
 public:
  // The ad network's fill follows the visit's seed, so not every visit meets the same answers.
  explicit WebServices(uint64_t adSeed = 1);
  // Gives the engine these services and shows the reminders that fell due since the last
  // visit. Call it before the scene's first start-up, which replaces the series.
  void Install(platform::Engine& engine);

  WebDevice& device() { return device_; }
  WebShareBridge& bridge() { return bridge_; }
  LocalGameServices& gameServices() { return games_; }
  StoredReminders& reminders() { return reminders_; }
  platform::SimulatedAdNetwork& ads() { return ads_; }

 private:
  WebDevice device_;
  platform::SimulatedAdNetwork ads_;
  WebShareBridge bridge_;
  LocalGameServices games_;
  StoredReminders reminders_;
};

// Storage records are lines of tab-separated fields; these keep tabs, line feeds and
// backslashes inside a field.
std::string EscapeField(const std::string& field);
std::string UnescapeField(const std::string& field);
std::vector<std::vector<std::string>> ParseRecords(const std::string& stored);
// The stored score reports cut to what a board's screen shows (every player's best on each
// board) and each board's `recent` latest reports, in their order.
std::string TrimScores(const std::string& stored, size_t recent);

}  // namespace web
