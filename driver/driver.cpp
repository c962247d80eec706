/*
 * Plays a text script against a headless engine, one step per line, and stops at the first step
 * that fails. Run() feeds lines to Step(), which handles the built-in steps itself and looks the
 * others up among those registered with AddStep(). Choosing a store file must come before `start`,
 * which builds the scene; ticks, presses and dumps need that scene. A mistake in the script goes
 * through Fail() and ends the run, while a tap that would do nothing for a player only warns and
 * the run goes on.
 */
#include "driver/driver.h"

#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>

#include "bank/soru.h"
#include "driver/driver_durum.h"
#include "driver/fake_services.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/oyun.h"
#include "local/prefs_sqlite.h"
#include "platform/prefs.h"

using platform::FromUtf8;

namespace {

// The whole text must be one number: "12x" is refused because parsing stops at the x, and so are a
// leading plus sign and a value too large for long long.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Listings and service steps that act without an argument; a word after one is a typo.
bool TakesNoWords(const std::string& step) {
  for (const char* s : {"ads", "reminders", "scores", "bridge", "sign-in", "sign-out", "ad-reward"})
    if (step == s) return true;
  return false;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Visits everything below `o`, parents before their children, but not `o` itself. Hidden objects
// are visited too, so callers filter them.
void Walk(platform::GameObject& o, const std::function<void(platform::GameObject&)>& fn) {
  for (auto& c : o.Children()) {
    fn(*c);
    Walk(*c, fn);
  }
}

}  // namespace

Driver::Driver(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), engine_(std::make_unique<platform::Engine>()) {
  engine_->services().device = &device_;
  fakes_ = std::make_unique<platform::FakeServices>();
  fakes_->Install(engine_->services());
  // A driver is one run of the app: class-wide state and the bank start fresh.
  Oyun::SinifiSifirla();
  Soru::Yenile();
  AddPlayerSteps(*this);
  AddServiceSteps(*this);
}

// Adding a name again replaces the earlier step. A built-in step's name has no effect here,
// because Step() tries the built-in ones first.
void Driver::AddStep(const std::string& name, StepFn fn, bool needsStart) {
  extra_[name] = {std::move(fn), needsStart};
}

Driver::~Driver() {
  engine_.reset();  // components go before the store they write to
  store_.reset();
}

// Makes an in-memory store on first use unless the `store` step has already set a file. Any call
// therefore rules out a later `store` step.
platform::PreferenceStore& Driver::Store() {
  if (!store_) store_ = std::make_unique<platform::MemoryPreferenceStore>();
  engine_->services().prefs = store_.get();
  return *store_;
}

// The result is always false, so a step can report and stop the run with one `return Fail(...)`.
bool Driver::Fail(int lineNo, const std::string& message) {
  err_ << "line " << lineNo << ": " << message << "\n";
  return false;
}

void Driver::Warn(const std::string& message) {
  err_ << "warning: " << message << "\n";
}

int Driver::Run(std::istream& script) {
  std::string line;
  int lineNo = 0;
  while (std::getline(script, line)) {
    // Blank lines and comments count as well, so messages give the line's real place in the
    // script.
    ++lineNo;
    if (!Step(line, lineNo)) return 1;
    // What a step printed is out before the next runs: a run killed halfway has it.
    out_.flush();
  }
  return 0;
}

bool Driver::Start() {
  // Called for its side effect: the engine needs its preferences set before the scene's start-up
  // code runs, even if no earlier step touched the store.
  Store();
  sahne_ = SahneKur(*engine_);
  engine_->StartPending();
  started_ = true;
  return true;
}

// Cuts a line into the step, `rest`, and `rest` again as its first word and what follows. For
// "set-text name Ali Veli", `rest` is "name Ali Veli", `arg1` is "name" and `arg2` is "Ali Veli".
bool Driver::Step(const std::string& raw, int lineNo) {
  std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return true;
  std::istringstream in(line);
  std::string step;
  in >> step;
  std::string rest;
  std::getline(in, rest);
  rest = Trim(rest);
  std::string arg1, arg2;
  {
    std::istringstream r(rest);
    r >> arg1;
    std::getline(r, arg2);
    arg2 = Trim(arg2);
  }
  long long n = 0;
  auto needStarted = [&] {
    if (!started_) Fail(lineNo, "'" + step + "' needs 'start' first");
    return started_;
  };

  if (step == "seed") {
    if (!ParseInt(rest, n)) return Fail(lineNo, "seed needs a number, got '" + rest + "'");
    // A negative seed wraps round: -1 becomes the largest 64-bit value.
    engine_->GetRandom().Seed(static_cast<uint64_t>(n));
    return true;
  }
  if (step == "store") {
    if (started_) return Fail(lineNo, "'store' must come before 'start'");
    if (rest.empty()) return Fail(lineNo, "store needs a file path");
    // Swapping stores now would drop what earlier steps wrote to the first one.
    if (store_) return Fail(lineNo, "'store' must come before any step that uses the store");
    auto store = std::make_unique<platform::SqlitePreferenceStore>(
        rest, [this](const std::string& m) { device_.Log(platform::LogLevel::Error, m); });
    // Checked while the store is still local, so a file that cannot be one never becomes the
    // driver's store.
    if (store->NotAFile()) return Fail(lineNo, "store " + rest + " " + store->NotAFileWhy());
    store_ = std::move(store);
    engine_->services().prefs = store_.get();
    return true;
  }
  if (step == "set-int") {
    // The range is checked on the 64-bit value, before the cast below could change it.
    if (arg1.empty() || !ParseInt(arg2, n) || n < INT32_MIN || n > INT32_MAX)
      return Fail(lineNo, "set-int needs a key and a 32-bit number");
    Store().SetInt(arg1, static_cast<int32_t>(n));
    return true;
  }
  if (step == "set-text") {
    if (arg1.empty()) return Fail(lineNo, "set-text needs a key");
    Store().SetString(arg1, FromUtf8(arg2));
    return true;
  }
  if (step == "online") {
    if (rest != "0" && rest != "1") return Fail(lineNo, "online needs 0 or 1");
    device_.online = rest == "1";
    return true;
  }
  if (step == "start") {
    if (started_) return Fail(lineNo, "the game has already started");
    if (!rest.empty()) return Fail(lineNo, "start takes no words, got '" + rest + "'");
    return Start();
  }
  if (step == "tick") {
    if (!needStarted()) return false;
    // A day of game time at most: a larger count would stand the run still for hours.
    if (!ParseInt(rest.empty() ? "1" : rest, n) || n < 0 || n > 4'320'000)
      return Fail(lineNo, "tick needs a count of ticks 0..4320000, got '" + rest + "'");
    // At 0.02 s a tick, 4,320,000 ticks make 86,400 s. A count of 0 runs nothing; no count runs
    // one tick.
    for (long long i = 0; i < n; ++i) {
      engine_->StepHeadless();
      if (afterTick) afterTick();
    }
    return true;
  }
  if (step == "press") {
    if (!needStarted()) return false;
    if (arg1.empty()) return Fail(lineNo, "press needs an object name or @Operation");
    std::u16string text = FromUtf8(arg2);
    // Null means that no text was given. With @Operation the text selects among the buttons; with
    // a path it is passed on to the press.
    const std::u16string* t = arg2.empty() ? nullptr : &text;
    if (arg1[0] == '@') return PressOperation(arg1.substr(1), t, lineNo);
    return PressPath(arg1, t, lineNo);
  }
  if (step == "cell" || step == "slot") {
    if (!needStarted()) return false;
    long long maxIndex = step == "cell" ? 17 : 9;
    if (!ParseInt(rest, n) || n < 0 || n > maxIndex)
      return Fail(lineNo, step + " needs an index 0.." + std::to_string(maxIndex));
    // "cell 3" presses the object at "cells/3".
    return PressPath(std::string(step == "cell" ? "cells/" : "slots/") + std::to_string(n), nullptr,
                     lineNo);
  }
  if (step == "dump") {
    if (!needStarted()) return false;
    if (!rest.empty()) return Fail(lineNo, "dump takes no words, got '" + rest + "'");
    out_ << DumpJson() << "\n";
    return true;
  }
  if (auto it = extra_.find(step); it != extra_.end()) {
    if (it->second.needsStart && !needStarted()) return false;
    if (!rest.empty() && TakesNoWords(step))
      return Fail(lineNo, step + " takes no words, got '" + rest + "'");
    return it->second.fn(*this, rest, lineNo);
  }
  return Fail(lineNo, "unknown step '" + step + "'");
}

const platform::Overlay* Driver::BlockingOverlay() {
  // Searched from the back, so of several blocking overlays the last in the list is found. The
  // result points into that list and must be used before the list changes.
  const auto& items = engine_->overlays().Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->blocksGame) return &*it;
  return nullptr;
}

