#include "board/ayarlar.h"

#include "engine/engine.h"
#include "platform/prefs.h"

namespace {

bool Oku(const char* key) {
  return platform::Engine::Current().prefs().GetInt(key, 0) == 1;
}

}  // namespace

void Ayarlar::Start() {
  yuksekKontrast = Oku(kYuksekKontrast);
  hareketiAzalt = Oku(kHareketiAzalt);
  Yaz();
}

void Ayarlar::KontrastButon() {
  yuksekKontrast = !yuksekKontrast;
  platform::Engine::Current().prefs().SetInt(kYuksekKontrast, yuksekKontrast ? 1 : 0);
  Yaz();
}

void Ayarlar::HareketButon() {
  hareketiAzalt = !hareketiAzalt;
  platform::Engine::Current().prefs().SetInt(kHareketiAzalt, hareketiAzalt ? 1 : 0);
  Yaz();
}

void Ayarlar::Sistem(bool dahaKontrast) {
  if (platform::Engine::Current().prefs().GetInt(kYuksekKontrast, -1) != -1) return;
  yuksekKontrast = dahaKontrast;
  Yaz();
}

void Ayarlar::Yaz() {
  if (kontrastYazi)
    kontrastYazi->text = yuksekKontrast ? u"☑ Yüksek kontrast" : u"☐ Yüksek kontrast";
  if (hareketYazi) hareketYazi->text = hareketiAzalt ? u"☑ Hareketi azalt" : u"☐ Hareketi azalt";
}

Ayarlar* Ayarlar::Bul(platform::Engine& engine) {
  platform::GameObject* o = engine.Find("goAyarlar");
  return o ? o->GetComponent<Ayarlar>() : nullptr;
}
