// Daily reminders: the first start of a day replaces the series; later starts leave it alone.
#include "services/hatirlat_mesaj.h"
#include "servis_fixture.h"

class HatirlatTest : public ServisTest {
 protected:
  // The fallback text cannot be mistaken for a date, so a key that was never written shows up in
  // the failure message.
  std::u16string Stored() { return prefs().GetString("kobmsjtrh", u"<none>"); }
  // The size is asserted before the loop because the loop indexes eight entries. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  void ExpectFreshSeries() {
    ASSERT_EQ(reminders().pending.size(), 8u);
    const int64_t hours[] = {24, 72, 120, 192, 264, 336, 408, 480};
    for (size_t i = 0; i < 8; ++i) {
      const auto& p = reminders().pending[i];
      EXPECT_EQ(p.delaySeconds, hours[i] * 3600);
      EXPECT_EQ(p.notification.title, u"Dorvanti");
      EXPECT_EQ(p.notification.text, u"Hadi biraz Rivor Edora yapalım :)");
      EXPECT_EQ(p.notification.ticker, p.notification.text);
      EXPECT_EQ(p.notification.smallIcon, platform::NotificationIcon::Message);
      EXPECT_EQ(p.notification.smallIconColor.r, 0.0f);
      EXPECT_EQ(p.notification.smallIconColor.g, 0.6f);
      EXPECT_EQ(p.notification.smallIconColor.b, 1.0f);
      EXPECT_EQ(p.notification.smallIconColor.a, 1.0f);
      EXPECT_EQ(p.notification.largeIcon, "app_icon");
      EXPECT_TRUE(p.notification.sound && p.notification.vibrate && p.notification.lights);
      // The ids are only bounded, not compared with fixed values, so tests that need an exact id
      // read it back from the pending list.
      EXPECT_GE(p.notification.id, 0);
      EXPECT_LT(p.notification.id, 2147483647);
    }
  }
};

TEST_F(HatirlatTest, FirstStartSchedulesTheSeriesAndStoresToday) {
  Run({"date 2026-12-23", "start", "reminders"});
  EXPECT_EQ(reminders().cancelAlls, 1);
  ExpectFreshSeries();
  EXPECT_EQ(Stored(), u"23 / 12 / 2026");
  EXPECT_TRUE(logged("boş"));
  EXPECT_TRUE(logged("23 / 12 / 2026"));
  // The ids come from the schedule itself, while hours and order are fixed here. The reminders
  // command runs last, so its output is the line LastLine returns.
  std::string expected = "{\"reminders\":[";
  const int hours[] = {24, 72, 120, 192, 264, 336, 408, 480};
  for (int i = 0; i < 8; ++i)
    expected += std::string(i ? "," : "") +
                "{\"id\":" + std::to_string(reminders().pending[i].notification.id) +
                ",\"delayHours\":" + std::to_string(hours[i]) + ",\"title\":\"Dorvanti\"}";
  EXPECT_EQ(LastLine(), expected + "]}");
}

TEST_F(HatirlatTest, SecondStartTheSameDayChangesNothing) {
  // The stored text must match TarihMetni's form for this date character by character, and be in
  // place before start reads it.
  Run({"date 2026-12-23", "set-text kobmsjtrh 23 / 12 / 2026", "start"});
  EXPECT_EQ(reminders().cancelAlls, 0);
  EXPECT_EQ(reminders().scheduled, 0);
}

TEST_F(HatirlatTest, StartAfterMidnightReplacesTheSeries) {
  // The series of the start just before midnight is still pending.
  platform::Notification old;
  // A negative id lies outside the range ExpectFreshSeries accepts, which marks these reminders as
  // old. Eight are queued below, the same number as a fresh series, so a count alone could not
  // tell whether they were replaced.
  old.id = -5;
  for (int i = 0; i < 8; ++i) reminders().Schedule(3600 * (i + 1), old);
  // One day past 31 December also rolls the month and the year, hence 01 / 01 / 2027 below.
  Run({"date 2026-12-31", "set-text kobmsjtrh 31 / 12 / 2026", "advance-date 1", "start"});
  EXPECT_EQ(reminders().cancelAlls, 1);
  ExpectFreshSeries();
  for (auto& p : reminders().pending) EXPECT_NE(p.notification.id, -5);
  EXPECT_EQ(Stored(), u"01 / 01 / 2027");
}

TEST_F(HatirlatTest, AnyOtherStoredValueReschedules) {
  // This is the same day written without leading zeros. The comparison is on the text, not on the
  // date it means, so the series is made again and the padded form stored.
  Run({"date 2026-03-04", "set-text kobmsjtrh 4 / 3 / 2026", "start"});
  ExpectFreshSeries();
  EXPECT_EQ(Stored(), u"04 / 03 / 2026");
}

TEST(HatirlatTarih, WrittenAsTwoDigitDayAndMonthAndFourDigitYear) {
  EXPECT_EQ(HatirlatMesaj::TarihMetni({1, 2, 2027}), u"01 / 02 / 2027");
  // A year below 1000 is padded to four digits, so 999 becomes 0999.
  EXPECT_EQ(HatirlatMesaj::TarihMetni({31, 12, 999}), u"31 / 12 / 0999");
}
