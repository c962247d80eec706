/*
 * Provides the engine's device, share, leaderboard and reminder services through the page's calls.
 * Scores and reminders are lists of text records in storage, one to a line, with escaped fields
 * between tabs; a change reads the whole list, alters it and writes it back. Records that cannot
 * be read are skipped, so a damaged line does not cost the others. The share bridge notes what
 * passes through it while a share is being built, then opens the page's sheet or leaves the work
 * to its base class. Install hands the services to the engine and shows the reminders that fell
 * due.
 */
#include "web/web_services.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

#include "engine/text.h"
#include "services/play_servis.h"
#include "web/host_calls.h"
#include "web/storage.h"

namespace web {

using platform::Decimal;
using platform::FromUtf8;
using platform::JavaRef;
using platform::JavaValue;
using platform::ToUtf8;

namespace {

// The prefix of these two keys is what makes the preference store's All pass over them.
const std::string kScoresKey = std::string(kServiceKeyPrefix) + "skorlar";
const std::string kRemindersKey = std::string(kServiceKeyPrefix) + "hatirlatmalar";

void LogError(const std::string& line) {
  // Without a current engine the line is dropped.
  if (platform::Engine* e = platform::Engine::CurrentOrNull()) e->LogError(FromUtf8(line));
}

bool ParseInt64(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be a number. For "12x" out is already 12 when false is returned, so
  // callers use it only after true.
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

const std::u16string* TextArg(const std::vector<JavaValue>& args, size_t i) {
  // The pointer leads into args and is valid only as long as they are. Null stands for a missing
  // argument and for one of another kind.
  return i < args.size() ? std::get_if<std::u16string>(&args[i]) : nullptr;
}

}  // namespace

// ---- records in storage ---------------------------------------------------------------------

std::string EscapeField(const std::string& field) {
  // A raw tab or line feed would end the field or the record. The backslash is doubled so that a
  // backslash and a "t" in the text do not come back as a tab.
  std::string out;
  for (char c : field) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string UnescapeField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A single backslash at the very end has nothing to escape and is kept as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    char n = field[++i];
    // A character other than t and n stands for itself, which also turns a doubled backslash into
    // one.
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
  }
  return out;
}

std::vector<std::vector<std::string>> ParseRecords(const std::string& stored) {
  std::vector<std::vector<std::string>> records;
  size_t at = 0;
  while (at < stored.size()) {
    size_t end = stored.find('\n', at);
    if (end == std::string::npos) end = stored.size();
    std::vector<std::string> fields;
    size_t f = at;
    while (true) {
      size_t tab = stored.find('\t', f);
      // A tab beyond end belongs to a later record, so the field stops at the line's end.
      if (tab == std::string::npos || tab > end) tab = end;
      // Unescaped only after the split: an escaped field has no raw tab or line feed, so those
      // found in the stored text are separators.
      fields.push_back(UnescapeField(stored.substr(f, tab - f)));
      if (tab == end) break;
      f = tab + 1;
    }
    // An empty line would give one empty field; it is not a record.
    if (end > at) records.push_back(std::move(fields));
    at = end + 1;
  }
  return records;
}

// Keeps two sets of reports: each player's best on each board, and the last `recent` ones of each
// board. A report in both is written once, since keep is marked by index. The order stays as
// stored, because the next call again takes the end of the list for the latest.
std::string TrimScores(const std::string& stored, size_t recent) {
  const auto records = ParseRecords(stored);
  std::vector<bool> keep(records.size(), false);
  std::map<std::pair<std::string, std::string>, size_t> best;  // (board, player) -> report
  std::map<std::string, std::vector<size_t>> byBoard;
  std::vector<int64_t> values(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (r.size() < 3 || !ParseInt64(r[2], values[i])) continue;  // unreadable: dropped
    byBoard[r[0]].push_back(i);
    auto [it, fresh] = best.emplace(std::make_pair(r[0], r[1]), i);
    // Of equal values the earlier report stays the best.
    if (!fresh && values[i] > values[it->second]) it->second = i;
  }
  for (auto& [who, i] : best) keep[i] = true;
  // With 51 reports and recent at 50 the loop starts at 1; with fewer than 50 it starts at 0,
  // where a plain subtraction would wrap around.
  for (auto& [board, reports] : byBoard)
    for (size_t k = reports.size() > recent ? reports.size() - recent : 0; k < reports.size(); ++k)
      keep[reports[k]] = true;
  std::string out;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!keep[i]) continue;
    // ParseRecords has unescaped the fields, so they are escaped again. Fields after the value,
    // such as the time, are carried along.
    for (size_t f = 0; f < records[i].size(); ++f)
      out += (f ? "\t" : "") + EscapeField(records[i][f]);
    out += "\n";
  }
  return out;
}

