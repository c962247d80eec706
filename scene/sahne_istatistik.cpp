// The statistics panel: each mode's games, best and average score and words right; the daily's
// days, streaks and the spread of its words right, today's bar marked.
#include <string>

#include "engine/text.h"
#include "game/oyun.h"
#include "scene/sahne.h"
#include "scene/sahne_parca.h"

namespace sahne {

// Builds the statistics panel from top to bottom (a table of modes by figures, three boxes for the
// daily, eight bars, a close button) and leaves it hidden. Every figure starts as 0. The panel is
// the one object handed to Oyun; no label pointer is kept, so the names put together here from the
// ad strings tell one figure from another and have to change together with whatever looks them up.
void IstatistikKur(GameObject& root, Oyun& oyun) {
  GameObject& panel = ModalPanel(root, "goIstatistik", 504, 840, 40);
  oyun.goIstatistik = &panel;
  {
    Caption(panel, "baslik", 0, 372, u"İSTATİSTİKLER", 30, kBal, true);

    // The table: a column per mode, a row per figure.
    const float sutun[] = {-36, 70, 172};
    const char* modlar[] = {"normal", "hizli", "gunluk"};
    const char16_t* basliklar[] = {u"Normal", u"Hızlı", u"Günlük"};
    const struct {
      const char* ad;
      const char16_t* metin;
    } satirlar[] = {
        {"oyun", u"Oyun"}, {"eniyi", u"En iyi"}, {"ort", u"Ortalama"}, {"dogru", u"Doğru kelime"}};
    GameObject& tablo = Obj(panel, "tablo", 0, 210);
    Edge(Shape(tablo, Look::Shape::RoundRect, 460, 200, kKart, 20), kKartKenar, 2);
    for (int m = 0; m < 3; ++m)
      Caption(tablo, std::string("sutun_") + modlar[m], sutun[m], 76, basliklar[m], kEnAzYazi,
              kSoluk, true);
    for (int r = 0; r < 4; ++r) {
      // Rows sit at 40, 4, -32 and -68. The table is 200 high round its own centre, so its lower
      // edge is at -100 and a fifth row, at -104, would fall outside it.
      const float y = 40.0f - 36.0f * static_cast<float>(r);
      Caption(tablo, std::string("satir_") + satirlar[r].ad, -160, y, satirlar[r].metin, 18,
              kSoluk);
      for (int m = 0; m < 3; ++m)
        Caption(tablo, std::string("is_") + modlar[m] + "_" + satirlar[r].ad, sutun[m], y, u"0", 20,
                kBeyaz, true);
    }

    // The daily's days and streaks.
    Caption(panel, "gunlukBaslik", 0, 86, u"GÜNÜN BULMACASI", 19, kBal, true);
    const struct {
      const char* ad;
      const char16_t* metin;
      float x;
    } kutular[] = {
        {"is_gun", u"Gün", -150}, {"is_seri", u"Seri", 0}, {"is_eniyiseri", u"En iyi seri", 150}};
    for (const auto& k : kutular) {
      // The box takes the longer name, is_gun_kutu, so that the plain is_gun belongs to the figure
      // inside it.
      GameObject& kutu = Obj(panel, std::string(k.ad) + "_kutu", k.x, 26);
      Edge(Shape(kutu, Look::Shape::RoundRect, 140, 84, kKart, 18), kKartKenar, 2);
      Caption(kutu, k.ad, 0, 12, u"0", 32, kBeyaz, true);
      Caption(kutu, "etiket", 0, -24, k.metin, kEnAzYazi, kSoluk);
    }

    // Words right, 0 to 7, one bar each.
    Caption(panel, "dagilimBaslik", 0, -40, u"Doğru kelime sayısı", 18, kSoluk, true);
    for (int i = 0; i < 8; ++i) {
      // Bar 7 is centred at -76 - 34 * 7 = -314 and, 26 high, ends at -327. The close button
      // reaches up to -370 + 31 = -339, so a ninth bar would run into it.
      const float y = -76.0f - 34.0f * static_cast<float>(i);
      Caption(panel, "barNo" + std::to_string(i), -180, y, platform::Decimal(i), 19, kBeyaz, true);
      GameObject& bar = Obj(panel, "bar" + std::to_string(i), -138, y);
      Shape(bar, Look::Shape::RoundRect, 24, 26, kKartKenar, 6);
      Caption(bar, "sayi", 0, 0, u"0", kEnAzYazi, kBeyaz, true);
    }

    GameObject& kapat = Pill(panel, "Kapat", 0, -370, 240, 62, kBal, u"TAMAM", 22, kKoyu);
    Bind(kapat, "IstatistikKapat", [&oyun](const std::u16string&) { oyun.IstatistikKapat(); });
  }
  panel.SetActive(false);
}

}  // namespace sahne
