// The platform services of a headless game: the driver's fakes, steered by steps or directly.
#pragma once
#include <string>

#include "driver/fake_services.h"
#include "game/kayit.h"
#include "oyun_fixture.h"
#include "services/reklam_yonetici.h"

class ServisTest : public OyunTest {
 protected:
  platform::FakeAdNetwork& ads() { return driver.fakes().ads; }
  platform::FakeGameServices& games() { return driver.fakes().games; }
  platform::FakeJavaBridge& bridge() { return driver.fakes().bridge; }
  platform::FakeNotificationScheduler& reminders() { return driver.fakes().notifications; }

  int32_t kogad() { return prefs().GetInt(kayit::kReklamSayac, 0); }
  int Requests(platform::AdFormat f) {
    int n = 0;
    for (auto& r : ads().AllRequests()) n += r.format == f;
    return n;
  }
  int Waiting(platform::AdFormat f) {
    int n = 0;
    for (auto& r : ads().Pending()) n += r.format == f;
    return n;
  }
  // Real time passes while the game runs, tick by tick.
  void Seconds(double s) { Ticks(static_cast<int>(s / engine().GetClock().TickSeconds() + 0.5)); }
  double Now() { return engine().GetClock().RealTime(); }
  // The last line the driver printed.
  std::string LastLine() {
    std::string all = out.str();
    if (!all.empty() && all.back() == '\n') all.pop_back();
    size_t nl = all.rfind('\n');
    return nl == std::string::npos ? all : all.substr(nl + 1);
  }
};