// ---- device ---------------------------------------------------------------------------------

void WebDevice::KeepScreenOn(bool) {
  // A page keeps the screen on only while the player plays it; nothing to ask for.
}

void WebDevice::Quit() {
  dorvanti_quit();
  // Reached when the page is still there after the call: the notice then tells the player to close
  // the tab.
  platform::Engine* e = platform::Engine::CurrentOrNull();
  if (!e) return;
  platform::Overlay notice;
  notice.kind = platform::Overlay::Kind::Notice;
  notice.title = u"Dorvanti";
  notice.lines = {u"Oyundan çıkmak için sekmeyi kapatabilirsin."};
  notice.closeLabel = u"Tamam";
  notice.blocksGame = false;
  notice.expiresAt = e->GetClock().RealTime() + 4.0;
  e->overlays().Push(std::move(notice));
}

void WebDevice::OpenUrl(const std::string& url) {
  // The address must start with one of the two schemes, in lower case.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log(platform::LogLevel::Error, "not a web address, not opened: " + url);
    return;
  }
  openedUrls.push_back(url);
  dorvanti_open_url(url.c_str());
}

bool WebDevice::NetworkReachable() {
  return dorvanti_online() != 0;
}

std::string WebDevice::WebAddress() {
  // The page's string is released here; null gives an empty address, and free accepts null.
  char* p = dorvanti_page_address();
  std::string address = p ? p : "";
  std::free(p);
  return address;
}

platform::LocalDate WebDevice::Today() {
  // This date is returned if the page leaves the array as it is.
  int32_t d[3] = {1, 1, 2026};
  dorvanti_today(d);
  return {d[0], d[1], d[2]};
}

void WebDevice::Log(platform::LogLevel level, std::string_view line) {
  // Copied because a string_view need not end in a zero, which the C call relies on.
  dorvanti_log(level == platform::LogLevel::Error ? 1 : 0, std::string(line).c_str());
}

// ---- share ----------------------------------------------------------------------------------

WebShareBridge::WebShareBridge()
    : ClipboardShareBridge(
          [](const std::string& text) { return dorvanti_copy_text(text.c_str()) != 0; }) {}

// Returns the record of an object and adds an empty one if there is none. Records of objects that
// no longer exist are dropped first, so a later object cannot be taken for one of them. The
// reference holds only until the next Find, which may move or erase records.
WebShareBridge::Seen& WebShareBridge::Find(const JavaRef& object) {
  std::erase_if(seen_, [](const Seen& s) { return s.object.expired(); });
  for (Seen& s : seen_)
    if (s.object.lock() == object) return s;
  seen_.push_back({});
  seen_.back().object = object;
  return seen_.back();
}

JavaRef WebShareBridge::CallObject(const JavaRef& target, const std::string& method,
                                   const std::vector<JavaValue>& args) {
  // The base class goes first, and a call is noted only if it returned an object.
  JavaRef result = ClipboardShareBridge::CallObject(target, method, args);
  if (result && method == "setType" && TextArg(args, 0)) Find(target).type = *TextArg(args, 0);
  if (result && method == "putExtra" && TextArg(args, 0) &&
      *TextArg(args, 0) == u"android.intent.extra.TEXT" && TextArg(args, 1)) {
    Seen& s = Find(target);
    s.text = *TextArg(args, 1);
    s.hasText = true;
  }
  return result;
}

JavaRef WebShareBridge::CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<JavaValue>& args) {
  JavaRef result = ClipboardShareBridge::CallStatic(className, method, args);
  if (result && method == "createChooser") {
    Seen& s = Find(result);
    // The link from the chooser to its intent, which Call follows to reach the text.
    if (auto* inner = std::get_if<JavaRef>(&args[0])) s.inner = *inner;
    if (const std::u16string* t = TextArg(args, 1)) s.title = *t;
  }
  return result;
}

