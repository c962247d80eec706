// The browser back end's own logic, compiled to WebAssembly and run under Node with the page
// replaced by the stand-ins below: text layout, the stored forms of preferences and records,
// the share bridge's choice between sheet and clipboard, reminders and leaderboards.
//
// Built by web/CMakeLists.txt as web_unit_tests.js; run with `node web_unit_tests.js`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/text.h"
#include "web/canvas_2d.h"
#include "web/host_calls.h"
#include "web/prefs_local_storage.h"
#include "web/storage.h"
#include "web/web_services.h"

// ---- the page, as these tests need it ---------------------------------------------------------

namespace page {
std::map<std::string, std::string> storage;
bool refuseWrites = false;
int writesLeft = -1;  // after this many writes the page is gone: every later one is lost
bool shareSheet = false;
bool clipboardWorks = true;
std::vector<std::pair<std::string, std::string>> sheets;  // text, title
std::vector<std::string> copied;
std::vector<std::vector<float>> flushes;
std::vector<std::u16string> flushedText;
// Run does not reset this one, so a test that moves the clock moves it for those after it too.
double now = 1'800'000'000;
}  // namespace page

namespace {
char* Copy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}
}  // namespace

extern "C" {
void dorvanti_flush(const float* ops, int opCount, const uint16_t* text, int textCount) {
  page::flushes.emplace_back(ops, ops + opCount);
  page::flushedText.emplace_back(text, text + textCount);
}
// Every letter is 10 px wide at 100 px, bold ones 12.
float dorvanti_advance(int, int bold) {
  return bold ? 12.0f : 10.0f;
}
char* dorvanti_storage_get(const char* key) {
  // A missing key gives null and a key with an empty value gives an allocated empty string;
  // StorageGet turns these into nullopt and "".
  auto it = page::storage.find(key);
  return it == page::storage.end() ? nullptr : Copy(it->second);
}
int dorvanti_storage_set(const char* key, const char* value) {
  // writesLeft counts down to 0 and stays there, refusing further writes, while -1 never counts.
  // With 2, two sets succeed and the third returns 0. Removals are not counted.
  if (page::refuseWrites || page::writesLeft == 0) return 0;
  if (page::writesLeft > 0) --page::writesLeft;
  page::storage[key] = value;
  return 1;
}
void dorvanti_storage_remove(const char* key) {
  page::storage.erase(key);
}
int dorvanti_storage_state() {
  // 2 falls into StorageState's default and reads as Refused. 1 is never given, so these tests see
  // no Writing state.
  return page::refuseWrites ? 2 : 0;
}
char* dorvanti_storage_keys() {
  std::string all;
  for (auto& [k, v] : page::storage) all += k + "\n";
  return Copy(all);
}
void dorvanti_log(int, const char*) {}
void dorvanti_open_url(const char*) {}
int dorvanti_online() {
  return 1;
}
char* dorvanti_page_address() {
  return strdup("http://127.0.0.1/");
}
void dorvanti_today(int32_t* d) {
  d[0] = 23, d[1] = 12, d[2] = 2026;
}
double dorvanti_now_seconds() {
  return page::now;
}
int dorvanti_share_sheet_available() {
  return page::shareSheet ? 1 : 0;
}
void dorvanti_share_sheet(const char* text, const char* title) {
  page::sheets.emplace_back(text, title);
}
int dorvanti_copy_text(const char* text) {
  if (!page::clipboardWorks) return 0;
  page::copied.emplace_back(text);
  return 1;
}
void dorvanti_audio_clip(int, const float*, int, int, int) {}
void dorvanti_audio(const float*, int) {}
void dorvanti_quit() {}
void dorvanti_http(int, const char*, const char*, const char*, const char*) {}
void dorvanti_random(uint8_t* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(i);
}
}

// ---- a tiny runner ----------------------------------------------------------------------------

