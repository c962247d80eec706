// The desktop's platform services, made by one factory: a simulated ad network, a local
// player's leaderboards and the pending reminders kept in the preference file, and a share
// bridge that puts the text on the clipboard.
//
//   platform::DesktopServices services(store, setClipboard);
//   services.Install(engine);  // before the scene's start-up runs
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "local/ads_local.h"
#include "local/bridge_clipboard.h"
#include "local/leaderboard_screen.h"
#include "platform/game_services.h"
#include "platform/notifications.h"

struct sqlite3;

namespace platform {

class Engine;
class SqlitePreferenceStore;

// Where the services keep their tables: the store's file, whose writes go with its sets (so a
// lock makes them wait in memory and land with the next save, never holding the game), or a
// database of their own.
class TableFile {
 public:
  TableFile(sqlite3* db) : db_(db) {}  // NOLINT: a database of their own
  TableFile(SqlitePreferenceStore& store, sqlite3* own) : store_(&store), db_(own) {}
  sqlite3* Reading() const;
  // `write` returns SQLite's result code. False only when it was run at once and refused.
  bool Write(const char* what, std::function<int(sqlite3*)> write);

 private:
  SqlitePreferenceStore* store_ = nullptr;
  sqlite3* db_ = nullptr;
};

// Sign-in and leaderboards of a local player profile; every report is kept in its own table.
class SqliteGameServices : public GameServices {
 public:
  using Entry = platform::BoardListing::Entry;

  SqliteGameServices(TableFile db, std::u16string player);
  ~SqliteGameServices() override;
  SqliteGameServices(const SqliteGameServices&) = delete;
  SqliteGameServices& operator=(const SqliteGameServices&) = delete;

  void Activate() override;
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() override { return signedIn_; }
  void ReportScore(int64_t value, const std::string& boardId,
                   std::function<void(bool)> done) override;
  // A blocking overlay listing each board's best value of every player, as score and time.
  void ShowLeaderboardUI() override;

  // The title the leaderboard screen shows for a board; boards without one show their id.
  void NameBoard(const std::string& boardId, std::u16string title);
  // Today's online board, shown as a tab of the leaderboard screen; none, no tab.
  void SetTodayBoard(platform::TodayBoard* today) { today_ = today; }
  // Best value of each player, best first.
  std::vector<Entry> Best(const std::string& boardId, int limit = 10);

 private:
  TableFile db_;
  std::u16string player_;
  bool signedIn_ = false;
  bool refusedSaid_ = false;
  platform::TodayBoard* today_ = nullptr;
  platform::BoardTitles titles_;
};

// Pending reminders kept in the preference file, so a later start sees the latest series.
// A desktop has no service that shows them while the game is closed: the ones that fell due
// meanwhile are shown when the game starts again.
class SqliteNotificationScheduler : public NotificationScheduler {
 public:
  struct Stored {
    int32_t id = 0;
    int64_t scheduledAt = 0, dueAt = 0;  // wall-clock seconds
    std::u16string title, text;
  };

  SqliteNotificationScheduler(TableFile db, std::function<int64_t()> nowSeconds);
  void CancelAll() override;
  void Schedule(int64_t delaySeconds, const Notification& notification) override;

  std::vector<Stored> Pending();  // by due time
  // Removes the reminders that have fallen due and returns them, by due time.
  std::vector<Stored> TakeDue();

 private:
  TableFile db_;
  std::function<int64_t()> now_;
};

struct DesktopServiceOptions {
  SimulatedAdNetwork::Settings ads;
  double focusReturnAfter = 1.5;        // seconds the share "sheet" keeps the focus
  std::u16string player;                // empty: the login name, else "Oyuncu"
  std::function<int64_t()> nowSeconds;  // wall clock; empty: the system clock
};

class DesktopServices {
 public:
  // Tables live in the store's file (an in-memory database when the store has no file).
  // `setClipboard` receives UTF-8 and answers whether the text was placed.
  DesktopServices(SqlitePreferenceStore& store,
                  std::function<bool(const std::string&)> setClipboard,
                  DesktopServiceOptions options = DesktopServiceOptions());
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  // Gives the engine these services and shows the reminders that fell due while the game was
  // closed. Call it before the scene's first start-up, which replaces the series.
  void Install(Engine& engine);

  SimulatedAdNetwork& ads() { return ads_; }
  SqliteGameServices& gameServices() { return *games_; }
  ClipboardShareBridge& bridge() { return bridge_; }
  SqliteNotificationScheduler& notifications() { return *reminders_; }

 private:
  sqlite3* own_ = nullptr;  // the in-memory database, when the store has no file
  SimulatedAdNetwork ads_;
  ClipboardShareBridge bridge_;
  std::unique_ptr<SqliteGameServices> games_;
  std::unique_ptr<SqliteNotificationScheduler> reminders_;
};

}  // namespace platform