void WebShareBridge::Call(const JavaRef& target, const std::string& method,
                          const std::vector<JavaValue>& args) {
  const JavaRef* chooser = args.empty() ? nullptr : std::get_if<JavaRef>(&args[0]);
  if (method == "startActivity" && chooser && *chooser && dorvanti_share_sheet_available()) {
    const Seen outer = Find(*chooser);  // a copy: the next Find may move the records
    JavaRef innerRef = outer.inner.lock();
    // An intent started without a chooser has no inner object and is looked at itself.
    const Seen intent = innerRef ? Find(innerRef) : outer;
    // The sheet gets plain text only. In the other cases, as without a sheet, the call goes on to
    // the base class, which was given the clipboard function.
    if (intent.hasText && intent.type == u"text/plain") {
      lastSheetText = intent.text;
      dorvanti_share_sheet(ToUtf8(intent.text).c_str(),
                           ToUtf8(outer.title.empty() ? u"Paylaş" : outer.title).c_str());
      return;
    }
  }
  ClipboardShareBridge::Call(target, method, args);
}

// ---- leaderboards ---------------------------------------------------------------------------

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  // The local profile is always there to sign in to.
  signedIn_ = true;
  if (done) done(true);
}

std::vector<LocalGameServices::Report> LocalGameServices::Reports() {
  std::vector<Report> out;
  for (auto& r : ParseRecords(StorageGet(kScoresKey).value_or(""))) {
    int64_t value = 0;
    // Three fields are enough: the time ReportScore adds as a fourth is not used here.
    if (r.size() < 3 || !ParseInt64(r[2], value)) continue;
    out.push_back({r[0], FromUtf8(r[1]), value});
  }
  return out;
}

void LocalGameServices::ReportScore(int64_t value, const std::string& boardId,
                                    std::function<void(bool)> done) {
  // Stays false when nobody is signed in: nothing is stored, and done hears of it.
  bool ok = false;
  if (signedIn_) {
    std::string line = EscapeField(boardId) + "\t" + EscapeField(ToUtf8(player_)) + "\t" +
                       std::to_string(value) + "\t" +
                       std::to_string(static_cast<int64_t>(dorvanti_now_seconds())) + "\n";
    // The new report is added before trimming, so it counts among its board's latest 50.
    ok = StorageSet(kScoresKey, TrimScores(StorageGet(kScoresKey).value_or("") + line, 50));
    if (!ok && !refusedSaid_)
      LogError(
          "cannot keep a score: the browser refused to save it; later refusals are not logged");
    refusedSaid_ = refusedSaid_ || !ok;
  }
  if (done) done(ok);
}

void LocalGameServices::NameBoard(const std::string& boardId, std::u16string title) {
  titles_.Name(boardId, std::move(title));
}

std::vector<LocalGameServices::Entry> LocalGameServices::Best(const std::string& boardId,
                                                              int limit) {
  std::map<std::u16string, int64_t> best;
  for (const Report& r : Reports()) {
    if (r.board != boardId) continue;
    // emplace leaves an existing entry alone, so the player's earlier value is still there to
    // compare with.
    auto [it, fresh] = best.emplace(r.player, r.value);
    if (!fresh) it->second = std::max(it->second, r.value);
  }
  std::vector<Entry> out;
  for (auto& [player, value] : best) out.push_back({player, value});
  // The map delivers players ordered by name, and the stable sort keeps that order among equal
  // values.
  std::stable_sort(out.begin(), out.end(),
                   [](const Entry& a, const Entry& b) { return a.value > b.value; });
  if (out.size() > static_cast<size_t>(std::max(limit, 0))) out.resize(static_cast<size_t>(limit));
  return out;
}

void LocalGameServices::ShowLeaderboardUI() {
  platform::Engine* e = platform::Engine::CurrentOrNull();
  if (!e) return;
  // Named boards first, in the order they were named, then any other board with scores.
  std::vector<std::string> scored;
  for (const Report& r : Reports()) scored.push_back(r.board);
  // The callback uses this object, which must exist whenever the overlay asks for a board's
  // scores.
  e->overlays().Push(platform::LeaderboardOverlay(
      titles_.With(scored), [this](const std::string& id) { return Best(id); }, today_));
}

// ---- reminders ------------------------------------------------------------------------------

StoredReminders::StoredReminders(std::function<int64_t()> nowSeconds)
    : now_(std::move(nowSeconds)) {}

