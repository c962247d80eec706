/*
 * Loads the display switches from the stored preferences, flips them on a press and keeps their
 * labels in step. Each button changes the field, stores it and then calls Yaz, which rewrites all
 * the labels from the fields. A text size, loaded or changed, is also passed to boyaGore when one
 * is set.
 */
#include "board/ayarlar.h"

#include <string>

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
  const int32_t boy = platform::Engine::Current().prefs().GetInt(kYaziBoyu, 0);
  yaziBoyu = boy >= 0 && boy <= 2 ? boy : 0;
  Yaz();
  if (boyaGore) boyaGore(Boy());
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

void Ayarlar::BoyButon() {
  // Goes 0, 1, 2 and back to 0, so it stays a valid index for kBoylar and kAdlar.
  yaziBoyu = (yaziBoyu + 1) % 3;
  platform::Engine::Current().prefs().SetInt(kYaziBoyu, yaziBoyu);
  Yaz();
  if (boyaGore) boyaGore(Boy());
}

void Ayarlar::Sistem(bool dahaKontrast) {
  // The default of -1 tells "never stored" from a stored 0, so a player who switched contrast off
  // keeps it off.
  if (platform::Engine::Current().prefs().GetInt(kYuksekKontrast, -1) != -1) return;
  yuksekKontrast = dahaKontrast;
  Yaz();
}

void Ayarlar::Yaz() {
  if (kontrastYazi)
    kontrastYazi->text = yuksekKontrast ? u"☑ Yüksek kontrast" : u"☐ Yüksek kontrast";
  if (hareketYazi) hareketYazi->text = hareketiAzalt ? u"☑ Hareketi azalt" : u"☐ Hareketi azalt";
  static constexpr const char16_t* kAdlar[3] = {u"normal", u"büyük", u"en büyük"};
  if (boyYazi) boyYazi->text = std::u16string(u"Yazı boyu: ") + kAdlar[yaziBoyu];
}

Ayarlar* Ayarlar::Bul(platform::Engine& engine) {
  platform::GameObject* o = engine.Find("goAyarlar");
  return o ? o->GetComponent<Ayarlar>() : nullptr;
}
