#include "services/paylas.h"

#include "engine/text.h"
#include "platform/bridge.h"

using platform::Engine;
using platform::JavaRef;
using platform::JavaValue;

Paylas::~Paylas() {
  // The share task runs on this object; it must not outlive it.
  if (Engine* e = Engine::CurrentOrNull()) e->StopTask(gorev_);
}

std::u16string Paylas::PaylasimMetni() const {
  // The game's own web address; a build that knows none shares the name alone.
  Engine* e = Engine::CurrentOrNull();
  const std::string adres = e ? e->device().WebAddress() : std::string();
  if (!kart_.empty()) return adres.empty() ? kart_ : kart_ + u"\n" + platform::FromUtf8(adres);
  if (adres.empty()) return u"Dorvanti";
  return u"Dorvanti \n " + platform::FromUtf8(adres);
}

void Paylas::PaylasButon(const std::u16string& kart) {
  if (paylasiliyorMu) return;
  kart_ = kart;
  gorev_ = Engine::Current().StartTask(PaylasEkran());
}

platform::Task Paylas::PaylasEkran() {
  paylasiliyorMu = true;
  co_await platform::WaitForEndOfFrame{};
  co_await platform::WaitForSecondsRealtime{0.3};
  Engine& e = Engine::Current();
  if (!e.device().IsAuthoringEnvironment()) {
    if (platform::JavaBridge* b = e.services().bridge) {
      const std::string sinif = "android.content.Intent";
      JavaRef intent = b->NewObject(sinif, {});
      b->CallObject(intent, "setAction", {b->GetStatic(sinif, "ACTION_SEND")});
      b->CallObject(intent, "putExtra",
                    {b->GetStatic(sinif, "EXTRA_TEXT"), JavaValue(PaylasimMetni())});
      b->CallObject(intent, "setType", {JavaValue(std::u16string(u"text/plain"))});
      JavaRef etkinlik = b->CurrentActivity();
      JavaRef secici =
          b->CallStatic(sinif, "createChooser", {intent, JavaValue(std::u16string(u"Dorvanti"))});
      b->Call(etkinlik, "startActivity", {secici});
    }
    co_await platform::WaitForSecondsRealtime{1};
  }
  // The sheet takes the focus while it is open; the player is back when it returns.
  co_await platform::WaitUntil{[this] { return isFocus; }};
  paylasiliyorMu = false;
  gorev_ = 0;
}