std::vector<StoredReminders::Stored> StoredReminders::Pending() {
  std::vector<Stored> out;
  for (auto& r : ParseRecords(StorageGet(kRemindersKey).value_or(""))) {
    int64_t id = 0, at = 0, due = 0;
    if (r.size() < 5 || !ParseInt64(r[0], id) || !ParseInt64(r[1], at) || !ParseInt64(r[2], due))
      continue;
    out.push_back({static_cast<int32_t>(id), at, due, FromUtf8(r[3]), FromUtf8(r[4])});
  }
  // Reminders due at the same second stay in the order they were stored.
  std::stable_sort(out.begin(), out.end(),
                   [](const Stored& a, const Stored& b) { return a.dueAt < b.dueAt; });
  return out;
}

void StoredReminders::Save(const std::vector<Stored>& all) {
  if (all.empty()) {
    // No reminders means no key, so CancelAll leaves nothing behind.
    StorageRemove(kRemindersKey);
    return;
  }
  std::string s;
  for (const Stored& r : all)
    s += std::to_string(r.id) + "\t" + std::to_string(r.scheduledAt) + "\t" +
         std::to_string(r.dueAt) + "\t" + EscapeField(ToUtf8(r.title)) + "\t" +
         EscapeField(ToUtf8(r.text)) + "\n";
  // A full quota refuses each of the series' eight writes: once in the log is enough.
  if (!StorageSet(kRemindersKey, s) && !refusedSaid_) {
    refusedSaid_ = true;
    LogError("cannot keep the reminders: the browser refused; later refusals are not logged");
  }
}

void StoredReminders::CancelAll() {
  Save({});
}

void StoredReminders::Schedule(int64_t delaySeconds, const platform::Notification& n) {
  std::vector<Stored> all = Pending();
  const int64_t now = now_();
  // The list is not searched for the same id: scheduling one twice keeps both.
  all.push_back({n.id, now, now + delaySeconds, n.title, n.text});
  Save(all);
}

std::vector<StoredReminders::Stored> StoredReminders::TakeDue() {
  const int64_t now = now_();
  std::vector<Stored> due, rest;
  // A reminder due at exactly this second counts as due.
  for (Stored& r : Pending()) (r.dueAt <= now ? due : rest).push_back(std::move(r));
  // Saved before they are returned, so the next call does not find them again. If nothing is due,
  // nothing is written.
  if (!due.empty()) Save(rest);
  return due;
}

// ---- the set --------------------------------------------------------------------------------

WebServices::WebServices(uint64_t adSeed)
    : ads_(platform::SimulatedAdNetwork::Settings{1.5, 0.85, 5, adSeed}),
      games_(u"Oyuncu"),
      reminders_([] { return static_cast<int64_t>(dorvanti_now_seconds()); }) {
  // The leaderboard list shows the boards in the order they are named here.
  games_.NameBoard(TabloKimlikleri::leaderboard_14_soru__en_iyiler, u"Normal oyun · 14 soru");
  games_.NameBoard(TabloKimlikleri::leaderboard_7_soru__en_iyiler, u"Hızlı oyun · 7 soru");
}

void WebServices::Install(platform::Engine& engine) {
  platform::Services& s = engine.services();
  // The engine gets plain pointers to members, so this object must outlive the engine's use of
  // them.
  s.device = &device_;
  s.ads = &ads_;
  s.gameServices = &games_;
  s.bridge = &bridge_;
  s.notifications = &reminders_;

  // Taking them removes them from storage, so the notice below is not repeated at the next visit.
  std::vector<StoredReminders::Stored> due = reminders_.TakeDue();
  if (due.empty()) return;
  platform::Overlay o;
  o.kind = platform::Overlay::Kind::Notice;
  // Pending sorts by due time, so the title is that of the reminder that fell due first.
  o.title = due.front().title;
  o.closeLabel = u"Tamam";
  o.blocksGame = false;
  o.expiresAt = engine.GetClock().RealTime() + 8.0;
  // Reminders with the same text share one line of the notice; the log below counts them all.
  for (auto& r : due)
    if (std::find(o.lines.begin(), o.lines.end(), r.text) == o.lines.end())
      o.lines.push_back(r.text);
  engine.overlays().Push(std::move(o));
  engine.LogInfo(u"reminders that fell due since the last visit: " +
                 Decimal(static_cast<int64_t>(due.size())));
}

}  // namespace web
