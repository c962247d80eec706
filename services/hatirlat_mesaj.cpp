#include "services/hatirlat_mesaj.h"

#include "engine/text.h"
#include "game/kayit.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

using platform::Engine;

namespace {

// Pads a single digit only: 7 gives "07", while 12 and negative numbers stay as they are.
std::u16string IkiHane(int n) {
  std::u16string s = n >= 0 && n < 10 ? u"0" : u"";
  s += platform::Decimal(n);
  return s;
}

std::u16string DortHane(int n) {
  std::u16string s = platform::Decimal(n);
  while (s.size() < 4) s.insert(s.begin(), u'0');
  return s;
}

}  // namespace

std::u16string HatirlatMesaj::TarihMetni(const platform::LocalDate& t) {
  return IkiHane(t.day) + u" / " + IkiHane(t.month) + u" / " + DortHane(t.year);
}

void HatirlatMesaj::Start() {
  Engine& e = Engine::Current();
  platform::PreferenceStore& p = e.prefs();
  e.LogInfo(
      platform::LogSafe(p.GetString(kayit::kHatirlatmaTarihi, kayit::kHatirlatmaTarihiVarsayilan)));
  const std::u16string bugun = TarihMetni(e.device().Today());
  e.LogInfo(bugun);
  if (p.GetString(kayit::kHatirlatmaTarihi, kayit::kHatirlatmaTarihiVarsayilan) == bugun) return;

  platform::NotificationScheduler* zamanlayici = e.services().notifications;
  if (!zamanlayici) {
    p.SetString(kayit::kHatirlatmaTarihi, bugun);
    return;
  }
  // One write where the file takes it: the series and its date land together.
  platform::PreferenceGroup birlikte(p);
  zamanlayici->CancelAll();
  for (int32_t saat : kGecikmeSaatleri) {
    platform::Notification n;
    n.title = u"Dorvanti";
    n.text = u"Hadi biraz Rivor Edora yapalım :)";
    n.ticker = n.text;
    n.smallIcon = platform::NotificationIcon::Message;
    n.smallIconColor = {0, 0.6f, 1, 1};
    n.largeIcon = "app_icon";
    n.sound = n.vibrate = n.lights = true;
    n.id = e.GetRandom().Range(0, 2147483647);
    zamanlayici->Schedule(int64_t{saat} * 3600, n);
  }
  // The date last: a run stopped halfway through the series finds yesterday's date at its
  // next start and makes the whole series again.
  p.SetString(kayit::kHatirlatmaTarihi, bugun);
}