namespace {

int passed = 0, failed = 0;
int failedChecks = 0;
std::string current;

// A failed check is counted and printed but does not end the test, so the checks below it still
// run. Run tells a failed test by comparing failedChecks before and after the body.
void Check(bool ok, const std::string& what, int line) {
  if (ok) return;
  ++failedChecks;
  std::printf("  FAILED %s (line %d): %s\n", current.c_str(), line, what.c_str());
}
#define CHECK(cond) Check((cond), #cond, __LINE__)
#define CHECK_EQ(a, b) Check((a) == (b), #a " == " #b, __LINE__)

void Run(const char* name, const std::function<void()>& body) {
  // The page's state is global, so it is put back to its defaults here; without this a refusal or
  // a stored key from one test would reach the next.
  current = name;
  page::storage.clear();
  page::refuseWrites = false;
  page::writesLeft = -1;
  page::shareSheet = false;
  page::clipboardWorks = true;
  page::sheets.clear();
  page::copied.clear();
  page::flushes.clear();
  page::flushedText.clear();
  const int before = failedChecks;
  body();
  const bool ok = failedChecks == before;
  ++(ok ? passed : failed);
  std::printf("%s %s\n", ok ? "ok" : "not ok", name);
}

using platform::FromUtf8;
using render::Align;
using render::TextStyle;
using web::Canvas2D;

std::vector<std::u16string> Lines(Canvas2D& c, std::u16string_view text, const TextStyle& style) {
  std::vector<std::u16string> out;
  for (auto& l : c.Layout(text, style)) out.emplace_back(text.substr(l.begin, l.length));
  return out;
}

TextStyle Style(float size, float wrap = 0, Align align = Align::Center, bool bold = false) {
  TextStyle s;
  s.size = size;
  s.wrapWidth = wrap;
  s.align = align;
  s.bold = bold;
  return s;
}

}  // namespace

