// Steps of the platform services: ads, sign-in, focus, clocks, listings.
#include <charconv>
#include <ostream>
#include <sstream>

#include "driver/driver.h"
#include "driver/fake_services.h"
#include "driver/json.h"

using platform::AdFormat;

namespace {

// Takes the exact lower-case words only. On false, out is left unset, so callers must not read it.
bool Kind(const std::string& s, AdFormat& out) {
  if (s == "banner")
    out = AdFormat::Banner;
  else if (s == "interstitial")
    out = AdFormat::Interstitial;
  else if (s == "rewarded")
    out = AdFormat::Rewarded;
  else
    return false;
  return true;
}

// The inverse of Kind, giving the words used in warnings and in the "ads" listing.
const char* KindName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
  }
  // Reached only by a value outside the three kinds; it gives the function a result on every path.
  return "";
}

// Strict whole-text integer: from_chars skips no spaces and takes no "+", and the end check
// refuses "12x", where reading stops at the x. A value too large for T comes back as an error in
// ec.
template <class T>
bool Number(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

constexpr double kMostRealSeconds = 4e9;  // 126 years

// Real seconds: "90", "2.5"; from_chars for doubles is not everywhere yet.
bool Seconds(const std::string& s, double& out) {
  std::istringstream in(s);
  in >> out;
  // The stream is tested before the peek, because peeking at the end of the text sets the fail bit
  // itself: the other way round "90" would be refused. The peek refuses "90s", where an "s" is
  // left over.
  return !s.empty() && in && in.peek() == std::char_traits<char>::eof() && out >= 0;
}

// The month must be 1 to 12, as it indexes the table directly; callers see to that.
int DaysIn(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Writes d only once the whole text has passed, so a refused date leaves the device's day as it
// was.
bool ParseDate(const std::string& s, platform::LocalDate& d) {
  // The fixed length and dash places make the slices below valid and demand leading zeros:
  // "2024-5-1" is refused.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  int y = 0, m = 0, day = 0;
  if (!Number(s.substr(0, 4), y) || !Number(s.substr(5, 2), m) || !Number(s.substr(8, 2), day))
    return false;
  // The month's range is tested before DaysIn is called; month 13 would read past its table.
  if (y < 1 || m < 1 || m > 12 || day < 1 || day > DaysIn(m, y)) return false;
  // LocalDate is filled in the order day, month, year.
  d = {day, m, y};
  return true;
}

// Goes one day at a time so that month ends and leap days come out right: 2024-02-28 plus 2 passes
// the 29th and lands on 1 March. The cost grows with n, which "advance-date" bounds.
void AddDays(platform::LocalDate& d, long long n) {
  for (; n > 0; --n)
    if (++d.day > DaysIn(d.month, d.year)) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  // Does nothing after a forward run, which leaves n at 0.
  for (; n < 0; ++n)
    if (--d.day < 1) {
      if (--d.month < 1) {
        d.month = 12;
        --d.year;
      }
      // Set after the month has moved back, since the new month's length is needed: 2023-03-01
      // minus 1 becomes month 2, then day 28.
      d.day = DaysIn(d.month, d.year);
    }
}

// A step on the ad of one kind: "ad-deliver interstitial".
void AdStep(Driver& d, const std::string& name, bool (*act)(platform::FakeAdNetwork&, AdFormat),
            const char* nothing) {
  // The lambda outlives this call, so it holds its own copy of the name. The act and the text are
  // plain pointers: pass a lambda without captures and a string literal.
  d.AddStep(
      name,
      [name, act, nothing](Driver& dr, const std::string& args, int lineNo) {
        AdFormat f;
        if (!Kind(args, f))
          return dr.Fail(lineNo, name + " needs banner, interstitial or rewarded");
        // An act that returns false found nothing to do. That is only a warning, and the step
        // still succeeds.
        if (!act(dr.fakes().ads, f)) dr.Warn(std::string("no ") + KindName(f) + " " + nothing);
        return true;
      },
      false);
}

}  // namespace

// Steps with an unnamed args parameter ignore whatever words follow them.
void AddServiceSteps(Driver& d) {
  // ---- ads ----
  AdStep(
      d, "ad-deliver", [](platform::FakeAdNetwork& a, AdFormat f) { return a.Deliver(f); },
      "request is waiting; nothing happens");
  AdStep(
      d, "ad-fail", [](platform::FakeAdNetwork& a, AdFormat f) { return a.FailLoad(f); },
      "request is waiting; nothing happens");
  AdStep(
      d, "ad-close", [](platform::FakeAdNetwork& a, AdFormat f) { return a.Close(f); },
      "ad is on screen; nothing happens");
  AdStep(
      d, "ad-fail-show",
      [](platform::FakeAdNetwork& a, AdFormat f) {
        // Only arranges the failure of the next show of this kind. There is nothing that could be
        // missing, so the act returns true and the empty warning text is never printed.
        a.FailNextShow(f);
        return true;
      },
      "");
  d.AddStep(
      "ad-reward",
      [](Driver& dr, const std::string&, int) {
        // Earns the reward without closing the ad; "ad-close rewarded" is a step of its own.
        if (!dr.fakes().ads.EarnReward())
          dr.Warn("no rewarded ad with a reward to earn is on screen; nothing happens");
        return true;
      },
      false);
  d.AddStep(
      "ads",
      [](Driver& dr, const std::string&, int) {
        using json::Quote;
        platform::FakeAdNetwork& a = dr.fakes().ads;
        std::ostringstream j;
        j << "{\"ads\":{\"pending\":[";
        bool first = true;
        // Here and in the listings below, first puts the comma before each entry but the first, so
        // an empty list prints as [].
        for (auto& r : a.Pending()) {
          j << (first ? "" : ",") << "{\"kind\":" << Quote(KindName(r.format))
            << ",\"unit\":" << Quote(r.unitId) << ",\"keywords\":[";
          for (size_t i = 0; i < r.keywords.size(); ++i)
            j << (i ? "," : "") << Quote(r.keywords[i]);
          j << "]}";
          first = false;
        }
        j << "],\"showing\":[";
        first = true;
        // Banners are left out of both "showing" and "shown"; they appear only among the pending
        // requests.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
          if (a.Showing(f)) {
            j << (first ? "" : ",") << Quote(KindName(f));
            first = false;
          }
        j << "],\"shown\":{\"interstitial\":" << a.ShowCount(AdFormat::Interstitial)
          << ",\"rewarded\":" << a.ShowCount(AdFormat::Rewarded) << "}}}";
        dr.out() << j.str() << "\n";
        return true;
      },
      false);

  // ---- sign-in ----
  d.AddStep(
      "sign-in",
      [](Driver& dr, const std::string&, int) {
        dr.fakes().games.SignIn();
        return true;
      },
      false);
  d.AddStep(
      "sign-out",
      [](Driver& dr, const std::string&, int) {
        dr.fakes().games.SignOut();
        return true;
      },
      false);
  d.AddStep(
      "sign-in-answer",
      [](Driver& dr, const std::string& args, int lineNo) {
        using A = platform::FakeGameServices::SignInAnswer;
        auto& g = dr.fakes().games;
        // Only sets how the fake will answer; the sign-in itself is a separate step.
        if (args == "accept")
          g.answer = A::Accept;
        else if (args == "refuse")
          g.answer = A::Refuse;
        else if (args == "hold")
          g.answer = A::Hold;
        else
          return dr.Fail(lineNo, "sign-in-answer needs accept, refuse or hold");
        return true;
      },
      false);

  // ---- focus and clocks ----
  d.AddStep(
      "focus",
      [](Driver& dr, const std::string& args, int lineNo) {
        if (args != "0" && args != "1") return dr.Fail(lineNo, "focus needs 0 or 1");
        dr.engine().ReportFocus(args == "1");
        return true;
      },
      false);
  d.AddStep(
      "advance-real",
      [](Driver& dr, const std::string& args, int lineNo) {
        double s = 0;
        if (!Seconds(args, s))
          return dr.Fail(lineNo, "advance-real needs seconds, got '" + args + "'");
        // Far beyond a century the clock's double no longer moves by a tick's 0.02 s, and
        // every timer waiting for it would wait for ever.
        if (s > kMostRealSeconds - dr.engine().GetClock().RealTime())
          return dr.Fail(lineNo, "advance-real would take the clock past " +
                                     std::to_string(static_cast<long long>(kMostRealSeconds)) +
                                     " s");
        dr.engine().PassRealTime(s);
        return true;
      },
      false);
  d.AddStep(
      "date",
      [](Driver& dr, const std::string& args, int lineNo) {
        // Parses straight into the device's day, which relies on ParseDate leaving it alone on
        // failure.
        if (!ParseDate(args, dr.device().today))
          return dr.Fail(lineNo, "date needs YYYY-MM-DD, got '" + args + "'");
        return true;
      },
      false);
  d.AddStep(
      "advance-date",
      [](Driver& dr, const std::string& args, int lineNo) {
        long long n = 0;
        // No argument means one day. Negative numbers go back; "+3" is refused. The bound of
        // 100000 days, some 273 years, keeps AddDays' loop short.
        if (!Number(args.empty() ? std::string("1") : args, n) || n < -100000 || n > 100000)
          return dr.Fail(lineNo, "advance-date needs a number of days, got '" + args + "'");
        AddDays(dr.device().today, n);
        return true;
      },
      false);

  // ---- listings ----
  d.AddStep(
      "reminders",
      [](Driver& dr, const std::string&, int) {
        using json::Quote;
        std::ostringstream j;
        j << "{\"reminders\":[";
        bool first = true;
        // Lists what the fake scheduler still holds. The division is done in doubles, so a delay
        // of 5400 seconds prints as 1.5 hours, not 1.
        for (auto& p : dr.fakes().notifications.pending) {
          j << (first ? "" : ",") << "{\"id\":" << p.notification.id
            << ",\"delayHours\":" << json::Number(static_cast<double>(p.delaySeconds) / 3600.0)
            << ",\"title\":" << Quote(p.notification.title) << "}";
          first = false;
        }
        j << "]}";
        dr.out() << j.str() << "\n";
        return true;
      },
      false);
  d.AddStep(
      "scores",
      [](Driver& dr, const std::string&, int) {
        using json::Quote;
        std::ostringstream j;
        j << "{\"scores\":[";
        bool first = true;
        for (auto& s : dr.fakes().games.scores) {
          j << (first ? "" : ",") << "{\"board\":" << Quote(s.boardId) << ",\"value\":" << s.value
            << "}";
          first = false;
        }
        // The count of board screens stands beside the list, not in it, so it is printed even when
        // no score was sent.
        j << "],\"boardScreens\":" << dr.fakes().games.boardScreens << "}";
        dr.out() << j.str() << "\n";
        return true;
      },
      false);
  d.AddStep(
      "bridge",
      [](Driver& dr, const std::string&, int) {
        std::ostringstream j;
        j << "{\"bridge\":[";
        bool first = true;
        for (auto& r : dr.fakes().bridge.records) {
          // Each record is flattened to one descriptive string, then quoted, so the list holds
          // plain strings and not objects.
          j << (first ? "" : ",") << json::Quote(platform::FakeJavaBridge::Describe(r));
          first = false;
        }
        j << "]}";
        dr.out() << j.str() << "\n";
        return true;
      },
      false);
}