// True means the overlay took the tap; callers then report success, so the script goes on.
bool Driver::TapBlocked(const std::string& what) {
  const platform::Overlay* o = BlockingOverlay();
  if (!o) return false;
  const char* kind = o->kind == platform::Overlay::Kind::Interstitial ? "an interstitial ad"
                     : o->kind == platform::Overlay::Kind::Rewarded   ? "a rewarded ad"
                                                                      : "a full-screen overlay";
  // The apps give every tap to the overlay while it is up; so does the driver.
  Warn(std::string(kind) + " is on screen and takes the tap on " + what + "; nothing happens");
  return true;
}

bool Driver::PressPath(const std::string& path, const std::u16string* text, int lineNo) {
  platform::GameObject* o = platform::FindByPath(engine_->Root(), path);
  // Looked up before the overlay check, so a misspelt path fails even while an ad is up.
  if (!o) return Fail(lineNo, "no object '" + path + "'");
  if (TapBlocked("'" + path + "'")) return true;
  switch (platform::Press(*o, text)) {
    case platform::PressResult::Pressed:
      return true;
    case platform::PressResult::NoButton:
      return Fail(lineNo, "'" + path + "' has no button");
    case platform::PressResult::Hidden:
      Warn("'" + path + "' is hidden; nothing happens");
      break;
    case platform::PressResult::NotInteractable:
      Warn("'" + path + "' is not interactable; nothing happens");
      break;
  }
  return true;
}