int main() {
  Run("lines break at line feeds and, with a wrap width, between words", [] {
    Canvas2D c;
    using V = std::vector<std::u16string>;
    // A wrap of 0 means no wrapping. Spaces at a break belong to neither line, and a trailing line
    // feed opens one more, empty line. At 35 px three letters (30 px) fit and a fourth would not;
    // the leftover "j" then shares its line with the next word, since "j x" is 30 px. At 5 px no
    // letter fits, yet each line still takes one.
    struct Case {
      const char16_t* text;
      float wrap;
      V lines;
    } cases[] = {
        {u"", 0, {u""}},
        {u"tek satır", 0, {u"tek satır"}},
        {u"bir\niki\n", 0, {u"bir", u"iki", u""}},
        // 10 px a letter at 100 px: "aa bb" is exactly 50 px and still fits.
        {u"aa bb cc", 50, {u"aa bb", u"cc"}},
        {u"aa bb cc", 49, {u"aa", u"bb", u"cc"}},
        {u"aa   bb", 40, {u"aa", u"bb"}},
        {u"aa\n\nbb", 100, {u"aa", u"", u"bb"}},
        // A word wider than the line is cut between letters.
        {u"abcdefghij x", 35, {u"abc", u"def", u"ghi", u"j x"}},
        {u"abc", 5, {u"a", u"b", u"c"}},
    };
    for (const Case& k : cases) {
      V got = Lines(c, k.text, Style(100, k.wrap));
      Check(got == k.lines, platform::ToUtf8(k.text), __LINE__);
    }
  });

  Run("a measured block is as wide as its longest line and a line height per line", [] {
    Canvas2D c;
    // Widths scale with size: 10 px at 100 is 2 px at 20, times four letters. The bold case below
    // is 12 px at 100, so 6 px at 50, times the six letters of the longer line.
    render::Point one = c.MeasureText(u"abcd", Style(20));
    CHECK_EQ(one.x, 4 * 2.0f);
    CHECK_EQ(one.y, 20 * Canvas2D::kLineHeight);
    render::Point bold = c.MeasureText(u"ab\nabcdef", Style(50, 0, Align::Left, true));
    CHECK_EQ(bold.x, 6 * 6.0f);
    CHECK_EQ(bold.y, 2 * 50 * Canvas2D::kLineHeight);
  });

  Run("drawn lines are aligned and centred as a block on the point", [] {
    Canvas2D c;
    for (Align a : {Align::Left, Align::Center, Align::Right}) {
      c.DrawText(u"ab\nabcd", {100, 200}, Style(100, 0, a));
      CHECK(c.Flush());
      const std::vector<float>& ops = page::flushes.back();
      // Two text ops of 11 numbers: op, rgba, x, baseline, size, bold, from, count.
      CHECK_EQ(ops.size(), 22u);
      CHECK_EQ(ops[0], static_cast<float>(Canvas2D::kText));
      // The second op starts at 11, so its x is at 11 + 5 = 16 and its baseline at 17.
      const float x0 = ops[5], x1 = ops[16];
      // The lines are 20 and 40 px wide. Centring on 100 puts their left edges at 90 and 80, right
      // alignment at 80 and 60.
      if (a == Align::Left) CHECK(x0 == 100 && x1 == 100);
      if (a == Align::Center) CHECK(x0 == 90 && x1 == 80);
      if (a == Align::Right) CHECK(x0 == 80 && x1 == 60);
      const float lh = 100 * Canvas2D::kLineHeight;
      // Two lines are 2 * lh high, so a block centred on 200 starts at 200 - lh; the ascent leads
      // from there to the first baseline.
      CHECK_EQ(ops[6], 200 - lh + 100 * Canvas2D::kAscent);
      CHECK_EQ(ops[17], ops[6] + lh);
      CHECK(page::flushedText.back() == u"ababcd");
      CHECK_EQ(ops[20], 2.0f);
      CHECK_EQ(ops[21], 4.0f);
    }
    CHECK(!c.Flush());  // nothing recorded since: no call to the page
  });

  Run("the layer is taken and put back where its ops stand in the frame", [] {
    Canvas2D c;
    c.FillCircle({1, 2}, 3, {1, 1, 1, 1});
    CHECK(c.SaveLayer());
    c.RestoreLayer({4, 5, 6, 7});
    CHECK(c.Flush());
    const std::vector<float>& ops = page::flushes.back();
    // SaveLayer is one number and RestoreLayer is its op and four values, so the last six show
    // both, in order, after the circle.
    const std::vector<float> tail(ops.end() - 6, ops.end());
    CHECK(tail == (std::vector<float>{Canvas2D::kSaveLayer, Canvas2D::kRestoreLayer, 4, 5, 6, 7}));
    CHECK_EQ(ops[0], static_cast<float>(Canvas2D::kFillCircle));
  });

  Run("stored preferences carry their kind, and a value of another kind reads as absent", [] {
    web::LocalStoragePreferenceStore s;
    s.SetInt("RkN", 2000);
    s.SetInt("yarS", INT32_MIN);
    s.SetString("kobmsjtrh", u"23 / 12 / 2026");
    s.SetString("cikan4", u"");
    CHECK_EQ(page::storage["RkN"], "i2000");
    CHECK_EQ(page::storage["yarS"], "i-2147483648");
    CHECK_EQ(page::storage["kobmsjtrh"], "s23 / 12 / 2026");
    CHECK_EQ(s.GetInt("yarS", 7), INT32_MIN);
    CHECK(s.GetString("cikan4", u"*10000") == u"");
    CHECK_EQ(s.GetInt("kobmsjtrh", 5), 5);
    CHECK(s.GetString("RkN", u"yok") == u"yok");
    // Damaged or edited values take the default.
    for (const char* junk : {"i", "i12x", "12", "i 3", "i99999999999", "x1", ""}) {
      page::storage["SrN"] = junk;
      Check(s.GetInt("SrN", 120) == 120, junk, __LINE__);
    }
    page::storage["ssa"] = "sboş";
    CHECK(s.GetString("ssa", u"") == u"boş");
  });

  Run("refused writes keep the visit's values in memory, name each key once, and are retried", [] {
    std::vector<std::string> errors;
    web::LocalStoragePreferenceStore s([&errors](const std::string& e) { errors.push_back(e); });
    s.SetInt("degS", 1453);
    page::refuseWrites = true;
    s.SetInt("degS", 2906);
    s.SetString("kobmsjtrh", u"bugün");
    // Refused again, but degS is already marked as logged, so the error count stays at 2.
    s.SetInt("degS", 2906);
    CHECK(!s.Durable());
    CHECK_EQ(errors.size(), 2u);
    CHECK(errors[0].find("'degS'") != std::string::npos);
    CHECK(errors[1].find("'kobmsjtrh'") != std::string::npos);
    CHECK_EQ(s.GetInt("degS", 0), 2906);
    CHECK(s.GetString("kobmsjtrh", u"") == u"bugün");
    CHECK_EQ(page::storage["degS"], "i1453");  // what the next visit will find
    auto all = s.All();
    CHECK(std::get<int32_t>(all["degS"]) == 2906);
    page::refuseWrites = false;
    // Both keys wait in unsaved_, so this one set goes through the journal: journal, degS,
    // kobmsjtrh, then the journal is removed.
    s.SetInt("degS", 4359);
    CHECK_EQ(page::storage["degS"], "i4359");
    CHECK_EQ(page::storage["kobmsjtrh"], "sbugün");  // the refused one, written with it
    CHECK(s.Durable());
  });

  Run("a group closed halfway is applied whole at the next visit, or not at all", [] {
    bool finished = false;
    // The group takes four writes, the journal and three values. With left at 0 the journal is
    // refused and the old values stand; with 1 to 3 the journal is stored and the next visit
    // completes the group; with 4 everything is written, yet writesLeft ends at 0, so it takes a
    // fifth to see one left over and stop.
    for (int left = 0; left < 10 && !finished; ++left) {
      page::storage.clear();
      {
        // This first store also records the format version, so the one under test spends none of
        // its writes on it.
        web::LocalStoragePreferenceStore before;
        before.SetInt("RkN", 2500);
        before.SetInt("ssa", 2500 * 1453);
      }
      page::writesLeft = left;
      {
        web::LocalStoragePreferenceStore s;
        // g is declared after s, so it is destroyed first and the group ends while the store still
        // exists.
        platform::PreferenceGroup g(s);
        s.SetInt("RkN", 9800);
        s.SetInt("ssa", 9800 * 1453);
        s.SetInt("SrN", 300 * 1453);
      }
      finished = page::writesLeft != 0;
      page::writesLeft = -1;
      web::LocalStoragePreferenceStore next;
      const int32_t rekor = next.GetInt("RkN", 0);
      Check(rekor == 2500 || rekor == 9800, "record", __LINE__);
      // Old and new values alike keep ssa at the record times 1453, so a mismatch means that half
      // a group was seen.
      Check(next.GetInt("ssa", 0) == rekor * 1453, "check copy", __LINE__);
      Check(next.GetInt("SrN", 0) == (rekor == 9800 ? 300 * 1453 : 0), "time", __LINE__);
      CHECK(page::storage.count(web::LocalStoragePreferenceStore::kJournalKey) == 0);
    }
    CHECK(finished);
  });

  Run("the stored format's version is recorded and never lowered", [] {
    { web::LocalStoragePreferenceStore s; }
    CHECK_EQ(page::storage[web::LocalStoragePreferenceStore::kFormatKey], "1");
    page::storage[web::LocalStoragePreferenceStore::kFormatKey] = "9";
    { web::LocalStoragePreferenceStore s; }
    CHECK_EQ(page::storage[web::LocalStoragePreferenceStore::kFormatKey], "9");
  });

  Run("every stored preference is listed, the app's own records are not", [] {
    web::LocalStoragePreferenceStore s;
    s.SetInt("RkH", 1000);
    s.SetString("cikan5", u"*10000");
    page::storage["dorvanti.skorlar"] = "x";
    page::storage["another app"] = "{}";
    auto all = s.All();
    // Five keys are stored: the two set here, two that start with kServiceKeyPrefix (the
    // constructor's format version among them), and "another app", whose "{}" decodes as neither
    // kind.
    CHECK_EQ(all.size(), 2u);
    CHECK(std::get<int32_t>(all["RkH"]) == 1000);
    CHECK(std::get<std::u16string>(all["cikan5"]) == u"*10000");
  });

  Run("record fields keep tabs, line feeds and backslashes", [] {
    const std::string field = "a\tb\nc\\d\\";
    CHECK_EQ(web::UnescapeField(web::EscapeField(field)), field);
    // The empty line between the records yields none, and the escaped tab and line feed split
    // neither field nor record.
    auto records = web::ParseRecords(web::EscapeField(field) + "\tx\n\n" + "y\n");
    CHECK_EQ(records.size(), 2u);
    CHECK(records[0] == (std::vector<std::string>{field, "x"}));
    CHECK(records[1] == (std::vector<std::string>{"y"}));
  });

  // The share component's calls, as Paylas makes them.
  auto share = [](platform::JavaBridge& b) {
    // The text travels in putExtra and the title only in createChooser, so the bridge has to
    // gather them from two calls.
    const std::string cls = "android.content.Intent";
    platform::JavaRef intent = b.NewObject(cls, {});
    b.CallObject(intent, "setAction", {b.GetStatic(cls, "ACTION_SEND")});
    b.CallObject(
        intent, "putExtra",
        {b.GetStatic(cls, "EXTRA_TEXT"), platform::JavaValue(std::u16string(u"Dorvanti \n x"))});
    b.CallObject(intent, "setType", {platform::JavaValue(std::u16string(u"text/plain"))});
    platform::JavaRef activity = b.CurrentActivity();
    platform::JavaRef chooser = b.CallStatic(
        cls, "createChooser", {intent, platform::JavaValue(std::u16string(u"Dorvanti"))});
    b.Call(activity, "startActivity", {chooser});
  };

  Run("a browser with a share sheet gets the text and title, without a notice", [&] {
    platform::Engine e;
    web::WebShareBridge b;
    page::shareSheet = true;
    share(b);
    CHECK_EQ(page::sheets.size(), 1u);
    CHECK(page::sheets[0] == (std::pair<std::string, std::string>{"Dorvanti \n x", "Dorvanti"}));
    CHECK(page::copied.empty());
    CHECK(e.overlays().Items().empty());
  });

  Run("without a share sheet the text goes to the clipboard with a notice", [&] {
    platform::Engine e;
    web::WebShareBridge b;
    share(b);
    CHECK(page::sheets.empty());
    CHECK(page::copied == std::vector<std::string>{"Dorvanti \n x"});
    CHECK_EQ(e.overlays().Items().size(), 1u);
    page::clipboardWorks = false;
    share(b);
    CHECK(e.overlays().Items().back().lines ==
          std::vector<std::u16string>{u"Metin panoya kopyalanamadı."});
  });

  Run("reminders are kept, and the due ones are taken once", [] {
    // The clock is read from page::now whenever it is asked, so moving that below moves the
    // reminders' time as well.
    web::StoredReminders r([] { return static_cast<int64_t>(page::now); });
    platform::Notification n;
    n.title = u"Dorvanti";
    n.text = u"Hadi\tbiraz";
    // Scheduled latest first, so the order by due time cannot come from the order of the calls.
    // The first argument of Schedule is a delay in seconds, 72 hours being 259200.
    for (int32_t h : {72, 24}) {
      n.id = h;
      r.Schedule(h * 3600, n);
    }
    auto pending = r.Pending();
    CHECK_EQ(pending.size(), 2u);
    CHECK_EQ(pending[0].id, 24);  // by due time
    CHECK(pending[0].text == u"Hadi\tbiraz");
    CHECK(r.TakeDue().empty());
    // 25 hours on, the 24 hour reminder is due and the 72 hour one is not.
    page::now += 25 * 3600;
    auto due = r.TakeDue();
    CHECK_EQ(due.size(), 1u);
    CHECK(r.TakeDue().empty());
    CHECK_EQ(r.Pending().size(), 1u);
    r.CancelAll();
    CHECK(r.Pending().empty());
    CHECK(page::storage.count("dorvanti.hatirlatmalar") == 0);
  });

  Run("the leaderboards keep each player's best value, best first", [] {
    platform::Engine e;
    web::LocalGameServices g(u"Oyuncu");
    bool answered = false;
    // answered turns true only when the callback runs with false, and the next line needs that to
    // happen before ReportScore returns.
    g.ReportScore(1, "B", [&](bool ok) { answered = !ok; });
    CHECK(answered);  // not signed in yet: nothing kept
    g.Authenticate(nullptr);
    for (int64_t v : {2000120, 4900148, 3000100}) g.ReportScore(v, "B", nullptr);
    g.ReportScore(9999, "other", nullptr);
    auto best = g.Best("B");
    CHECK_EQ(best.size(), 1u);
    CHECK_EQ(best[0].value, 4900148);
    // A second player's record in the stored form, then one with too few fields, which must be
    // passed over: two entries are expected, not three.
    page::storage["dorvanti.skorlar"] += "B\tZeynep\t5000100\t1\nB\tbozuk\n";
    best = g.Best("B");
    CHECK_EQ(best.size(), 2u);
    CHECK(best[0].player == u"Zeynep");
    g.NameBoard("B", u"Hızlı oyun");
    g.ShowLeaderboardUI();
    const platform::Overlay& o = e.overlays().Items().back();
    CHECK(o.lines[0] == u"Hızlı oyun");
    // 5000100 shows as 5000 points and 100 seconds, 1:40; below, 4900148 gives 148 seconds, 2:28.
    CHECK(o.lines[1] == u"1. Zeynep   5000 puan, 1:40");
    CHECK(o.lines[2] == u"2. Oyuncu   4900 puan, 2:28");
  });

  Run("a board's list keeps every player's best and its latest reports, not every report", [] {
    platform::Engine e;
    web::LocalGameServices g(u"Oyuncu");
    g.Authenticate(nullptr);
    g.ReportScore(9800300, "B", nullptr);  // the best, long ago
    for (int64_t v = 0; v < 300; ++v) g.ReportScore(2000000 + v, "B", nullptr);
    g.ReportScore(5, "other", nullptr);
    const auto records = web::ParseRecords(page::storage["dorvanti.skorlar"]);
    // The latest 50 of B are 2000250 to 2000299, so the best, reported before them all, has to be
    // kept apart.
    CHECK_EQ(records.size(), 52u);  // the best, the latest 50 of B, the one of the other board
    CHECK_EQ(g.Best("B")[0].value, 9800300);
    // Field 2 is the value. The order of the reports survives the trimming: the other board's 5 is
    // last, B's newest just before it.
    CHECK_EQ(records.back()[2], "5");
    CHECK_EQ(records[records.size() - 2][2], "2000299");
  });

  std::printf("%d passed, %d failed\n", passed, failed);
  // The exit status is 1 when a test failed, for whatever runs this.
  return failed == 0 ? 0 : 1;
}
