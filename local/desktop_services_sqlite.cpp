/*
 * Keeps a local player's scores and pending reminders in SQLite tables, and gives the engine the
 * desktop's services. Every write is a function that takes a connection and returns a result code.
 * TableFile hands it to the preference store while that store writes its file, and otherwise runs
 * it at once on the in-memory database; reads use the connection that Reading picks at that
 * moment. Since a write may run later, or on a second connection, it carries its values by copy,
 * and the inserting ones create their table first.
 */
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/text.h"
#include "local/desktop_services.h"
#include "local/prefs_sqlite.h"

namespace platform {

namespace {

// One prepared statement, finalised however the block is left. Every outside value is bound.
class Statement {
 public:
  // A null database or a failed prepare, such as on a table that does not exist yet, leaves s_
  // null. Row then finds nothing, so reads come back empty instead of failing.
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s_);
      s_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  Statement& Text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The UTF-16 overload passes a temporary string
    // that is gone before the statement runs.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Text(int i, const std::u16string& v) { return Text(i, ToUtf8(v)); }
  Statement& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // An error ends the rows just as the last row does, so a reader keeps what it had read until
  // then.
  bool Row() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
  // SQLite's result code: SQLITE_OK when the statement ran to its end.
  int Step(sqlite3* db) {
    // The prepare's error is still on the connection. SQLITE_ERROR stands in when none is, so a
    // statement that never ran cannot count as a success.
    if (!s_) return sqlite3_errcode(db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(db);
    const int rc = sqlite3_step(s_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  bool Run() { return s_ && sqlite3_step(s_) == SQLITE_DONE; }
  // Columns count from 0, while the bound parameters above count from 1.
  int64_t ColumnInt(int i) { return sqlite3_column_int64(s_, i); }
  std::u16string ColumnText(int i) {
    // SQLite returns null for an SQL NULL, and its buffer lasts only until the next step, so the
    // text is copied out.
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return FromUtf8(t ? t : "");
  }
  std::string ColumnUtf8(int i) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return t ? t : "";
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void LogError(const std::string& line) {
  if (Engine* e = Engine::CurrentOrNull()) e->LogError(FromUtf8(line));
}

constexpr const char* kScoresTable =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    " board TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL,"
    " reported_at INTEGER NOT NULL)";
constexpr const char* kRemindersTable =
    "CREATE TABLE IF NOT EXISTS reminders ("
    " id INTEGER NOT NULL, scheduled_at INTEGER NOT NULL,"
    " due_at INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
    " ticker TEXT NOT NULL, large_icon TEXT NOT NULL)";

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Counted per board over all its players, not per player.
constexpr int kRecentScoresKept = 50;

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::u16string LoginName() {
  // The first variable that is set and not empty wins: with USER empty and USERNAME "ada", the
  // name is "ada".
  for (const char* var : {"USER", "USERNAME", "LOGNAME"})
    if (const char* v = std::getenv(var); v && *v) return FromUtf8(v);
  return u"Oyuncu";
}

}  // namespace

// ---- where the tables live ----------------------------------------------------------------

sqlite3* TableFile::Reading() const {
  // Chosen anew at each call, so reads move to the store's file as soon as it has an open
  // connection.
  return store_ && store_->Writes() && store_->Handle() ? store_->Handle() : db_;
}

bool TableFile::Write(const char* what, std::function<int(sqlite3*)> write) {
  if (store_ && store_->Writes()) {
    // Without a connection yet (a lock at start-up, a folder that cannot be made) this run's
    // reads come from the copy in memory until the file takes the writes.
    if (!store_->Handle() && db_) write(db_);
    // Moved only now because the in-memory run above needs the function too. The true below means
    // that the store took the write, not that it has reached the file.
    store_->WriteTable(what, std::move(write));
    return true;
  }
  if (!db_) return false;
  if (write(db_) == SQLITE_OK) return true;
  LogError(std::string("cannot keep ") + what + ": " + sqlite3_errmsg(db_));
  return false;
}

// ---- leaderboards -------------------------------------------------------------------------

SqliteGameServices::SqliteGameServices(TableFile db, std::u16string player)
    : db_(db), player_(std::move(player)) {}

SqliteGameServices::~SqliteGameServices() = default;

void SqliteGameServices::Activate() {
  db_.Write("leaderboard scores", [](sqlite3* db) { return Exec(db, kScoresTable); });
}

void SqliteGameServices::Authenticate(std::function<void(bool)> done) {
  // The local profile is always there to sign in to.
  signedIn_ = true;
  // The callback runs before Authenticate returns. signedIn_ is already set, so a score reported
  // from inside it is accepted.
  if (done) done(true);
}

void SqliteGameServices::ReportScore(int64_t value, const std::string& boardId,
                                     std::function<void(bool)> done) {
  bool ok = false;
  if (signedIn_) {
    // A local copy, so that the lambda holds the text and not `this`; the store may run it after
    // this call. The time is also taken here, so a delayed write keeps the moment of the report.
    const std::u16string player = player_;
    const int64_t at = SystemSeconds();
    ok = db_.Write("a score", [=](sqlite3* db) {
      int rc = Exec(db, kScoresTable);
      if (rc != SQLITE_OK) return rc;
      Statement s(db,
                  "INSERT INTO leaderboard_scores (board, player, value, reported_at)"
                  " VALUES (?1, ?2, ?3, ?4)");
      // When the prepare failed, binding is skipped and Step returns the error.
      if (s) s.Text(1, boardId).Text(2, player).Int(3, value).Int(4, at);
      rc = s.Step(db);
      if (rc != SQLITE_OK) return rc;
      // The board keeps what its screen shows, every player's best, and its latest reports;
      // without this the table grows by a row a game for ever.
      Statement trim(db,
                     "DELETE FROM leaderboard_scores WHERE board = ?1"
                     " AND rowid NOT IN (SELECT rowid FROM leaderboard_scores WHERE board = ?1"
                     "  ORDER BY rowid DESC LIMIT ?2)"
                     " AND rowid NOT IN (SELECT r FROM (SELECT rowid AS r, ROW_NUMBER() OVER"
                     "  (PARTITION BY player ORDER BY value DESC, rowid) AS n"
                     "  FROM leaderboard_scores WHERE board = ?1) WHERE n = 1)");
      // The trim's result is ignored because the score is already in. After 60 reports by one
      // player whose best was the third, 51 rows remain: the latest 50 and that best.
      if (trim) trim.Text(1, boardId).Int(2, kRecentScoresKept).Step(db);
      return SQLITE_OK;
    });
    if (!ok && !refusedSaid_) {
      refusedSaid_ = true;
      LogError("scores refused by the database are not kept; later refusals are not logged");
    }
  }
  if (done) done(ok);
}

void SqliteGameServices::NameBoard(const std::string& boardId, std::u16string title) {
  titles_.Name(boardId, std::move(title));
}

std::vector<SqliteGameServices::Entry> SqliteGameServices::Best(const std::string& boardId,
                                                                int limit) {
  std::vector<Entry> out;
  // Grouping gives one row per player: values 7, 12 and 9 become a single 12. Players with equal
  // bests come in no fixed order.
  Statement s(db_.Reading(),
              "SELECT player, MAX(value) AS best FROM leaderboard_scores WHERE board = ?1"
              " GROUP BY player ORDER BY best DESC LIMIT ?2");
  if (!s) return out;
  s.Text(1, boardId).Int(2, limit);
  while (s.Row()) out.push_back({s.ColumnText(0), s.ColumnInt(1)});
  return out;
}

void SqliteGameServices::ShowLeaderboardUI() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  // Named boards first, in the order they were named, then any other board with scores.
  std::vector<std::string> scored;
  {
    // The inner block finalises this statement before the overlay is built, which queries the same
    // database again through Best.
    Statement s(db_.Reading(), "SELECT DISTINCT board FROM leaderboard_scores ORDER BY board");
    while (s.Row()) scored.push_back(s.ColumnUtf8(0));
  }
  // The lambda is called only while the overlay is being built, so `this` is not kept. today_ is
  // kept by the tab handlers and must outlive the overlay.
  e->overlays().Push(platform::LeaderboardOverlay(
      titles_.With(scored), [this](const std::string& id) { return Best(id); }, today_));
}

// ---- reminders ----------------------------------------------------------------------------

SqliteNotificationScheduler::SqliteNotificationScheduler(TableFile db,
                                                         std::function<int64_t()> nowSeconds)
    : db_(db), now_(nowSeconds ? std::move(nowSeconds) : SystemSeconds) {}

void SqliteNotificationScheduler::CancelAll() {
  db_.Write("the reminders' cancelling", [](sqlite3* db) {
    // On a new file the DELETE would fail without the table.
    const int rc = Exec(db, kRemindersTable);
    return rc != SQLITE_OK ? rc : Exec(db, "DELETE FROM reminders");
  });
}

void SqliteNotificationScheduler::Schedule(int64_t delaySeconds, const Notification& n) {
  // Read before the write is handed over, so the due time counts from this call however late it
  // lands: at 1000 with a delay of 600, it is 1600.
  const int64_t now = now_();
  db_.Write("a reminder", [=](sqlite3* db) {
    const int rc = Exec(db, kRemindersTable);
    if (rc != SQLITE_OK) return rc;
    Statement s(db,
                "INSERT INTO reminders (id, scheduled_at, due_at, title, body, ticker, large_icon)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (s)
      s.Int(1, n.id)
          .Int(2, now)
          .Int(3, now + delaySeconds)
          .Text(4, n.title)
          .Text(5, n.text)
          .Text(6, n.ticker)
          .Text(7, n.largeIcon);
    return s.Step(db);
  });
}

std::vector<SqliteNotificationScheduler::Stored> SqliteNotificationScheduler::Pending() {
  std::vector<Stored> out;
  Statement s(db_.Reading(),
              "SELECT id, scheduled_at, due_at, title, body FROM reminders"
              " ORDER BY due_at, rowid");
  while (s.Row())
    out.push_back({static_cast<int32_t>(s.ColumnInt(0)), s.ColumnInt(1), s.ColumnInt(2),
                   s.ColumnText(3), s.ColumnText(4)});
  return out;
}

std::vector<SqliteNotificationScheduler::Stored> SqliteNotificationScheduler::TakeDue() {
  std::vector<Stored> due;
  const int64_t now = now_();
  for (Stored& r : Pending())
    if (r.dueAt <= now) due.push_back(std::move(r));
  if (due.empty()) return due;
  // Uses the same `now` as the selection above, so a reminder that falls due in between is not
  // deleted unseen. At 500, reminders due at 400 and 500 go and one due at 600 stays.
  db_.Write("the shown reminders' clearing", [now](sqlite3* db) {
    Statement s(db, "DELETE FROM reminders WHERE due_at <= ?1");
    if (s) s.Int(1, now);
    return s.Step(db);
  });
  return due;
}

// ---- the factory --------------------------------------------------------------------------

DesktopServices::DesktopServices(SqlitePreferenceStore& store,
                                 std::function<bool(const std::string&)> setClipboard,
                                 DesktopServiceOptions options)
    : ads_(options.ads), bridge_(std::move(setClipboard), options.focusReturnAfter) {
  // A store that never writes its file this run keeps the tables in memory beside it.
  sqlite3_open(":memory:", &own_);
  // Both services copy this small object, and with it the pointers to the store and the database,
  // so the store must outlive them.
  const TableFile tables(store, own_);
  games_ = std::make_unique<SqliteGameServices>(
      tables, options.player.empty() ? LoginName() : options.player);
  reminders_ = std::make_unique<SqliteNotificationScheduler>(tables, options.nowSeconds);
}

// The services hold the raw connection, so they go before it is closed.
DesktopServices::~DesktopServices() {
  games_.reset();
  reminders_.reset();
  if (own_) sqlite3_close(own_);
}

void DesktopServices::Install(Engine& engine) {
  Services& s = engine.services();
  // The engine receives plain pointers; this object must live as long as the engine uses them.
  s.ads = &ads_;
  s.gameServices = games_.get();
  s.bridge = &bridge_;
  s.notifications = reminders_.get();

  // Taking them also deletes them, so each reminder is announced at one start only.
  std::vector<SqliteNotificationScheduler::Stored> due = reminders_->TakeDue();
  if (due.empty()) return;
  Overlay o;
  o.kind = Overlay::Kind::Notice;
  // The list is in due order, so the title is that of the reminder that fell due first.
  o.title = due.front().title;
  o.closeLabel = u"Tamam";
  o.blocksGame = false;
  o.expiresAt = engine.GetClock().RealTime() + 8.0;
  for (auto& r : due) {
    // Equal texts are listed once: due reminders with texts A, B, A give two lines, while the log
    // below still counts three.
    bool seen = false;
    for (auto& l : o.lines) seen = seen || l == r.text;
    if (!seen) o.lines.push_back(r.text);
  }
  engine.overlays().Push(std::move(o));
  engine.LogInfo(u"reminders that fell due while the game was closed: " +
                 Decimal(static_cast<int64_t>(due.size())));
}

}  // namespace platform