// Finds the button by what it is bound to instead of by its place in the tree. `anyBound` counts
// hidden buttons too, which separates a wrong name (failure) from a button that is merely not
// shown (warning).
bool Driver::PressOperation(const std::string& op, const std::u16string* text, int lineNo) {
  platform::GameObject* pick = nullptr;
  bool anyBound = false;
  Walk(engine_->Root(), [&](platform::GameObject& o) {
    if (!o.button || o.button->operation != op) return;
    if (text && o.button->argument != *text) return;
    anyBound = true;
    // When several shown buttons match, the first in tree order is pressed.
    if (!pick && o.ActiveInHierarchy()) pick = &o;
  });
  // A text that no button carries is a mistake in the script, not a tap on nothing.
  if (!anyBound)
    return Fail(lineNo, "no button is bound to " + op +
                            (text ? " with '" + platform::ToUtf8(*text) + "'" : std::string()));
  if (!pick) {
    Warn("no shown button bound to " + op +
         (text ? " with '" + platform::ToUtf8(*text) + "'" : std::string()) + "; nothing happens");
    return true;
  }
  if (TapBlocked(op)) return true;
  // The text chose the button; the press passes the button's own bound text.
  if (platform::Press(*pick, nullptr) == platform::PressResult::NotInteractable)
    Warn("the button bound to " + op + " is not interactable; nothing happens");
  return true;
}

std::string Driver::DumpJson() {
  // Valid only after Start(), which sets `sahne_`; the `dump` step checks that first.
  return DurumJson(*engine_, *sahne_.oyun, Store());
}
